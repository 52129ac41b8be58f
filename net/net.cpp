// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "net/net.h"

#include "common/error.h"
#include "net/convex.h"
#include "net/flattree.h"
#include "net/packing.h"

#include <QThread>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <tuple>

namespace {

constexpr double TitleSize = 3.5;
constexpr double LegendSize = 3.0;
constexpr double BandHeight = 12.0; // above the room, for the title and the legend
constexpr double PieceGap = 1.5;
// Where a bound of one takes two pages: how often the in-place attempt that leaves least past
// the first page is rebuilt, and how little it may leave, as a part of the room (more was never
// seen to go).
constexpr int Rebuilds = 197;
constexpr double RebuiltLeft = 0.05;
// One piece for a flat net: searches side by side, the swaps of each, and the millimetres kept
// spare around the faces' box for the raster and the tabs outside the hull.
constexpr int TreeSearches = 5;
constexpr int TreeSwaps = 20000;
constexpr double TreeSpare = 2.0;
// One piece was found up to 0.59 of a page in faces and tabs; above 0.7 the best trees stayed
// 40 mm and more past the room.
constexpr double TreeFill = 0.7;
// A larger bound a page over: how many more first faces are tried, and how little the closest
// attempt may leave on its last page, as a part of the room, for the page before to be rebuilt.
constexpr int MoreSeeds = 8;
constexpr double RebuiltLastLeft = 0.03;
// Still over: the share of the room's width a piece may take when packed from the left, and
// the raster's cell: a third, or a cell of 0.7 mm and more, took two or three pages more.
constexpr double WedgeShare = 0.5;
constexpr double WedgeCell = 0.5;
// Average width of a character over its em, and the part of the em below the baseline.
constexpr double TextWidth = 0.56;
constexpr double TextDescent = 0.24;

QPolygonF boxAt(double left, double top, double width, double height)
{
    return QPolygonF{QPointF(left, top + height), QPointF(left + width, top + height),
                     QPointF(left + width, top), QPointF(left, top)};
}

NetText pageText(const QString &text, double left, double top, double size, int page)
{
    const double width = TextWidth * size * double(text.size());
    return {text, boxAt(left, top, width, size), size, TextDescent * size, page, -1};
}

QString millimetres(double value)
{
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The page inside its margins, around the room and the band above it.
double printableArea(const QRectF &room)
{
    return room.width() * (room.height() + BandHeight);
}

struct Attempt
{
    Unfolding unfolding;
    std::vector<PiecePlacement> placements;
    int pages = 0;
    int bound = 0;     // the area bound of this attempt's faces and tabs
    double left = 0.0; // grown in place: the area of faces and tabs past the first page
    double last = 0.0; // and on the last page
    // Nothing missing first, then the fewest pages, then the fewest pieces.
    std::tuple<int, int, int> score() const
    {
        return {unfolding.missingTabs + unfolding.missingLabels, pages, pieces()};
    }
    int pieces() const { return int(unfolding.pieces.size()); }
};

// The attempts share nothing and run side by side, but on no more threads than the process has
// cores: each holds rasters of its own while it runs, a few tens of megabytes for a large net.
// The results come back in the order given, so that ties go the same way on every machine.
std::vector<Attempt> runAttempts(const std::vector<std::function<Attempt()>> &attempts)
{
    std::vector<Attempt> results(attempts.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < attempts.size(); i = next++)
            results[i] = attempts[i]();
    };
    const auto threads = std::min<std::size_t>(
        std::size_t(std::max(1, QThread::idealThreadCount())), attempts.size());
    std::vector<std::future<void>> running;
    for (std::size_t t = 1; t < threads; ++t)
        running.push_back(std::async(std::launch::async, work));
    work();
    for (std::future<void> &f : running)
        f.get();
    return results;
}

// The area of a piece's faces and tabs.
double areaOf(const Piece &piece)
{
    double area = 0.0;
    for (const PieceFace &f : piece.faces)
        area += Area(f.outline);
    for (const PieceTab &t : piece.tabs)
        area += Area(t.outline);
    return area;
}

// The most pages a net of this area bound may take: one and a half times the bound.
int pageLimit(int bound)
{
    return bound * 3 / 2;
}

// The area of the faces and tabs over a page's.
double fillOf(const Unfolding &u, const QRectF &room)
{
    double area = 0.0;
    for (const Piece &piece : u.pieces)
        area += areaOf(piece);
    return area / printableArea(room);
}

// And rounded up.
int boundOf(const Unfolding &u, const QRectF &room)
{
    return int(std::ceil(fillOf(u, room) - 1e-9));
}

// The texts of the pages, for pieces grown beside them in the band above the room.
struct PageTexts
{
    std::vector<QPolygonF> first, every; // in the room's coordinates
};

// Pieces grown where they lie on the pages, clearance apart; an attempt without pages where a
// face found no room on an empty page. Given the texts, the pieces reach up into the band
// beside them.
Attempt inPlaceAttempt(const NetSurface &surface, const SurfaceEdges &edges, const QRectF &room,
                       int seed, Growth growth, double clearance, bool openTabs, bool columns,
                       int rebuilds = 0, const PageTexts *texts = nullptr, int rebuiltPage = 0)
{
    Attempt a;
    UnfoldOptions options;
    options.width = room.width();
    options.height = room.height();
    const double band = texts ? BandHeight : 0.0;
    if (texts) {
        options.height += band;
        for (const auto &[from, to] : {std::pair(&texts->first, &options.firstPageTexts),
                                       {&texts->every, &options.pageTexts}}) {
            for (const QPolygonF &t : *from)
                to->push_back(t.translated(0, band));
        }
    }
    options.seedFace = seed;
    options.growth = growth;
    options.inPlace = true;
    options.clearance = clearance;
    options.openTabs = openTabs;
    options.columns = columns;
    options.rebuilds = rebuilds;
    options.rebuiltPage = rebuiltPage;
    a.unfolding = Unfold(surface, edges, options);
    const std::vector<int> &pages = a.unfolding.pageOf;
    if (pages.size() != a.unfolding.pieces.size())
        return {};
    a.bound = boundOf(a.unfolding, room);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        a.placements.push_back({pages[p], QTransform::fromTranslate(0, -band)});
        a.pages = std::max(a.pages, pages[p] + 1);
        if (pages[p] > 0)
            a.left += areaOf(a.unfolding.pieces[p]);
    }
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (pages[p] == a.pages - 1)
            a.last += areaOf(a.unfolding.pieces[p]);
    }
    return a;
}

// The pieces packed onto the pages; the pages stay 0 where a piece fits no empty page. The
// raster's cell follows the work unless given.
Attempt packed(Unfolding u, const QRectF &room, PackRule rule, double fineCell = 0.0)
{
    Attempt a;
    a.unfolding = std::move(u);
    std::vector<std::vector<QPolygonF>> outlines;
    for (const Piece &piece : a.unfolding.pieces) {
        outlines.emplace_back();
        for (const PieceFace &f : piece.faces)
            outlines.back().push_back(f.outline);
        for (const PieceTab &t : piece.tabs)
            outlines.back().push_back(t.outline);
    }
    a.bound = boundOf(a.unfolding, room);
    // Packing takes about pieces times pages times cells a page: a fine raster, which packs
    // closer, where that is small, a coarser one for the largest nets.
    const int work = a.bound * int(outlines.size());
    const double cell = fineCell > 0 ? fineCell : work <= 100 ? 0.3 : work <= 700 ? 0.5 : 1.0;
    a.placements =
        PackPieces(outlines, room.width(), room.height(), std::min(PieceGap, 2 * cell), cell, rule);
    for (const PiecePlacement &p : a.placements) {
        if (p.page < 0) {
            a.pages = 0;
            break;
        }
        a.pages = std::max(a.pages, p.page + 1);
    }
    return a;
}

Attempt attempt(const NetSurface &surface, const SurfaceEdges &edges, const QRectF &room, int seed,
                Growth growth, QSizeF share, QSizeF tail, PackRule rule, double cell = 0.0)
{
    UnfoldOptions options;
    options.width = room.width() * share.width();
    options.height = room.height() * share.height();
    options.seedFace = seed;
    options.growth = growth;
    options.tailArea = tail.width();
    options.tailScale = tail.height();
    Attempt a = packed(Unfold(surface, edges, options), room, rule, cell);
    if (a.pages == 0)
        throw KantoraError(
            QStringLiteral("Eine Fläche passt bei dieser Kantenlänge nicht auf die Seite."));
    return a;
}

// One piece for a flat net, laid flat along a spanning tree found by a local search
// (FlatTree), its tabs inside its hull where they can be, a few searches side by side; the first
// in their order that packs onto one page with every tab and number. The searches are counted
// in swaps, not time, so that every machine finds the same net.
std::optional<Attempt> flatOnePiece(const NetSurface &surface, const SurfaceEdges &edges,
                                    const QRectF &room)
{
    // The first search in order that finds a piece: those after it stop, their answers unused.
    std::atomic<int> found{TreeSearches};
    std::vector<std::function<Attempt()>> attempts;
    for (int k = 0; k < TreeSearches; ++k) {
        attempts.push_back([&, k] {
            Attempt a;
            const auto fits = [&](const std::vector<int> &tree) {
                // The faces alone fit the room: the tabs that do not lie inside the hull must
                // find room in the spare millimetres, which packing shows.
                UnfoldOptions options;
                options.treeSide = tree;
                options.width = room.width() + 2 * TabHeight;
                options.height = room.height() + 2 * TabHeight;
                a = packed(Unfold(surface, edges, options), room, PackRule::Lowest);
                return a.pages == 1 && a.pieces() == 1 &&
                       a.unfolding.missingTabs + a.unfolding.missingLabels == 0;
            };
            if (FlatTree(surface, edges, room.width(), room.height(), TreeSpare, unsigned(k),
                         TreeSwaps, fits, [&] { return found < k; })
                    .empty())
                return Attempt();
            for (int was = found; k < was && !found.compare_exchange_weak(was, k);)
                ;
            return a;
        });
    }
    for (Attempt &a : runAttempts(attempts)) {
        if (a.pages == 1)
            return std::move(a);
    }
    return {};
}

// The piece's number on its largest face that has room for it.
bool addPieceNumber(NetLayout &net, int piece, const std::vector<const NetFace *> &faces)
{
    // Short where a small piece has no room for the word.
    const std::pair<QString, std::vector<double>> tries[] = {
        {QStringLiteral("Teil %1").arg(piece + 1), {4.0, 3.0, 2.4, 1.8, 1.4}},
        {QStringLiteral("T%1").arg(piece + 1), {2.0, 1.5, 1.1, 0.9}}};
    for (const auto &[text, sizes] : tries) {
        for (double size : sizes) {
            for (const NetFace *f : faces) {
                QPointF c;
                for (const QPointF &p : f->outline)
                    c += p;
                c /= double(f->outline.size());
                const double em = size / DigitHeight;
                const double width = TextWidth * em * double(text.size());
                const QPolygonF box = boxAt(c.x() - width / 2, c.y() - size / 2, width, size);
                if (!ConvexContains(f->outline, box, 0.3))
                    continue;
                bool clear = true;
                for (const NetText &l : net.labels) {
                    if (l.face == f->face && ConvexOverlap(l.box, box, 0.3))
                        clear = false;
                }
                if (clear) {
                    net.labels.push_back({text, box, em, 0.0, f->page, f->face});
                    return true;
                }
            }
        }
    }
    return false;
}

// The title and the page's number on every page.
void addPageHeadings(NetLayout &net, const NetRequest &request)
{
    const QString title = QStringLiteral("%1 · Pyramiden %2 % · Kante %3 mm")
                              .arg(request.solidName)
                              .arg(request.pyramidPercent)
                              .arg(millimetres(request.edge));
    for (int page = 0; page < net.pageCount; ++page) {
        net.pageTexts.push_back(pageText(title, NetMargin, NetMargin, TitleSize, page));
        const QString number = QStringLiteral("Seite %1 von %2").arg(page + 1).arg(net.pageCount);
        NetText n = pageText(number, 0, NetMargin, TitleSize, page);
        const double w = n.box[1].x();
        n.box.translate(net.paper.width() - NetMargin - w, 0);
        net.pageTexts.push_back(n);
    }
}

// The legend's sample lines and words, on the first page.
void addLegend(NetLayout &net)
{
    const double legendTop = NetMargin + TitleSize + 2.5;
    double x = NetMargin;
    for (const NetLineKindRow &entry : NetLineKinds) {
        NetEdge sample;
        sample.kind = entry.kind;
        sample.line = QLineF(x, legendTop + LegendSize / 2, x + 12.0, legendTop + LegendSize / 2);
        net.legend.push_back(sample);
        net.pageTexts.push_back(
            pageText(QString::fromUtf8(entry.legend), x + 14.0, legendTop, LegendSize, 0));
        x += 14.0 + net.pageTexts.back().box[1].x() - net.pageTexts.back().box[0].x() + 6.0;
    }
}

// The boxes of a one-page net's texts in the room's coordinates: the title and the page's
// number, on every page, and the legend's row, on the first.
PageTexts textsAround(const NetLayout &net, const NetRequest &request)
{
    NetLayout scratch;
    scratch.paper = net.paper;
    scratch.pageCount = 1;
    PageTexts texts;
    const QPointF origin = net.room.topLeft();
    addPageHeadings(scratch, request);
    for (const NetText &t : scratch.pageTexts)
        texts.every.push_back(t.box.translated(-origin));
    scratch.pageTexts.clear();
    addLegend(scratch);
    for (const NetText &t : scratch.pageTexts)
        texts.first.push_back(t.box.translated(-origin));
    for (const NetEdge &e : scratch.legend) {
        // The line as drawn, its stroke included.
        const QRectF line =
            QRectF(e.line.p1(), e.line.p2()).normalized().adjusted(-0.5, -0.5, 0.5, 0.5);
        texts.first.push_back(
            boxAt(line.left(), line.top(), line.width(), line.height()).translated(-origin));
    }
    return texts;
}

} // namespace

NetLayout MakeNet(const NetSurface &surface, const NetRequest &request)
{
    NetLayout net;
    const Paper &paper = *request.paper;
    net.paper =
        request.landscape ? QSizeF(paper.height, paper.width) : QSizeF(paper.width, paper.height);
    net.room = QRectF(NetMargin, NetMargin + BandHeight, net.paper.width() - 2 * NetMargin,
                      net.paper.height() - 2 * NetMargin - BandHeight);
    const SurfaceEdges edges = EdgesOf(surface);

    // A few starting faces, three ways of growing and two tails of small pieces, with pieces as
    // large as a page first. Where that takes more pages than half as many again as the area
    // needs, smaller pieces, which pack closer, are tried, and last narrow ones nested into each
    // other, for long faces that fan out around an apex; Attempt::score says which wins.
    Attempt best;
    bool have = false;
    const int seeds = std::min<int>(surface.faces.size() > 150 ? 1 : 4, int(surface.faces.size()));
    const struct
    {
        QSizeF share; // of the room's width and height a piece may take
        PackRule rule;
    } rounds[] = {{{1.0, 1.0}, PackRule::Lowest},
                  {{0.7, 0.7}, PackRule::Lowest},
                  {{0.45, 0.45}, PackRule::Lowest},
                  {{0.5, 1.0}, PackRule::Compact}};
    for (const auto &round : rounds) {
        std::vector<std::function<Attempt()>> attempts;
        for (int seed = 0; seed < seeds; ++seed) {
            for (Growth growth : {Growth::Nearest, Growth::Rings, Growth::Hull}) {
                // The last fifth of the area in pieces a third as large, or the last sixth in
                // pieces half as large: which fills the gaps better depends on the shapes.
                for (QSizeF tail : {QSizeF(0.2, 0.3), QSizeF(0.15, 0.45)}) {
                    attempts.push_back([&, seed, growth, tail] {
                        return attempt(surface, edges, net.room, seed, growth, round.share, tail,
                                       round.rule);
                    });
                }
            }
        }
        for (Attempt &a : runAttempts(attempts)) {
            if (!have || a.score() < best.score()) {
                best = std::move(a);
                have = true;
            }
        }
        if (best.pages <= pageLimit(best.bound))
            break;
    }
    // Still over: pieces grown in place, shaped by the gaps the earlier ones leave.
    // A small net still a page over, where an attempt is cheap, tries more first faces a few at
    // a time until one fits; without the growth by hull, to save time.
    const int faces = int(surface.faces.size());
    const int lastSeed = faces <= 60 ? std::min(faces, 5 * seeds) : seeds;
    struct InPlaceTry
    {
        int seed;
        Growth growth;
        bool openTabs, columns;
    };
    const auto grownInPlace = [&](const InPlaceTry &t, int rebuilds,
                                  const PageTexts *texts = nullptr) {
        return inPlaceAttempt(surface, edges, net.room, t.seed, t.growth, 0.6, t.openTabs,
                              t.columns, rebuilds, texts);
    };
    // What an attempt left past the first page, for the one that leaves least: rebuilding its
    // windows starts from it.
    using Closest = std::optional<std::pair<double, InPlaceTry>>;
    // And the attempt that leaves least on its last page where that is the one page too many.
    struct OverByOne
    {
        double last; // the area on its last page
        InPlaceTry grown;
        int pages;
    };
    std::optional<OverByOne> overByOne;
    const auto keepInPlace = [&](Attempt &a, const InPlaceTry &t,
                                 const std::function<void(Attempt &)> &keep) {
        if (a.pages > 0 && a.bound >= 2 && a.pages == pageLimit(a.bound) + 1 &&
            (!overByOne || a.last < overByOne->last))
            overByOne = OverByOne{a.last, t, a.pages};
        if (a.pages > 0)
            keep(a);
    };
    // Pieces grown in place from the first faces [from, to), with or without the growth by hull
    // and the kinds that leave a finished piece's tabs to the faces placed later, each attempt
    // that takes pages offered to keep.
    const auto growRound = [&](int from, int to, bool hull, bool laterTabs, const PageTexts *texts,
                               Closest &closest, const std::function<void(Attempt &)> &keep) {
        std::vector<std::function<Attempt()>> attempts;
        std::vector<InPlaceTry> tries;
        for (int seed = from; seed < to; ++seed) {
            for (Growth growth : {Growth::Nearest, Growth::Hull, Growth::Highest}) {
                if (!hull && growth == Growth::Hull)
                    continue;
                for (int kind = 0; kind < 4; ++kind) {
                    if (!laterTabs && kind % 2 == 1)
                        continue;
                    const InPlaceTry t{seed, growth, kind % 2 == 0, kind >= 2};
                    tries.push_back(t);
                    attempts.push_back(
                        [&grownInPlace, texts, t] { return grownInPlace(t, 0, texts); });
                }
            }
        }
        std::vector<Attempt> results = runAttempts(attempts);
        for (std::size_t k = 0; k < results.size(); ++k) {
            Attempt &a = results[k];
            if (a.pages > 0 && a.left <= RebuiltLeft * net.room.width() * net.room.height() &&
                (!closest || a.left < closest->first))
                closest = {a.left, tries[k]};
            keepInPlace(a, tries[k], keep);
        }
    };
    const auto better = [&](Attempt &a) {
        if (a.score() < best.score())
            best = std::move(a);
    };
    const auto onOnePage = [&](Attempt &a) {
        if (a.pages == 1)
            better(a);
    };
    Closest closest;
    for (int from = 0; from < lastSeed && best.pages > pageLimit(best.bound); from += seeds) {
        if (from > 0 && best.bound > 1)
            break;
        growRound(from, std::min(from + seeds, lastSeed), from == 0, true, nullptr, closest,
                  better);
    }
    // A bound of one still a page over: the attempt that leaves least for the second page grows
    // windows of its first page again.
    if (best.bound == 1 && best.pages > 1 && closest) {
        Attempt a = grownInPlace(closest->second, Rebuilds);
        if (a.pages > 0)
            better(a);
    }
    // Still a page over: the band above the room is empty but for the texts; pieces grown
    // beside them, the closest rebuilt in windows again, kept only where they take one page.
    if (best.bound == 1 && best.pages > 1) {
        const PageTexts texts = textsAround(net, request);
        Closest beside;
        growRound(0, seeds, true, true, &texts, beside, onOnePage);
        if (best.pages > 1 && beside) {
            Attempt a = grownInPlace(beside->second, Rebuilds, &texts);
            onOnePage(a);
        }
    }
    // A larger bound still over: more first faces, two at a time until one fits, in the ways
    // that come closest (tabs at once where there is room, the nearest or the highest face
    // next, row by row or column by column); then the attempt that leaves least on its one
    // page too many, where that is little, grows windows of the page before it again, the
    // pages before that kept.
    const auto overLimit = [&] { return best.bound >= 2 && best.pages > pageLimit(best.bound); };
    for (int from = seeds; overLimit() && from < std::min(faces, seeds + MoreSeeds); from += 2) {
        Closest unused;
        growRound(from, std::min(from + 2, faces), false, false, nullptr, unused, better);
    }
    if (overLimit() && overByOne &&
        overByOne->last <= RebuiltLastLeft * net.room.width() * net.room.height()) {
        const InPlaceTry &t = overByOne->grown;
        Attempt a = inPlaceAttempt(surface, edges, net.room, t.seed, t.growth, 0.6, t.openTabs,
                                   t.columns, Rebuilds, nullptr, overByOne->pages - 2);
        if (a.pages > 0)
            better(a);
    }
    // Still over, as long wedges around an apex leave it: pieces at most half the room wide,
    // packed from the left so that each stands head to tail against the last, on a raster fine
    // enough for the narrow gaps between them.
    if (overLimit()) {
        std::vector<std::function<Attempt()>> attempts;
        for (int seed = 0; seed < seeds; ++seed) {
            for (Growth growth : {Growth::Nearest, Growth::Rings, Growth::Hull}) {
                for (QSizeF tail : {QSizeF(0.2, 0.3), QSizeF(0.15, 0.45)}) {
                    attempts.push_back([&, seed, growth, tail] {
                        return attempt(surface, edges, net.room, seed, growth,
                                       QSizeF(WedgeShare, 1.0), tail, PackRule::Leftmost,
                                       WedgeCell);
                    });
                }
            }
        }
        for (Attempt &a : runAttempts(attempts))
            better(a);
    }
    // A flat net in more than one piece whose faces and tabs take no more than a page: one
    // piece where a search finds one that fits. Above TreeFill of a page no search came near.
    if (request.pyramidPercent == 0 && best.bound == 1 && best.pieces() > 1 &&
        fillOf(best.unfolding, net.room) <= TreeFill) {
        if (std::optional<Attempt> a = flatOnePiece(surface, edges, net.room))
            best = std::move(*a);
    }
    const Unfolding &u = best.unfolding;
    net.pageCount = std::max(1, best.pages);
    net.pieceCount = int(u.pieces.size());
    net.missingTabs = u.missingTabs;
    net.missingLabels = u.missingLabels;

    std::vector<std::vector<bool>> tabbed(surface.faces.size());
    for (std::size_t f = 0; f < surface.faces.size(); ++f)
        tabbed[f].assign(surface.faces[f].corners.size(), false);
    double area = 0.0;
    for (std::size_t p = 0; p < u.pieces.size(); ++p) {
        const Piece &piece = u.pieces[p];
        const int page = best.placements[p].page;
        const QTransform t = best.placements[p].transform *
                             QTransform::fromTranslate(net.room.left(), net.room.top());
        std::vector<const NetFace *> byArea;
        const std::size_t firstFace = net.faces.size();
        for (const PieceFace &f : piece.faces) {
            net.faces.push_back(
                {f.face, int(p), page, surface.faces[f.face].color, t.map(f.outline)});
            area += Area(f.outline);
        }
        for (const PieceTab &tab : piece.tabs) {
            net.tabs.push_back({t.map(tab.outline), page, tab.side.face, tab.side.side});
            tabbed[tab.side.face][tab.side.side] = true;
            area += Area(tab.outline);
        }
        for (const PieceLabel &l : piece.labels)
            net.labels.push_back({l.text, t.map(l.box),
                                  QLineF(l.box[0], l.box[3]).length() / DigitHeight, 0.0, page,
                                  l.face});
        for (std::size_t i = firstFace; i < net.faces.size(); ++i)
            byArea.push_back(&net.faces[i]);
        std::stable_sort(byArea.begin(), byArea.end(), [](const NetFace *a, const NetFace *b) {
            return Area(a->outline) > Area(b->outline);
        });
        if (!addPieceNumber(net, int(p), byArea))
            ++net.missingLabels;
    }
    for (const NetFace &f : net.faces) {
        const int n = int(f.outline.size());
        for (int i = 0; i < n; ++i) {
            const int number = u.cutNumber[f.face][i];
            const FaceSide other = edges.neighbour[f.face][i];
            // A fold is drawn once, from the face with the smaller index.
            if (number == 0 && other.face < f.face)
                continue;
            NetEdge e;
            e.line = QLineF(f.outline[i], f.outline[(i + 1) % n]);
            e.kind = number != 0
                         ? NetLineKind::Cut
                         : (edges.fold[f.face][i] == FoldKind::Mountain ? NetLineKind::Mountain
                                                                        : NetLineKind::Valley);
            e.page = f.page;
            e.face = f.face;
            e.side = i;
            e.number = number;
            e.tab = tabbed[f.face][i];
            net.edges.push_back(e);
        }
    }
    const double printable =
        (net.paper.width() - 2 * NetMargin) * (net.paper.height() - 2 * NetMargin);
    net.areaBound = int(std::ceil(area / printable - 1e-9));

    addPageHeadings(net, request);
    addLegend(net);
    return net;
}
