// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// What one call of the command line writes. A new kind of output is one more entry here and one
// more column in the option table.
enum class Output { Picture, Model, List, Properties, Animation, Net };
constexpr int OutputCount = 6;

// The bounds of a numeric option, inclusive.
struct Range
{
    double lowest;
    double highest;
};

// One option: its long name, the name of its value (null for a switch), its German help text
// (UTF-8; "%1" and "%2" stand for the range's bounds), the range of its numbers where it has
// one, and for each output whether the option changes it.
struct OptionRow
{
    const char *name;
    const char *valueName;
    const char *help;
    std::optional<Range> range;
    std::array<bool, OutputCount> appliesTo;
};

// The options of the command line in the order of the help, apart from --help and --version.
extern const std::array<OptionRow, 25> Options;

const OptionRow &OptionNamed(const char *name);

// How an output's name appears in messages: "Bilder", "Modelle", "--list", "--animate", "Netze".
QString OutputText(Output output);

// The values --format takes for an output, the first being the default; empty where it takes
// none.
QStringList FormatNames(Output output);

// "png, svg, off, obj oder stl": the file formats --format names with --export.
QString FileFormatList(const QString &conjunction);

// A bound as help and messages show it: 1000, -99, 1e-9.
QString BoundText(double value);

// The option's help text with its range filled in.
QString HelpText(const OptionRow &option);
