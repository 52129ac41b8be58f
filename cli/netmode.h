// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/frame.h"

#include <QString>
#include <memory>

class QCoreApplication;
class QTextStream;
struct Paper;

// What kantora --net writes.
struct NetJob
{
    QString path; // .pdf or .svg
    int solidId = 0;
    int pyramidPercent = 50;
    DrawingMode mode = DrawingMode::ColouredFaces;
    double edge = 30.0;
    const Paper *paper = nullptr;
    bool landscape = false;
};

// Whether the arguments ask for a net, which is drawn with fonts and so needs a GUI
// application; it runs on the offscreen platform, without a display.
bool AsksForNet(int argc, char *argv[]);
std::unique_ptr<QCoreApplication> NetApplication(int &argc, char *argv[]);

// Writes the net and returns the exit status: 0, 1 when the file cannot be written, 2 when the
// solid's faces do not fit the paper at that edge length (a line on err for both).
int RunNet(const NetJob &job, QTextStream &err);
