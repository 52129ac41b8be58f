// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "net/net.h"

#include <QByteArray>
#include <QStringList>

// All pages of the net as one PDF, vector, on pages of the paper's size in millimetres.
QByteArray NetPdf(const NetLayout &net, const NetRequest &request);

// The net as one SVG sheet of the paper's width in millimetres holding the pages one below the
// other, each kind of line, the faces, the tabs and the numbers in groups of their own.
QByteArray NetSvg(const NetLayout &net, const NetRequest &request);

// Writes the net to path as PDF or SVG, by its suffix, through the safe writer; the German
// message of a failure, or an empty string.
QString SaveNet(const QString &path, const NetLayout &net, const NetRequest &request);

// Whether a file name ends in a suffix the net is written as.
bool IsNetFileName(const QString &path);

// The save dialog's filters, PDF first.
QStringList NetFilters();
