// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

// The command line: kantora --export FILE [options] | --animate FILE.gif [options] | --list
// [--format ..] | --properties [--solid ..] [--pyramids ..] [--format ..] | --help | --version.
// Runs without a window and without a display. Returns the exit status: 0 done, 1 a file (or
// standard output) could not be written, 2 bad usage (one line on standard error, nothing
// written).
int RunCommandLine(int argc, char *argv[]);
