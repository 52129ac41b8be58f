#include "cli/commandline.h"

#include "catalogue/offeredsolids.h"
#include "cli/animate.h"
#include "cli/properties.h"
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

TurnPlane turnOf(const QString &text)
{
    QStringList names;
    for (const Turn &turn : Turns) {
        if (text == QLatin1String(turn.name))
            return turn.plane;
        names.append(QLatin1String(turn.name));
    }
    refuse(QStringLiteral("--turn erwartet %1, nicht %2.")
               .arg(GermanList(names, QStringLiteral("oder")), quoted(text)));
}

// The options that only an animation reads.
const QStringList AnimationOptions = {QStringLiteral("turn"), QStringLiteral("swing"),
                                      QStringLiteral("frames"), QStringLiteral("delay"),
                                      QStringLiteral("loop")};

struct Job
{
    QString path;
    Output output;
    bool animate = false;
    SceneSettings scene;
    double ratio = 1.0;
    bool transparent = false;
    double scale = 1.0;
    AnimationRequest animation;
};

void readAnimation(const QCommandLineParser &parser, Job &job)
{
    const QString suffix = QFileInfo(job.path).suffix();
    if (suffix.toLower() != QLatin1String(AnimationSuffix))
        refuse(QStringLiteral("--animate: unbekannte Endung %1; möglich ist .%2.")
                   .arg(quoted(suffix.isEmpty() ? job.path : QLatin1Char('.') + suffix),
                        QLatin1String(AnimationSuffix)));
    AnimationRequest &animation = job.animation;
    if (parser.isSet(QStringLiteral("turn")))
        animation.turn = turnOf(parser.value(QStringLiteral("turn")));
    animation.swing = parser.isSet(QStringLiteral("swing"));
    animation.frames = DefaultAnimationFrames(animation);
    if (parser.isSet(QStringLiteral("frames")))
        animation.frames = integerIn(parser, QStringLiteral("frames"), 1, AnimationFramesMost);
    if (parser.isSet(QStringLiteral("delay")))
        animation.delay =
            integerIn(parser, QStringLiteral("delay"), AnimationDelayLeast, AnimationDelayMost);
    if (parser.isSet(QStringLiteral("loop")))
        animation.loops = integerIn(parser, QStringLiteral("loop"), 0, AnimationLoopsMost);
}

Job jobOf(const QCommandLineParser &parser)
{
    Job job;
    job.animate = parser.isSet(QStringLiteral("animate"));
    job.path = parser.value(job.animate ? QStringLiteral("animate") : QStringLiteral("export"));
    if (job.path.isEmpty())
        refuse(QStringLiteral("%1 braucht einen Dateinamen.")
                   .arg(job.animate ? QStringLiteral("--animate") : QStringLiteral("--export")));
    if (job.animate) {
        readAnimation(parser, job);
    } else {
        job.output = outputOf(job.path);
        for (const QString &option : AnimationOptions) {
            if (parser.isSet(option))
                refuse(QStringLiteral("--%1 wirkt nur mit --animate DATEI.gif.").arg(option));
        }
    }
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
    if (job.animate) {
        job.animation.picture.area = job.scene.area;
        job.animation.picture.ratio = job.ratio;
        job.animation.pyramidPercent = job.scene.pyramidPercent;
        const QString refusal = AnimationRefusal(job.animation);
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
    if (job.animate)
        return SaveAnimationFile(job.path, state, picture, job.animation);
    if (job.output.picture)
        return job.output.picture->write(job.path, {&state, picture, QImage()});
    return ExportModel(state, job.path, *job.output.model, job.scale);
}

// Prints the solid's numbers; the exit status.
int runProperties(const QCommandLineParser &parser)
{
    for (const char *name : {"export", "animate"}) {
        if (parser.isSet(QString::fromLatin1(name)))
            refuse(QStringLiteral("--properties und --%1 gehen nicht zusammen.")
                       .arg(QLatin1String(name)));
    }
    for (const QString &option : AnimationOptions) {
        if (parser.isSet(option))
            refuse(QStringLiteral("--%1 wirkt nur mit --animate DATEI.gif.").arg(option));
    }
    for (const char *name :
         {"view", "markers", "faces", "zoom", "rotate", "size", "ratio", "transparent", "scale"}) {
        if (parser.isSet(QString::fromLatin1(name)))
            refuse(QStringLiteral("--%1 wirkt nur mit --export, nicht mit --properties.")
                       .arg(QLatin1String(name)));
    }
    const SceneSettings defaults;
    int id = defaults.solidId;
    int percent = defaults.pyramidPercent;
    if (parser.isSet(QStringLiteral("solid")))
        id = solidOf(parser.value(QStringLiteral("solid")));
    if (parser.isSet(QStringLiteral("pyramids")))
        percent = integerIn(parser, QStringLiteral("pyramids"), -99, 1000);
    PropertiesFormat format = PropertiesFormat::Text;
    if (parser.isSet(QStringLiteral("format"))) {
        const QString text = parser.value(QStringLiteral("format"));
        const auto chosen = PropertiesFormatFromName(text);
        if (!chosen)
            refuse(QStringLiteral("--format erwartet %1, nicht %2.")
                       .arg(GermanList(PropertiesFormatNames(), QStringLiteral("oder")),
                            quoted(text)));
        format = *chosen;
    }
    Viewer viewer;
    viewer.loadCatalogue();
    const QString failure = WriteStandardOutput(PropertiesOutput(viewer, id, percent, format));
    if (!failure.isEmpty()) {
        QTextStream(stderr) << "kantora: " << failure << '\n';
        return 1;
    }
    return 0;
}

void addOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Zeigt konvexe Körper mit einer Pyramide auf jeder Fläche. Ohne "
                       "Argumente öffnet sich das Fenster; mit --export entsteht eine Datei, mit "
                       "--properties erscheinen die Maße des Körpers."));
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
    add("transparent", "PNG, SVG und GIF ohne weißen Hintergrund.");
    add("scale", "Modellformate: Koordinaten in Katalogeinheiten mal S (Vorgabe: 1).", "S");
    add("properties",
        "Gibt die Maße des Körpers mit seinen Pyramiden aus (Anzahlen, Längen, Winkel, "
        "Oberfläche, Volumen, Symmetrie, Konvexität) und beendet sich ohne Fenster; es wirken "
        "nur --solid, --pyramids und --format.");
    add("format",
        QStringLiteral("Form der Ausgabe von --properties: %1 (Vorgabe: text).")
            .arg(GermanList(PropertiesFormatNames(), QStringLiteral("oder"))),
        "FORM");
    add("animate",
        "Schreibt eine GIF-Animation nach DATEI.gif und beendet sich ohne Fenster; Bild 0 ist "
        "das Bild von --export.",
        "DATEI");
    QStringList turns;
    for (const Turn &turn : Turns)
        turns.append(QStringLiteral("%1 (%2%3)")
                         .arg(QLatin1String(turn.name), QString::fromUtf8(turn.label),
                              turn.plane == AnimationRequest().turn ? QStringLiteral(", Vorgabe")
                                                                    : QString()));
    add("turn",
        QStringLiteral("Animation: einmal ganz herum drehen, %1.")
            .arg(GermanList(turns, QStringLiteral("oder"))),
        "EBENE");
    add("swing", QStringLiteral("Animation: die Pyramiden pendeln einmal durch %1 bis %2 Prozent.")
                     .arg(DeformationLowest)
                     .arg(DeformationHighest));
    add("frames",
        QStringLiteral("Animation: Zahl der Bilder, 1 bis %1 (Vorgabe: %2; mit --swing und "
                       "--turn none %3, ein Bild je Schritt).")
            .arg(AnimationFramesMost)
            .arg(AnimationRequest().frames)
            .arg(SwingPeriod),
        "N");
    add("delay",
        QStringLiteral("Animation: Wartezeit je Bild in ms, %1 bis %2, auf 10 ms gerundet "
                       "(Vorgabe: %3).")
            .arg(AnimationDelayLeast)
            .arg(AnimationDelayMost)
            .arg(AnimationRequest().delay),
        "MS");
    add("loop",
        QStringLiteral("Animation: Zahl der Wiederholungen, 0 bis %1; 0 endlos (Vorgabe).")
            .arg(AnimationLoopsMost),
        "N");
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
        if (parser.isSet(QStringLiteral("properties")))
            return runProperties(parser);
        if (parser.isSet(QStringLiteral("format")))
            refuse(QStringLiteral("--format wirkt nur mit --properties."));
        if (parser.isSet(QStringLiteral("export")) && parser.isSet(QStringLiteral("animate")))
            refuse(QStringLiteral("--export und --animate gehen nicht zusammen."));
        if (!parser.isSet(QStringLiteral("export")) && !parser.isSet(QStringLiteral("animate")))
            refuse(QStringLiteral("diese Optionen wirken nur mit --export DATEI oder --animate "
                                  "DATEI.gif; ohne Argumente öffnet sich das Fenster."));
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
