// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "cli/commandline.h"

#include "catalogue/offeredsolids.h"
#include "cli/animate.h"
#include "cli/netmode.h"
#include "cli/options.h"
#include "cli/properties.h"
#include "cli/solidlist.h"
#include "cli/translations.h"
#include "common/error.h"
#include "export/formats.h"
#include "export/modelformats.h"
#include "export/savefile.h"
#include "model/transforms.h"
#include "net/netwriters.h"
#include "net/papers.h"
#include "viewer/picture.h"
#include "viewer/scene.h"
#include "viewer/viewer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// A usage error: the message for standard error.
struct UsageError
{
    QString message;
};

[[noreturn]] void refuse(const QString &message)
{
    throw UsageError{message};
}

QString quoted(const QString &text)
{
    return QStringLiteral("„%1“").arg(text);
}

int integerIn(const QCommandLineParser &parser, const char *name)
{
    const Range range = *OptionNamed(name).range;
    const QString text = parser.value(QLatin1String(name));
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < range.lowest || value > range.highest)
        refuse(QStringLiteral("--%1 erwartet eine ganze Zahl von %2 bis %3, nicht %4.")
                   .arg(QLatin1String(name), BoundText(range.lowest), BoundText(range.highest),
                        quoted(text)));
    return value;
}

// what names the value and its range, as in "einen Maßstab von 1e-9 bis 1e9".
double numberIn(const char *name, const QString &text, const QString &what)
{
    const Range range = *OptionNamed(name).range;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < range.lowest || value > range.highest)
        refuse(QStringLiteral("--%1 erwartet %2, nicht %3.")
                   .arg(QLatin1String(name), what, quoted(text)));
    return value;
}

QString rangeText(const char *name)
{
    const Range range = *OptionNamed(name).range;
    return QStringLiteral("%1 bis %2").arg(BoundText(range.lowest), BoundText(range.highest));
}

int solidOf(const QString &text)
{
    const std::vector<const OfferedSolid *> found = FindOfferedSolids(text);
    if (found.size() == 1)
        return found.front()->id;
    if (found.empty())
        refuse(QStringLiteral("--solid: kein Körper heißt %1; „kantora --list“ zeigt die 24 "
                              "Körper mit Nummer und Namen.")
                   .arg(quoted(text)));
    QStringList names;
    for (const OfferedSolid *solid : found)
        names.append(quoted(QString::fromUtf8(solid->name)));
    refuse(QStringLiteral("--solid: %1 passt auf %2; bitte den ganzen Namen angeben.")
               .arg(quoted(text), GermanList(names, QStringLiteral("und"))));
}

// The entry of a table of choices whose name is text; refuses with the names otherwise.
template <typename Table>
const auto &entryNamed(const Table &table, const char *option, const QString &text)
{
    QStringList names;
    for (const auto &entry : table) {
        if (text == QLatin1String(entry.name))
            return entry;
        names.append(QLatin1String(entry.name));
    }
    refuse(
        QStringLiteral("--%1 erwartet %2, nicht %3.")
            .arg(QLatin1String(option), GermanList(names, QStringLiteral("oder")), quoted(text)));
}

DrawingMode viewOf(const QString &text)
{
    return entryNamed(Views, "view", text).mode;
}

// The file --export writes: a picture or a model, as its suffix says.
struct Target
{
    const PictureFormatRow *picture = nullptr;
    std::optional<ModelFormat> model;
};

Target targetNamed(const QString &path)
{
    return {PictureFormatFromSuffix(path), ModelFormatFromSuffix(path)};
}

// By --format where given, otherwise by the file's suffix; standard output ("-") has none.
Target targetOf(const QCommandLineParser &parser, const QString &path)
{
    const Target byName = targetNamed(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (parser.isSet(QStringLiteral("format"))) {
        QString name = parser.value(QStringLiteral("format")).toLower();
        if (name.startsWith(QLatin1Char('.')))
            name.remove(0, 1);
        const Target chosen = targetNamed(QStringLiteral("-.") + name);
        if (!chosen.picture && !chosen.model)
            refuse(QStringLiteral("--format erwartet bei --export %1, nicht %2.")
                       .arg(FileFormatList(QStringLiteral("oder")), quoted(name)));
        if ((byName.picture || byName.model) && suffix != name)
            refuse(QStringLiteral("--format %1 passt nicht zur Endung %2.")
                       .arg(name, quoted(QLatin1Char('.') + suffix)));
        return chosen;
    }
    if (byName.picture || byName.model)
        return byName;
    if (IsStandardOutput(path))
        refuse(QStringLiteral("--export - schreibt auf die Standardausgabe und braucht dazu "
                              "--format mit %1.")
                   .arg(FileFormatList(QStringLiteral("oder"))));
    refuse(QStringLiteral("--export: unbekannte Endung %1; möglich sind %2.")
               .arg(quoted(suffix.isEmpty() ? path : QLatin1Char('.') + suffix),
                    GermanList(PictureSuffixes() + ModelSuffixes(), QStringLiteral("und"))));
}

// "694x690"
QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

TurnPlane turnOf(const QString &text)
{
    return entryNamed(Turns, "turn", text).plane;
}

// An animation is always a GIF: by its suffix, by --format where the name has none, or on
// standard output.
void checkAnimationPath(const QCommandLineParser &parser, const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QString gif = QLatin1String(AnimationSuffix);
    if (parser.isSet(QStringLiteral("format"))) {
        const QString name = parser.value(QStringLiteral("format"));
        if (name != gif)
            refuse(QStringLiteral("--format erwartet bei --animate %1, nicht %2.")
                       .arg(gif, quoted(name)));
        if (!suffix.isEmpty() && suffix != gif)
            refuse(QStringLiteral("--format %1 passt nicht zur Endung %2.")
                       .arg(name, quoted(QLatin1Char('.') + suffix)));
        return;
    }
    if (suffix == gif || IsStandardOutput(path))
        return;
    refuse(QStringLiteral("--animate: unbekannte Endung %1; möglich ist .%2.")
               .arg(quoted(suffix.isEmpty() ? path : QLatin1Char('.') + suffix), gif));
}

struct Job
{
    QString path;
    Output output = Output::Picture;
    Target target; // not for an animation
    SceneSettings scene;
    double ratio = 1.0;
    bool transparent = false;
    double scale = 1.0;
    AnimationRequest animation;
};

// Whether the option is given and changes the output; the others are not looked at.
bool isUsed(const QCommandLineParser &parser, Output output, const char *name)
{
    return OptionNamed(name).appliesTo[std::size_t(output)] && parser.isSet(QLatin1String(name));
}

SceneSettings sceneOf(const QCommandLineParser &parser, Output output)
{
    const auto used = [&parser, output](const char *name) { return isUsed(parser, output, name); };
    SceneSettings scene;
    if (used("solid"))
        scene.solidId = solidOf(parser.value(QStringLiteral("solid")));
    if (used("pyramids"))
        scene.pyramidPercent = integerIn(parser, "pyramids");
    if (used("view"))
        scene.mode = viewOf(parser.value(QStringLiteral("view")));
    scene.markers = used("markers");
    if (used("faces"))
        scene.faces = integerIn(parser, "faces");
    if (used("zoom"))
        scene.zoomSteps = integerIn(parser, "zoom");
    if (used("rotate")) {
        const QString text = parser.value(QStringLiteral("rotate"));
        const QStringList parts = text.split(QLatin1Char(','));
        const QString what =
            QStringLiteral("drei Winkel in Grad wie 10,-20,5, je %1").arg(rangeText("rotate"));
        if (parts.size() != 3)
            refuse(QStringLiteral("--rotate erwartet %1, nicht %2.").arg(what, quoted(text)));
        scene.turnXY = numberIn("rotate", parts[0], what);
        scene.turnYZ = numberIn("rotate", parts[1], what);
        scene.turnXZ = numberIn("rotate", parts[2], what);
    }
    if (used("size")) {
        const QString text = parser.value(QStringLiteral("size"));
        const QStringList parts = text.split(QLatin1Char('x'));
        const Range range = *OptionNamed("size").range;
        bool okW = false, okH = false;
        const int w = parts.size() == 2 ? parts[0].toInt(&okW, 10) : 0;
        const int h = parts.size() == 2 ? parts[1].toInt(&okH, 10) : 0;
        if (!okW || !okH || w < range.lowest || h < range.lowest || w > range.highest ||
            h > range.highest)
            refuse(QStringLiteral("--size erwartet Breite x Höhe in Pixeln wie %1, je %2, "
                                  "nicht %3.")
                       .arg(sizeText(DesignArea), rangeText("size"), quoted(text)));
        scene.area = QSize(w, h);
    }
    return scene;
}

Job jobOf(const QCommandLineParser &parser, Output output)
{
    const auto used = [&parser, output](const char *name) { return isUsed(parser, output, name); };
    Job job;
    job.output = output;
    const bool animate = output == Output::Animation;
    const QString mode = animate ? QStringLiteral("animate") : QStringLiteral("export");
    job.path = parser.value(mode);
    if (job.path.isEmpty())
        refuse(QStringLiteral("--%1 braucht einen Dateinamen.").arg(mode));
    if (animate)
        checkAnimationPath(parser, job.path);
    else
        job.target = targetOf(parser, job.path);
    job.scene = sceneOf(parser, output);
    const SceneSettings &scene = job.scene;
    if (used("ratio"))
        job.ratio = numberIn("ratio", parser.value(QStringLiteral("ratio")),
                             QStringLiteral("ein Verhältnis von %1").arg(rangeText("ratio")));
    if (std::lround(scene.area.width() * job.ratio) > MaxFrameSide ||
        std::lround(scene.area.height() * job.ratio) > MaxFrameSide)
        refuse(QStringLiteral("--size und --ratio ergeben mehr als %1 Pixel je Seite.")
                   .arg(MaxFrameSide));
    job.transparent = used("transparent");
    if (used("scale"))
        job.scale = numberIn("scale", parser.value(QStringLiteral("scale")),
                             QStringLiteral("einen Maßstab von %1").arg(rangeText("scale")));
    if (animate) {
        AnimationRequest &animation = job.animation;
        if (used("turn"))
            animation.turn = turnOf(parser.value(QStringLiteral("turn")));
        animation.swing = used("swing");
        animation.frames = DefaultAnimationFrames(animation);
        if (used("frames"))
            animation.frames = integerIn(parser, "frames");
        if (used("delay"))
            animation.delay = integerIn(parser, "delay");
        if (used("loop"))
            animation.loops = integerIn(parser, "loop");
        animation.picture.area = scene.area;
        animation.picture.ratio = job.ratio;
        animation.pyramidPercent = scene.pyramidPercent;
        const QString refusal = AnimationRefusal(animation);
        if (!refusal.isEmpty())
            refuse(QStringLiteral("--animate: ") + refusal);
    }
    return job;
}

// Writes the job's file; an empty result is success, otherwise the message.
QString run(const Job &job)
{
    Viewer viewer;
    viewer.loadCatalogue();
    const int faces = SetUpScene(viewer, job.scene);
    const PolyState &state = viewer.state();
    PictureRequest picture;
    picture.area = job.scene.area;
    picture.mode = job.scene.mode;
    picture.faces = faces;
    picture.ratio = job.ratio;
    picture.transparent = job.transparent;
    if (job.output == Output::Animation)
        return SaveAnimationFile(job.path, state, picture, job.animation);
    if (job.target.picture)
        return job.target.picture->write(job.path, {&state, picture, QImage()});
    return ExportModel(state, job.path, *job.target.model, job.scale);
}

NetJob netJobOf(const QCommandLineParser &parser)
{
    NetJob job;
    job.path = parser.value(QStringLiteral("net"));
    if (!IsNetFileName(job.path))
        refuse(QStringLiteral("--net erwartet einen Dateinamen mit der Endung .pdf oder .svg, "
                              "nicht %1.")
                   .arg(quoted(job.path)));
    const SceneSettings scene = sceneOf(parser, Output::Net);
    job.solidId = scene.solidId;
    job.pyramidPercent = scene.pyramidPercent;
    job.mode = scene.mode;
    if (parser.isSet(QStringLiteral("edge")))
        job.edge = numberIn(
            "edge", parser.value(QStringLiteral("edge")),
            QStringLiteral("eine Kantenlänge in Millimetern von %1").arg(rangeText("edge")));
    job.paper = &Papers[0];
    if (parser.isSet(QStringLiteral("paper"))) {
        const QString text = parser.value(QStringLiteral("paper"));
        job.paper = PaperByKey(text);
        if (!job.paper) {
            QStringList keys;
            for (const Paper &paper : Papers)
                keys.append(QLatin1String(paper.key));
            refuse(QStringLiteral("--paper erwartet %1, nicht %2.")
                       .arg(GermanList(keys, QStringLiteral("oder")), quoted(text)));
        }
    }
    job.landscape = parser.isSet(QStringLiteral("landscape"));
    return job;
}

// The options that choose what is written; exactly one of them is given.
constexpr std::array<const char *, 5> ModeOptions = {"export", "animate", "list", "properties",
                                                     "net"};

Output outputOf(const QCommandLineParser &parser)
{
    QStringList given;
    for (const char *name : ModeOptions) {
        if (parser.isSet(QLatin1String(name)))
            given.append(QLatin1String("--") + QLatin1String(name));
    }
    if (given.size() > 1)
        refuse(QStringLiteral("%1 schließen einander aus; jeder Aufruf schreibt nur eines.")
                   .arg(GermanList(given, QStringLiteral("und"))));
    if (parser.isSet(QStringLiteral("list")))
        return Output::List;
    if (parser.isSet(QStringLiteral("properties")))
        return Output::Properties;
    if (parser.isSet(QStringLiteral("animate")))
        return Output::Animation;
    if (parser.isSet(QStringLiteral("net")))
        return Output::Net;
    if (!parser.isSet(QStringLiteral("export")))
        refuse(QStringLiteral("diese Optionen wirken nur mit --export DATEI, --animate DATEI.gif, "
                              "--net DATEI, --list oder --properties; ohne Argumente öffnet sich "
                              "das Fenster."));
    return targetOf(parser, parser.value(QStringLiteral("export"))).picture ? Output::Picture
                                                                            : Output::Model;
}

// One line for each option given that does nothing for the output.
QStringList ignoredOptions(const QCommandLineParser &parser, Output output)
{
    QStringList lines;
    for (const OptionRow &option : Options) {
        if (parser.isSet(QLatin1String(option.name)) && !option.appliesTo[std::size_t(output)])
            lines.append(QStringLiteral("Warnung: --%1 hat für %2 keine Wirkung und wird "
                                        "übergangen.")
                             .arg(QLatin1String(option.name), OutputText(output)));
    }
    return lines;
}

QString formatOf(const QCommandLineParser &parser, Output output)
{
    const QStringList names = FormatNames(output);
    if (!parser.isSet(QStringLiteral("format")))
        return names.value(0);
    const QString text = parser.value(QStringLiteral("format"));
    if (!names.contains(text))
        refuse(
            QStringLiteral("--format erwartet bei %1 %2, nicht %3.")
                .arg(OutputText(output), GermanList(names, QStringLiteral("oder")), quoted(text)));
    return text;
}

// Each option once: a second value would silently replace the first.
void refuseRepeated(const QCommandLineParser &parser, const QList<QCommandLineOption> &options)
{
    QHash<QString, QString> longName;
    for (const QCommandLineOption &option : options) {
        for (const QString &name : option.names())
            longName.insert(name, option.names().last());
    }
    QStringList seen;
    for (const QString &name : parser.optionNames()) {
        const QString option = longName.value(name, name);
        if (seen.contains(option))
            refuse(QStringLiteral("--%1 ist mehrfach angegeben; jede Option gilt nur einmal.")
                       .arg(option));
        seen.append(option);
    }
}

QList<QCommandLineOption> addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Zeigt konvexe Körper mit einer Pyramide auf jeder Fläche. Ohne "
                       "Argumente öffnet sich das Fenster; mit --export entsteht eine Datei, "
                       "mit --animate eine GIF-Animation, mit --net ein Netz zum Ausdrucken, "
                       "mit --list die Liste der Körper."));
    // Qt's own help option would also offer --help-all, which lists options of Qt's that the
    // command line does not have.
    QList<QCommandLineOption> options{QCommandLineOption(
        {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Zeigt diese Hilfe."))};
    parser.addOption(options.first());
    options.append(parser.addVersionOption());
    for (const OptionRow &row : Options) {
        QCommandLineOption option(QString::fromLatin1(row.name), HelpText(row));
        if (row.valueName)
            option.setValueName(QString::fromUtf8(row.valueName));
        parser.addOption(option);
        options.append(option);
    }
    return options;
}

} // namespace

int RunCommandLine(int argc, char *argv[])
{
    const std::unique_ptr<QCoreApplication> application =
        AsksForNet(argc, argv) ? NetApplication(argc, argv)
                               : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kantora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KANTORA_VERSION));
    InstallGermanTranslations(*application);
    QTextStream err(stderr);

    QCommandLineParser parser;
    const QList<QCommandLineOption> options = addOptions(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "kantora: " << parser.errorText() << '\n';
        return 2;
    }
    try {
        refuseRepeated(parser, options);
        if (parser.isSet(QStringLiteral("help"))) {
            QTextStream(stdout) << parser.helpText();
            return 0;
        }
        if (parser.isSet(QStringLiteral("version"))) {
            QTextStream(stdout) << "kantora " << QCoreApplication::applicationVersion() << '\n';
            return 0;
        }
        if (!parser.positionalArguments().isEmpty())
            refuse(QStringLiteral("unerwartetes Argument %1; „kantora --help“ zeigt die Optionen.")
                       .arg(quoted(parser.positionalArguments().first())));
        const Output output = outputOf(parser);
        const QStringList warnings = ignoredOptions(parser, output);
        if (output == Output::List || output == Output::Properties) {
            const QString format = formatOf(parser, output);
            const SceneSettings scene = sceneOf(parser, output);
            for (const QString &warning : warnings)
                err << "kantora: " << warning << '\n';
            err.flush();
            QByteArray bytes;
            if (output == Output::List) {
                bytes = FormatTable(SolidList(), format);
            } else {
                Viewer viewer;
                viewer.loadCatalogue();
                bytes = PropertiesOutput(viewer, scene.solidId, scene.pyramidPercent,
                                         *PropertiesFormatFromName(format));
            }
            const QString failure = WriteStandardOutput(bytes);
            if (!failure.isEmpty()) {
                err << "kantora: " << failure << '\n';
                return 1;
            }
            return 0;
        }
        if (output == Output::Net) {
            const NetJob job = netJobOf(parser);
            for (const QString &warning : warnings)
                err << "kantora: " << warning << '\n';
            err.flush();
            return RunNet(job, err);
        }
        const Job job = jobOf(parser, output);
        for (const QString &warning : warnings)
            err << "kantora: " << warning << '\n';
        const QString failure = run(job);
        if (!failure.isEmpty()) {
            err << "kantora: " << failure << '\n';
            return 1;
        }
    } catch (const UsageError &error) {
        err << "kantora: " << error.message << '\n';
        return 2;
    } catch (const KantoraError &error) {
        err << "kantora: " << error.message() << '\n';
        return 1;
    }
    return 0;
}
