#include "cli/commandline.h"

#include "catalogue/offeredsolids.h"
#include "cli/translations.h"
#include "common/error.h"
#include "export/formats.h"
#include "export/modelformats.h"
#include "export/savefile.h"
#include "model/transforms.h"
#include "viewer/picture.h"
#include "viewer/scene.h"
#include "viewer/viewer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cmath>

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

int integerIn(const QCommandLineParser &parser, const QString &name, int lowest, int highest)
{
    const QString text = parser.value(name);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok || value < lowest || value > highest)
        refuse(QStringLiteral("--%1 erwartet eine ganze Zahl von %2 bis %3, nicht %4.")
                   .arg(name)
                   .arg(lowest)
                   .arg(highest)
                   .arg(quoted(text)));
    return value;
}

double numberIn(const QString &name, const QString &text, double lowest, double highest,
                const QString &what)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < lowest || value > highest)
        refuse(QStringLiteral("--%1 erwartet %2, nicht %3.").arg(name, what, quoted(text)));
    return value;
}

int solidOf(const QString &text)
{
    for (const OfferedSolid &solid : OfferedSolids) {
        if (text == QString::fromUtf8(solid.name) || text == QString::number(solid.id))
            return solid.id;
    }
    refuse(QStringLiteral("--solid erwartet eine Körpernummer wie 4008 oder einen Namen der "
                          "Liste wie „Tetraeder“, nicht %1.")
               .arg(quoted(text)));
}

DrawingMode viewOf(const QString &text)
{
    QStringList names;
    for (const View &view : Views) {
        if (text == QLatin1String(view.name))
            return view.mode;
        names.append(QLatin1String(view.name));
    }
    refuse(QStringLiteral("--view erwartet %1, nicht %2.")
               .arg(GermanList(names, QStringLiteral("oder")), quoted(text)));
}

// The file to write is a picture or a model, as its suffix says.
struct Output
{
    const PictureFormatRow *picture = nullptr;
    std::optional<ModelFormat> model;
};

Output outputOf(const QString &path)
{
    Output output{PictureFormatFromSuffix(path), ModelFormatFromSuffix(path)};
    if (output.picture || output.model)
        return output;
    const QString suffix = QFileInfo(path).suffix().toLower();
    refuse(QStringLiteral("--export: unbekannte Endung %1; möglich sind %2.")
               .arg(quoted(suffix.isEmpty() ? path : QLatin1Char('.') + suffix),
                    GermanList(PictureSuffixes() + ModelSuffixes(), QStringLiteral("und"))));
}

// "694x690"
QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

struct Job
{
    QString path;
    Output output;
    SceneSettings scene;
    double ratio = 1.0;
    bool transparent = false;
    double scale = 1.0;
};

Job jobOf(const QCommandLineParser &parser)
{
    Job job;
    job.path = parser.value(QStringLiteral("export"));
    if (job.path.isEmpty())
        refuse(QStringLiteral("--export braucht einen Dateinamen."));
    job.output = outputOf(job.path);
    SceneSettings &scene = job.scene;
    if (parser.isSet(QStringLiteral("solid")))
        scene.solidId = solidOf(parser.value(QStringLiteral("solid")));
    if (parser.isSet(QStringLiteral("pyramids")))
        scene.pyramidPercent = integerIn(parser, QStringLiteral("pyramids"), -99, 1000);
    if (parser.isSet(QStringLiteral("view")))
        scene.mode = viewOf(parser.value(QStringLiteral("view")));
    scene.markers = parser.isSet(QStringLiteral("markers"));
    if (parser.isSet(QStringLiteral("faces")))
        scene.faces = integerIn(parser, QStringLiteral("faces"), 1, 1000000);
    if (parser.isSet(QStringLiteral("zoom")))
        scene.zoomSteps = integerIn(parser, QStringLiteral("zoom"), -ZoomStepLimit, ZoomStepLimit);
    if (parser.isSet(QStringLiteral("rotate"))) {
        const QString text = parser.value(QStringLiteral("rotate"));
        const QStringList parts = text.split(QLatin1Char(','));
        const QString what = QStringLiteral("drei Winkel in Grad wie 10,-20,5");
        if (parts.size() != 3)
            refuse(QStringLiteral("--rotate erwartet %1, nicht %2.").arg(what, quoted(text)));
        scene.turnXY = numberIn(QStringLiteral("rotate"), parts[0], -1e6, 1e6, what);
        scene.turnYZ = numberIn(QStringLiteral("rotate"), parts[1], -1e6, 1e6, what);
        scene.turnXZ = numberIn(QStringLiteral("rotate"), parts[2], -1e6, 1e6, what);
    }
    if (parser.isSet(QStringLiteral("ratio")))
        job.ratio = numberIn(QStringLiteral("ratio"), parser.value(QStringLiteral("ratio")), 1, 8,
                             QStringLiteral("ein Verhältnis von 1 bis 8"));
    if (parser.isSet(QStringLiteral("size"))) {
        const QString text = parser.value(QStringLiteral("size"));
        const QStringList parts = text.split(QLatin1Char('x'));
        bool okW = false, okH = false;
        const int w = parts.size() == 2 ? parts[0].toInt(&okW, 10) : 0;
        const int h = parts.size() == 2 ? parts[1].toInt(&okH, 10) : 0;
        if (!okW || !okH || w < 1 || h < 1 || w > MaxFrameSide || h > MaxFrameSide)
            refuse(QStringLiteral("--size erwartet Breite x Höhe in Pixeln wie %1, je 1 bis "
                                  "%2, nicht %3.")
                       .arg(sizeText(DesignArea))
                       .arg(MaxFrameSide)
                       .arg(quoted(text)));
        scene.area = QSize(w, h);
    }
    if (std::lround(scene.area.width() * job.ratio) > MaxFrameSide ||
        std::lround(scene.area.height() * job.ratio) > MaxFrameSide)
        refuse(QStringLiteral("--size und --ratio ergeben mehr als %1 Pixel je Seite.")
                   .arg(MaxFrameSide));
    job.transparent = parser.isSet(QStringLiteral("transparent"));
    if (parser.isSet(QStringLiteral("scale")))
        job.scale = numberIn(QStringLiteral("scale"), parser.value(QStringLiteral("scale")), 1e-9,
                             1e9, QStringLiteral("einen Maßstab größer als 0"));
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
    if (job.output.picture)
        return job.output.picture->write(job.path, {&state, picture, QImage()});
    return ExportModel(state, job.path, *job.output.model, job.scale);
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Zeigt konvexe Körper mit einer Pyramide auf jeder Fläche. Ohne "
                       "Argumente öffnet sich das Fenster; mit --export entsteht eine Datei."));
    parser.addHelpOption();
    parser.addVersionOption();
    const auto add = [&parser](const char *name, const QString &description,
                               const char *valueName = nullptr) {
        QCommandLineOption option(QString::fromLatin1(name), description);
        if (valueName)
            option.setValueName(QString::fromUtf8(valueName));
        parser.addOption(option);
    };
    add("export",
        QStringLiteral("Schreibt DATEI und beendet sich ohne Fenster; das Format folgt aus der "
                       "Endung: %1.")
            .arg(GermanList(PictureSuffixes() + ModelSuffixes(), QStringLiteral("oder"))),
        "DATEI");
    add("solid",
        "Der Körper: Katalognummer wie 4008 oder Name der Liste wie Tetraeder (Vorgabe: "
        "Abgeschrägtes Dodekaeder).",
        "NR|NAME");
    add("pyramids", "Pyramidenhöhe in Prozent, -99 bis 1000 (Vorgabe: 50).", "P");
    QStringList views;
    for (const View &view : Views)
        views.append(QStringLiteral("%1 (%2%3)")
                         .arg(QLatin1String(view.name), QString::fromUtf8(view.label),
                              view.mode == DefaultView ? QStringLiteral(", Vorgabe") : QString()));
    add("view", QStringLiteral("Ansicht: %1.").arg(GermanList(views, QStringLiteral("oder"))),
        "ANSICHT");
    add("markers", "Punkte hervorheben.");
    add("faces", "Nur die ersten N Seitenflächen zeichnen (Vorgabe: alle).", "N");
    add("zoom", "N Vergrößerungsschritte um 1,1, -60 bis 60; negativ verkleinert (Vorgabe: 0).",
        "N");
    add("rotate",
        "Einmal nach der Startlage drehen, in Grad in der x-y-, y-z- und x-z-Ebene (Vorgabe: "
        "0,0,0).",
        "XY,YZ,XZ");
    add("size",
        QStringLiteral("Größe der Zeichenfläche in Pixeln (Vorgabe: %1).")
            .arg(sizeText(DesignArea)),
        "BxH");
    add("ratio",
        "Gerätepixel je Pixel, 1 bis 8 (Vorgabe: 1): das Bild wird so viel feiner gezeichnet.",
        "R");
    add("transparent", "PNG und SVG ohne weißen Hintergrund.");
    add("scale", "Modellformate: Koordinaten in Katalogeinheiten mal S (Vorgabe: 1).", "S");
}

} // namespace

int RunCommandLine(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kantora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KANTORA_VERSION));
    InstallGermanTranslations(application);
    QTextStream err(stderr);

    QCommandLineParser parser;
    addOptions(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        err << "kantora: " << parser.errorText() << '\n';
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        QTextStream(stdout) << "kantora " << QCoreApplication::applicationVersion() << '\n';
        return 0;
    }
    try {
        if (!parser.positionalArguments().isEmpty())
            refuse(QStringLiteral("unerwartetes Argument %1; „kantora --help“ zeigt die Optionen.")
                       .arg(quoted(parser.positionalArguments().first())));
        if (!parser.isSet(QStringLiteral("export")))
            refuse(QStringLiteral("diese Optionen wirken nur mit --export DATEI; ohne Argumente "
                                  "öffnet sich das Fenster."));
        const Job job = jobOf(parser);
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
