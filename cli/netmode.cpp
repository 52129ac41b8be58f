// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "cli/netmode.h"

#include "catalogue/offeredsolids.h"
#include "common/error.h"
#include "net/net.h"
#include "net/netsurface.h"
#include "net/netwriters.h"

#include <QGuiApplication>
#include <QTextStream>
#include <cstring>

bool AsksForNet(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--net") == 0 || std::strncmp(argv[i], "--net=", 6) == 0)
            return true;
    }
    return false;
}

namespace {

// The offscreen platform's start-up notes (a missing runtime folder) are no concern of a
// command that writes a file.
void dropMessage(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

std::unique_ptr<QCoreApplication> NetApplication(int &argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QtMessageHandler previous = qInstallMessageHandler(&dropMessage);
    auto application = std::make_unique<QGuiApplication>(argc, argv);
    qInstallMessageHandler(previous);
    return application;
}

int RunNet(const NetJob &job, QTextStream &err)
{
    NetRequest request;
    request.solidName = OfferedSolidName(job.solidId);
    request.pyramidPercent = job.pyramidPercent;
    request.edge = job.edge;
    request.paper = job.paper;
    request.landscape = job.landscape;
    request.coloured = job.mode == DrawingMode::ColouredFaces;
    const NetSurface surface = SolidNetSurface(job.solidId, job.pyramidPercent, job.edge);
    NetLayout net;
    try {
        net = MakeNet(surface, request);
    } catch (const KantoraError &error) {
        err << "kantora: --edge: " << error.message() << '\n';
        return 2;
    }
    const QString failure = SaveNet(job.path, net, request);
    if (!failure.isEmpty()) {
        err << "kantora: " << failure << '\n';
        return 1;
    }
    return 0;
}
