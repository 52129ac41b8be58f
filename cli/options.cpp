// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "cli/options.h"

#include "cli/properties.h"
#include "export/animation.h"
#include "export/formats.h"
#include "model/transforms.h"
#include "net/papers.h"
#include "render/frame.h"
#include "render/views.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {

// Keeps the command line's options in one table and expands their German help texts from it,
// filling in bounds, names and several defaults from the constants and tables that define them. Y
// and N fill the last columns of a row in the order of the Output values, so a true entry means
// that the option changes that kind of output. OptionNamed finds a row by its long name. HelpText
// finishes a row's text in two stages, first the range bounds and then the placeholders in braces,
// with the other functions supplying the pieces.
constexpr bool Y = true;
constexpr bool N = false;

} // namespace

// clang-format off
const std::array<OptionRow, 25> Options = {{
    //                                                                 picture model list properties animation net
    {"export", "DATEI",
     "Schreibt DATEI und beendet sich ohne Fenster; das Format folgt aus der Endung: {suffixes}.",
     std::nullopt,                                                     {Y, Y, N, N, N, N}},
    {"list", nullptr,
     "Gibt Nummer und Namen der 24 Körper aus, einen je Zeile, in der Reihenfolge der Liste.",
     std::nullopt,                                                     {N, N, Y, N, N, N}},
    {"properties", nullptr,
     "Gibt die Maße des Körpers mit seinen Pyramiden aus (Anzahlen, Längen, Winkel, "
     "Oberfläche, Volumen, Symmetrie, Konvexität) und beendet sich ohne Fenster.",
     std::nullopt,                                                     {N, N, N, Y, N, N}},
    {"animate", "DATEI",
     "Schreibt eine GIF-Animation nach DATEI.gif (- für die Standardausgabe) und beendet sich "
     "ohne Fenster; Bild 0 ist das Bild von --export.",
     std::nullopt,                                                     {N, N, N, N, Y, N}},
    {"format", "FORMAT",
     "{formats}.",
     std::nullopt,                                                     {Y, Y, Y, Y, Y, N}},
    {"solid", "NR|NAME",
     "Der Körper: Katalognummer wie 4008 oder Name der Liste wie Tetraeder oder Würfel, "
     "Groß- und Kleinschreibung gleich (Vorgabe: Abgeschrägtes Dodekaeder; --list zeigt alle).",
     std::nullopt,                                                     {Y, Y, N, Y, Y, Y}},
    {"pyramids", "P",
     "Pyramidenhöhe in Prozent, %1 bis %2 (Vorgabe: 50).",
     Range{-99, 1000},                                                 {Y, Y, N, Y, Y, Y}},
    {"view", "ANSICHT",
     "Ansicht: {views}.",
     std::nullopt,                                                     {Y, N, N, N, Y, Y}},
    {"markers", nullptr,
     "Punkte hervorheben.",
     std::nullopt,                                                     {Y, N, N, N, Y, N}},
    {"faces", "N",
     "Nur die ersten N Seitenflächen zeichnen, %1 bis %2 (Vorgabe: alle).",
     Range{1, 1000000},                                                {Y, N, N, N, Y, N}},
    {"zoom", "N",
     "N Vergrößerungsschritte um 1,1, %1 bis %2; negativ verkleinert (Vorgabe: 0).",
     Range{-ZoomStepLimit, ZoomStepLimit},                             {Y, N, N, N, Y, N}},
    {"rotate", "XY,YZ,XZ",
     "Einmal nach der Startlage drehen, in Grad in der x-y-, y-z- und x-z-Ebene, je %1 bis %2 "
     "(Vorgabe: 0,0,0).",
     Range{-1e6, 1e6},                                                 {Y, Y, N, N, Y, N}},
    {"size", "BxH",
     "Größe der Zeichenfläche in Pixeln, je %1 bis %2 (Vorgabe: {area}).",
     Range{1, MaxFrameSide},                                           {Y, N, N, N, Y, N}},
    {"ratio", "R",
     "Gerätepixel je Pixel, %1 bis %2 (Vorgabe: 1): das Bild wird so viel feiner gezeichnet.",
     Range{1, 8},                                                      {Y, N, N, N, Y, N}},
    {"transparent", nullptr,
     "PNG, SVG und GIF ohne weißen Hintergrund.",
     std::nullopt,                                                     {Y, N, N, N, Y, N}},
    {"scale", "S",
     "Modellformate: Koordinaten in Katalogeinheiten mal S, %1 bis %2 (Vorgabe: 1).",
     Range{1e-9, 1e9},                                                 {N, Y, N, N, N, N}},
    {"turn", "EBENE",
     "Animation: einmal ganz herum drehen, {turns}.",
     std::nullopt,                                                     {N, N, N, N, Y, N}},
    {"swing", nullptr,
     "Animation: die Pyramiden pendeln einmal durch {swing} Prozent.",
     std::nullopt,                                                     {N, N, N, N, Y, N}},
    {"frames", "N",
     "Animation: Zahl der Bilder, %1 bis %2 (Vorgabe: {frames}; mit --swing und --turn none "
     "{period}, ein Bild je Schritt).",
     Range{1, AnimationFramesMost},                                    {N, N, N, N, Y, N}},
    {"delay", "MS",
     "Animation: Wartezeit je Bild in ms, %1 bis %2, auf 10 ms gerundet (Vorgabe: {delay}).",
     Range{AnimationDelayLeast, AnimationDelayMost},                   {N, N, N, N, Y, N}},
    {"loop", "N",
     "Animation: Zahl der Wiederholungen, %1 bis %2; 0 endlos (Vorgabe).",
     Range{0, AnimationLoopsMost},                                     {N, N, N, N, Y, N}},
    {"net", "DATEI",
     "Schreibt ein Netz zum Ausdrucken, Ausschneiden und Falten als PDF oder SVG (nach der "
     "Endung) und beendet sich ohne Fenster; --view coloured druckt die Flächen in ihren "
     "Farben.",
     std::nullopt,                                                     {N, N, N, N, N, Y}},
    {"edge", "MM",
     "Netz: Länge der kürzesten Kante des Körpers ohne Pyramiden in Millimetern, %1 bis %2 "
     "(Vorgabe: 30).",
     Range{1, 1000},                                                   {N, N, N, N, N, Y}},
    {"paper", "PAPIER",
     "Netz: Papier {papers} (Vorgabe: a4).",
     std::nullopt,                                                     {N, N, N, N, N, Y}},
    {"landscape", nullptr,
     "Netz: Papier quer.",
     std::nullopt,                                                     {N, N, N, N, N, Y}},
}};
// clang-format on

const OptionRow &OptionNamed(const char *name)
{
    // Compares the characters and not the pointers, so a name from anywhere in the program finds
    // its row. The name comes without the leading dashes. The reference points into the constant
    // table and stays valid for the rest of the run.
    for (const OptionRow &option : Options) {
        if (std::strcmp(option.name, name) == 0)
            return option;
    }
    // An unknown name is a mistake in the calling code, not in the user's input, hence logic_error
    // and not a KantoraError with a German message.
    throw std::logic_error(std::string("no option --") + name);
}

QString OutputText(Output output)
{
    // There is no default branch, so a compiler that checks switches can point out a new Output
    // value without a text here. The empty string below is only reached by a number outside the
    // enum.
    switch (output) {
    case Output::Picture:
        return QStringLiteral("Bilder");
    case Output::Model:
        return QStringLiteral("Modelle");
    case Output::List:
        return QStringLiteral("--list");
    case Output::Properties:
        return QStringLiteral("--properties");
    case Output::Animation:
        return QStringLiteral("--animate");
    case Output::Net:
        return QStringLiteral("Netze");
    }
    return QString();
}

QStringList FormatNames(Output output)
{
    // HelpText marks the first name as the default, so the order of each list matters. Pictures,
    // models and nets give an empty list, which makes HelpText skip them; the first two are
    // covered there by the sentence about --export.
    switch (output) {
    case Output::List:
        return {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")};
    case Output::Properties:
        return PropertiesFormatNames();
    case Output::Animation:
        return {QLatin1String(AnimationSuffix)};
    case Output::Picture:
    case Output::Model:
    case Output::Net:
        break;
    }
    return {};
}

QString FileFormatList(const QString &conjunction)
{
    QStringList names = PictureSuffixes() + ModelSuffixes();
    // Drops the first character of each suffix, its dot: ".png" becomes "png", the form in which
    // --format takes it.
    for (QString &name : names)
        name.remove(0, 1);
    return GermanList(names, conjunction);
}

QString BoundText(double value)
{
    // Whole numbers below ten million in size are written out: -99 gives "-99" and 1e6 gives
    // "1000000". 1e9 is whole but too large, and 1e-9 becomes 0 as an integer and so differs from
    // itself, so both go on to the exponent form.
    if (value == double(qint64(value)) && std::abs(value) < 1e7)
        return QString::number(qint64(value));
    // 1e-09 → 1e-9, 1e+09 → 1e9: as the user types it.
    QString text = QString::number(value, 'g', 6);
    // The optional plus is matched but not captured, a minus is kept as \1, and the leading zeros
    // are dropped. The final \d must match, so at least one digit of the exponent survives: "e-09"
    // becomes "e-9", and "e+10" becomes "e10" because its last zero lies outside the match. Text
    // without an exponent passes unchanged.
    text.replace(QRegularExpression(QStringLiteral("e\\+?(-?)0*(\\d)")), QStringLiteral("e\\1\\2"));
    return text;
}

QString HelpText(const OptionRow &option)
{
    QString text = QString::fromUtf8(option.help);
    // The bounds go in before anything else, while the text holds no other inserted words that arg
    // could take for its markers. Both are passed in one call, so the first inserted bound is not
    // searched for "%2". Rows without a range have no markers and skip this.
    if (option.range)
        text = text.arg(BoundText(option.range->lowest), BoundText(option.range->highest));
    // Each view appears as its name with the label in brackets, and the one equal to DefaultView
    // also gets ", Vorgabe".
    QStringList views;
    for (const View &view : Views)
        views.append(QStringLiteral("%1 (%2%3)")
                         .arg(QLatin1String(view.name), QString::fromUtf8(view.label),
                              view.mode == DefaultView ? QStringLiteral(", Vorgabe") : QString()));
    // "Mit --export …; mit --list: text (Vorgabe), csv oder json; mit --properties: …"
    QStringList formats{QStringLiteral("mit --export das Format, wenn DATEI keine Endung hat oder "
                                       "- für die Standardausgabe ist: %1 (OBJ nicht auf die "
                                       "Standardausgabe)")
                            .arg(FileFormatList(QStringLiteral("oder")))};
    // Walks the enum by number, which needs its values to run from 0 without gaps and OutputCount
    // to match them. Each output with formats of its own adds one part, such as "mit --list: text
    // (Vorgabe), csv oder json".
    for (int i = 0; i < OutputCount; ++i) {
        QStringList names = FormatNames(Output(i));
        if (names.isEmpty())
            continue;
        // The mark is attached before the names are joined, so that it stands right behind the
        // default and not at the end of the list.
        names.first() += QStringLiteral(" (Vorgabe)");
        formats.append(QStringLiteral("mit %1: %2")
                           .arg(OutputText(Output(i)), GermanList(names, QStringLiteral("oder"))));
    }
    // The parts are joined by semicolons into one sentence, so only the very first letter is
    // raised: "mit --export" becomes "Mit --export", while the later parts keep their small "mit".
    if (!formats.isEmpty())
        formats.first()[0] = formats.first()[0].toUpper();
    // From here on every placeholder is tried on every row; a row without it is left as it is. A
    // placeholder can therefore be used in any help text, but a new one needs a replace here or it
    // reaches the user with its braces. These suffixes keep their dots, unlike those of
    // FileFormatList.
    text.replace(QStringLiteral("{suffixes}"),
                 GermanList(PictureSuffixes() + ModelSuffixes(), QStringLiteral("oder")));
    text.replace(QStringLiteral("{views}"), GermanList(views, QStringLiteral("oder")));
    text.replace(QStringLiteral("{formats}"), formats.join(QStringLiteral("; ")));
    QStringList papers;
    for (const Paper &paper : Papers)
        papers.append(QLatin1String(paper.key));
    text.replace(QStringLiteral("{papers}"), GermanList(papers, QStringLiteral("oder")));
    // Written as width, "x" and height, the same form in which --size takes its value.
    text.replace(QStringLiteral("{area}"),
                 QStringLiteral("%1x%2").arg(DesignArea.width()).arg(DesignArea.height()));
    // A default-constructed request is the source of the default turn, frame count and delay
    // below, so changing the initialisers in AnimationRequest changes the help with them.
    const AnimationRequest animation;
    QStringList turns;
    // With XZ as the request's default plane, the first entry reads "xz (Drehung um die senkrechte
    // Achse, Vorgabe)".
    for (const Turn &turn : Turns)
        turns.append(
            QStringLiteral("%1 (%2%3)")
                .arg(QLatin1String(turn.name), QString::fromUtf8(turn.label),
                     turn.plane == animation.turn ? QStringLiteral(", Vorgabe") : QString()));
    text.replace(QStringLiteral("{turns}"), GermanList(turns, QStringLiteral("oder")));
    text.replace(QStringLiteral("{swing}"),
                 QStringLiteral("%1 bis %2").arg(DeformationLowest).arg(DeformationHighest));
    text.replace(QStringLiteral("{frames}"), QString::number(animation.frames));
    // This is the frame count DefaultAnimationFrames chooses for a swing without a turn, so the
    // help and that function agree through the same constant.
    text.replace(QStringLiteral("{period}"), QString::number(SwingPeriod));
    text.replace(QStringLiteral("{delay}"), QString::number(animation.delay));
    return text;
}
