// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Printable nets folded back: every face of the surface once, congruent and unmirrored, every
// edge a fold of the right kind or a numbered cut with one tab, all inside the margins; flat
// pyramids give whole faces; one piece where a one-piece net fits; the SVG's groups; long thin
// pieces packed nested.
#include "catalogue/offeredsolids.h"
#include "common/error.h"
#include "export/mesh.h"
#include "net/convex.h"
#include "net/flattree.h"
#include "net/net.h"
#include "net/netsurface.h"
#include "net/netwriters.h"
#include "net/packing.h"
#include "vecfixture.h"
#include "viewer/scene.h"
#include "viewer/viewer.h"

#include <QTest>
#include <QXmlStreamReader>
#include <cmath>
#include <map>
#include <set>

namespace {

// --- geometry of the checks' own ---

double distance2d(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}
// Shoelace sum with y down the page: negative when the corners turn counter-clockwise as read.
double pageTurn(const QPolygonF &p)
{
    // The sum is twice the signed area. The triangle (0,0), (1,0), (1,1), which reads clockwise on
    // the page, gives 0 + 1 + 0 = 1; the reverse order gives -1.
    double s = 0;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QPointF &a = p[i];
        const QPointF &b = p[(i + 1) % p.size()];
        s += a.x() * b.y() - b.x() * a.y();
    }
    return s;
}
// Whether v lies inside the convex polygon p, margin in from every side.
bool insideConvex(const QPolygonF &p, const QPointF &v, double margin)
{
    // Taking the sign from the polygon itself lets the test work for either winding, so printed
    // faces and the wedges of the packing test can both be passed.
    const double sense = pageTurn(p) > 0 ? 1.0 : -1.0;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QPointF &a = p[i];
        const QPointF &b = p[(i + 1) % p.size()];
        // Twice the signed area of the triangle a, b, v. Divided by the length of the side it
        // becomes the distance of v from the side's line, positive on the inner side once
        // multiplied by sense. With margin 0 a point exactly on a side still counts as inside.
        const double cr = (b.x() - a.x()) * (v.y() - a.y()) - (b.y() - a.y()) * (v.x() - a.x());
        if (sense * cr / distance2d(a, b) < margin)
            return false;
    }
    return true;
}

// The distance between the segments ab and cd. Unless they cross, the closest pair of points in
// the plane includes an end of one of them, so four end-to-segment distances are enough.
double segmentDistance(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    const auto toSegment = [](const QPointF &p, const QPointF &s, const QPointF &e) {
        const QPointF v = e - s;
        // The foot of the perpendicular as a fraction of the segment, held to its ends. For s
        // (0,0), e (10,0) and p (13,4) it is 130 / 100 = 1.3, cut to 1, and the distance is
        // measured to e: 5. The segment must have a length, or this divides by zero.
        const double t =
            std::clamp(QPointF::dotProduct(p - s, v) / QPointF::dotProduct(v, v), 0.0, 1.0);
        return distance2d(p, s + v * t);
    };
    const auto side = [](const QPointF &o, const QPointF &p, const QPointF &q) {
        return (p.x() - o.x()) * (q.y() - o.y()) - (p.y() - o.y()) * (q.x() - o.x());
    };
    // Strict signs on both tests: each segment has its ends on opposite sides of the other.
    // Segments that only touch, or overlap on one line, give a product of 0 and fall through to
    // the end distances, which are then 0 themselves.
    if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0)
        return 0.0; // crossing
    return std::min(
        {toSegment(a, c, d), toSegment(b, c, d), toSegment(c, a, b), toSegment(d, a, b)});
}

// The smallest distance between two convex polygons, 0 where one reaches into the other.
double polygonDistance(const QPolygonF &p, const QPolygonF &q)
{
    // The corner tests catch a polygon lying wholly inside the other. No sides cross there, so the
    // side loop alone would report the positive distance between the outlines.
    for (const QPointF &v : p) {
        if (insideConvex(q, v, 0.0))
            return 0.0;
    }
    for (const QPointF &v : q) {
        if (insideConvex(p, v, 0.0))
            return 0.0;
    }
    // Polygons can also overlap with no corner of one inside the other, like the two bars of a
    // plus sign. Their sides then cross, and segmentDistance brings d to 0.
    double d = 1e300;
    for (qsizetype i = 0; i < p.size(); ++i) {
        for (qsizetype j = 0; j < q.size(); ++j)
            d = std::min(d,
                         segmentDistance(p[i], p[(i + 1) % p.size()], q[j], q[(j + 1) % q.size()]));
    }
    return d;
}

QString solidName(int id)
{
    return OfferedSolidName(id);
}

// What one build leaves for the checks: the surface, the net made from it, and the two face counts
// taken from the viewer's state, against which the size of the surface is measured.
struct Built
{
    NetSurface surface;
    NetLayout net;
    int baseFaces = 0;
    int triangles = 0;
};

// Sets up the solid in the shared viewer, takes its surface at the edge length of base, and lays
// out the net. Paper, edge and colouring come from base; its solidName and pyramidPercent are
// overwritten, so that the request agrees with the scene.
Built build(Viewer &viewer, int id, int percent, const NetRequest &base = {})
{
    SceneSettings settings;
    settings.solidId = id;
    settings.pyramidPercent = percent;
    settings.turnXY = 17; // off the start pose; the checks hold in any, the net may differ
    settings.turnYZ = 40;
    // This has to come before anything reads viewer.state(): the surface and both counts below are
    // taken from the scene it leaves there.
    SetUpScene(viewer, settings);
    Built b;
    b.surface = UnfoldableSurface(viewer.state(), base.edge);
    NetRequest request = base;
    request.solidName = solidName(id);
    request.pyramidPercent = percent;
    b.net = MakeNet(b.surface, request);
    // The vertices beyond the base ones are taken as one pyramid tip per face of the solid, so
    // their number is the number of faces. A cube has 14 vertices with its tips, 8 of them its
    // own, which leaves 6.
    b.baseFaces = viewer.state().VertexCount - viewer.state().BaseVertexCount;
    b.triangles = viewer.state().FaceCount;
    return b;
}

// Each face, tab and number of the net with its page and what it is.
template <typename Check> void eachShape(const NetLayout &net, const Check &check)
{
    for (const NetFace &f : net.faces)
        check(f.outline, f.page, "face");
    for (const NetTab &t : net.tabs)
        check(t.outline, t.page, "tab");
    for (const NetText &t : net.labels)
        check(t.box, t.page, "label");
}

void allInside(const NetLayout &net)
{
    const QRectF inner(NetMargin, NetMargin, net.paper.width() - 2 * NetMargin,
                       net.paper.height() - 2 * NetMargin);
    const auto check = [&](const QPolygonF &p, int page, const char *what) {
        QVERIFY2(page >= 0 && page < net.pageCount, what);
        for (const QPointF &v : p) {
            QVERIFY2(v.x() >= inner.left() - 1e-9 && v.x() <= inner.right() + 1e-9 &&
                         v.y() >= inner.top() - 1e-9 && v.y() <= inner.bottom() + 1e-9,
                     qPrintable(QStringLiteral("%1 at %2, %3").arg(what).arg(v.x()).arg(v.y())));
        }
    };
    eachShape(net, check);
    for (const NetText &t : net.pageTexts)
        check(t.box, t.page, "page text");
}

// No face, tab or number of a page reaches into its texts or the legend's lines.
void clearOfPageTexts(const NetLayout &net)
{
    std::vector<std::pair<int, QPolygonF>> texts;
    for (const NetText &t : net.pageTexts)
        texts.push_back({t.page, t.box});
    for (const NetEdge &e : net.legend)
        texts.push_back({0, QPolygonF{e.line.p1(), e.line.p2()}});
    const auto check = [&](const QPolygonF &p, int page, const char *what) {
        for (const auto &[textPage, box] : texts) {
            if (textPage == page)
                QVERIFY2(polygonDistance(p, box) > 0.0,
                         qPrintable(QStringLiteral("a %1 on the page's texts at %2, %3")
                                        .arg(QLatin1String(what))
                                        .arg(p[0].x())
                                        .arg(p[0].y())));
        }
    };
    eachShape(net, check);
}

// The checks of TestNet::foldsBack on a net built at this height.
void foldsBackTo(const Built &b, int percent)
{
    const NetSurface &s = b.surface;
    const NetLayout &net = b.net;

    QCOMPARE(int(s.faces.size()), percent == 0 ? b.baseFaces : b.triangles);
    QCOMPARE(net.missingTabs, 0);
    QCOMPARE(net.missingLabels, 0);

    // Surface faces run counter-clockwise seen from outside: with the origin inside the
    // star-shaped solid, a face's normal points away from it.
    std::map<int, const NetFace *> printed;
    for (const NetFace &f : net.faces) {
        QVERIFY2(printed.emplace(f.face, &f).second, "a face printed twice");
        const SurfaceFace &sf = s.faces[f.face];
        QCOMPARE(f.outline.size(), qsizetype(sf.corners.size()));
        Vec3 n, c;
        for (std::size_t i = 0; i < sf.corners.size(); ++i) {
            const Vec3 &a = s.vertices[sf.corners[i]];
            const Vec3 &d = s.vertices[sf.corners[(i + 1) % sf.corners.size()]];
            const Vec3 x = cross(a, d);
            n = {n.x + x.x, n.y + x.y, n.z + x.z};
            c = {c.x + a.x, c.y + a.y, c.z + a.z};
        }
        QVERIFY(dot(n, c) > 0);
        // Congruent: every distance between corners kept.
        for (std::size_t i = 0; i < sf.corners.size(); ++i) {
            for (std::size_t j = i + 1; j < sf.corners.size(); ++j) {
                const double d3 = norm(minus(s.vertices[sf.corners[i]], s.vertices[sf.corners[j]]));
                QVERIFY2(
                    std::abs(distance2d(f.outline[i], f.outline[j]) - d3) < 0.01,
                    qPrintable(QStringLiteral("face %1 corners %2-%3").arg(f.face).arg(i).arg(j)));
            }
        }
        // Not mirrored: the outside's counter-clockwise reads counter-clockwise.
        QVERIFY2(pageTurn(f.outline) < 0, "a face printed mirrored");
    }
    QCOMPARE(printed.size(), s.faces.size());

    // Edges by face side; a fold is listed once, a cut once per side.
    std::map<std::pair<int, int>, const NetEdge *> sides;
    for (const NetEdge &e : net.edges)
        QVERIFY(sides.emplace(std::make_pair(e.face, e.side), &e).second);
    std::map<std::pair<int, int>, const NetTab *> tabs;
    for (const NetTab &t : net.tabs)
        QVERIFY2(tabs.emplace(std::make_pair(t.face, t.side), &t).second, "two tabs on a side");
    std::map<int, int> numberUse;
    std::map<std::pair<int, int>, std::pair<int, int>> across;
    std::map<std::pair<int, int>, std::pair<int, int>> byCorners;
    for (int f = 0; f < int(s.faces.size()); ++f) {
        const auto &c = s.faces[f].corners;
        for (int i = 0; i < int(c.size()); ++i)
            byCorners[{c[i], c[(i + 1) % c.size()]}] = {f, i};
    }
    for (int f = 0; f < int(s.faces.size()); ++f) {
        const auto &c = s.faces[f].corners;
        for (int i = 0; i < int(c.size()); ++i) {
            const int a = c[i], d = c[(i + 1) % c.size()];
            const auto other = byCorners.find({d, a});
            QVERIFY2(other != byCorners.end(), "the surface is open");
            const auto [g, j] = other->second;
            const NetEdge *mine = sides.count({f, i}) ? sides[{f, i}] : nullptr;
            const NetEdge *theirs = sides.count({g, j}) ? sides[{g, j}] : nullptr;
            QVERIFY2(mine || theirs, "an edge printed nowhere");
            const NetEdge *e = mine ? mine : theirs;
            if (e->kind == NetLineKind::Cut) {
                QVERIFY2(mine && theirs && theirs->kind == NetLineKind::Cut, "a cut with one side");
                QVERIFY(mine->number > 0);
                QCOMPARE(mine->number, theirs->number);
                QVERIFY2(mine->tab != theirs->tab, "a cut needs exactly one tab");
                QCOMPARE(bool(tabs.count({f, i})), mine->tab);
                if (f < g)
                    ++numberUse[mine->number];
                // Its number on the face near the side.
                bool labelled = false;
                for (const NetText &l : net.labels) {
                    if (l.face != f || l.text != QString::number(mine->number))
                        continue;
                    QPointF mid;
                    for (const QPointF &v : l.box)
                        mid += v / 4.0;
                    const QLineF side = mine->line;
                    const double along =
                        QPointF::dotProduct(mid - side.p1(), side.p2() - side.p1()) /
                        (side.length() * side.length());
                    const QPointF foot = side.p1() + (side.p2() - side.p1()) * along;
                    labelled = labelled || (along > 0 && along < 1 && distance2d(mid, foot) < 4.5);
                    for (const QPointF &v : l.box)
                        QVERIFY2(insideConvex(printed[f]->outline, v, 0.0),
                                 "a number off its face");
                }
                QVERIFY2(
                    labelled,
                    qPrintable(
                        QStringLiteral("cut %1 unnumbered on face %2").arg(mine->number).arg(f)));
            } else {
                QVERIFY2(!mine || !theirs, "a fold printed twice");
                const NetFace *pf = printed[f];
                const NetFace *pg = printed[g];
                QCOMPARE(pf->piece, pg->piece);
                // Both faces meet along the line.
                QVERIFY(distance2d(pf->outline[i], pg->outline[(j + 1) % pg->outline.size()]) <
                        1e-6);
                QVERIFY(distance2d(pf->outline[(i + 1) % pf->outline.size()], pg->outline[j]) <
                        1e-6);
                // Mountain where the neighbour's far corners lie behind this face's plane.
                Vec3 n;
                for (std::size_t k = 0; k < c.size(); ++k) {
                    const Vec3 x = cross(s.vertices[c[k]], s.vertices[c[(k + 1) % c.size()]]);
                    n = {n.x + x.x, n.y + x.y, n.z + x.z};
                }
                double behind = 0;
                for (int v : s.faces[g].corners)
                    behind += dot(n, minus(s.vertices[v], s.vertices[a])) / norm(n);
                if (std::abs(behind) > 1e-6)
                    QCOMPARE(e->kind, behind < 0 ? NetLineKind::Mountain : NetLineKind::Valley);
            }
        }
    }
    for (const auto &[number, uses] : numberUse)
        QVERIFY2(uses == 1,
                 qPrintable(QStringLiteral("number %1 on %2 cuts").arg(number).arg(uses)));

    // A piece is held together by its folds.
    std::map<int, std::vector<int>> pieces;
    for (const NetFace &f : net.faces)
        pieces[f.piece].push_back(f.face);
    QCOMPARE(int(pieces.size()), net.pieceCount);
    for (const auto &[piece, faces] : pieces) {
        std::set<int> reached{faces.front()};
        std::vector<int> todo{faces.front()};
        while (!todo.empty()) {
            const int f = todo.back();
            todo.pop_back();
            const auto &c = s.faces[f].corners;
            for (int i = 0; i < int(c.size()); ++i) {
                const auto [g, j] = byCorners[{c[(i + 1) % c.size()], c[i]}];
                const NetEdge *e = sides.count({f, i}) ? sides[{f, i}] : sides[{g, j}];
                if (e->kind != NetLineKind::Cut && reached.insert(g).second)
                    todo.push_back(g);
            }
        }
        QCOMPARE(reached.size(), faces.size());
        for (int f : faces)
            QCOMPARE(printed[f]->page, printed[faces.front()]->page);
    }

    // Pieces on one page, whether packed or grown where they lie, keep a gap to cut along
    // between their faces and tabs.
    std::map<int, std::vector<std::pair<int, const QPolygonF *>>> onPage;
    for (const NetFace &f : net.faces)
        onPage[f.page].push_back({f.piece, &f.outline});
    for (const NetTab &t : net.tabs)
        onPage[t.page].push_back({printed[t.face]->piece, &t.outline});
    const double gap = 0.6;
    for (const auto &[page, shapes] : onPage) {
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            const QRectF box = shapes[i].second->boundingRect().adjusted(-gap, -gap, gap, gap);
            for (std::size_t j = i + 1; j < shapes.size(); ++j) {
                if (shapes[i].first == shapes[j].first ||
                    !box.intersects(shapes[j].second->boundingRect()))
                    continue;
                const double d = polygonDistance(*shapes[i].second, *shapes[j].second);
                QVERIFY2(d >= gap - 1e-6, qPrintable(QStringLiteral("pieces %1 and %2 %3 mm apart")
                                                         .arg(shapes[i].first)
                                                         .arg(shapes[j].first)
                                                         .arg(d)));
            }
        }
    }
    allInside(net);
}

} // namespace

class TestNet : public QObject
{
    Q_OBJECT

    // A solid at a height on a paper, from the columns addPaperColumns() makes.
    static void addPaperColumns()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("landscape");
    }
    Built buildOnPaper()
    {
        QFETCH(int, id);
        QFETCH(int, percent);
        QFETCH(QString, paper);
        QFETCH(bool, landscape);
        NetRequest request;
        request.paper = PaperByKey(paper);
        request.landscape = landscape;
        return build(m_viewer, id, percent, request);
    }

private slots:
    void initTestCase() { m_viewer.loadCatalogue(); }

    void foldsBack_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("percent");
        for (const OfferedSolid &solid : OfferedSolids) {
            for (int percent : {-50, 0, 50, 100, 200})
                QTest::addRow("%d at %d %%", solid.id, percent) << solid.id << percent;
        }
    }

    // Folding the printed net back gives the surface: each face once, congruent and seen from
    // outside; folds where the pieces hold together, of the kind the dihedral says; cuts in
    // numbered pairs with exactly one tab.
    void foldsBack()
    {
        QFETCH(int, id);
        QFETCH(int, percent);
        const Built b = build(m_viewer, id, percent);
        QCOMPARE(b.net.paper, QSizeF(210, 297));
        foldsBackTo(b, percent);
    }

    // The shortest edge of the solid before pyramids is the requested length, at any height.
    void edgeLength_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("edge");
        QTest::newRow("cube flat") << 2 << 0 << 30.0;
        QTest::newRow("4008 raised") << 4008 << 100 << 30.0;
        QTest::newRow("4021 sunk, short edge") << 4021 << -50 << 12.5;
    }
    void edgeLength()
    {
        QFETCH(int, id);
        QFETCH(int, percent);
        QFETCH(double, edge);
        SceneSettings settings;
        settings.solidId = id;
        settings.pyramidPercent = percent;
        SetUpScene(m_viewer, settings);
        const int base = m_viewer.state().BaseVertexCount;
        const NetSurface s = UnfoldableSurface(m_viewer.state(), edge);
        double shortest = 1e300;
        for (const SurfaceFace &f : s.faces) {
            for (std::size_t i = 0; i < f.corners.size(); ++i) {
                const int a = f.corners[i], b = f.corners[(i + 1) % f.corners.size()];
                // Vertices below base belong to the solid itself. An edge running to a pyramid tip
                // is passed over, because at some heights it could be shorter than the solid's own
                // edges and would hide a wrong scale.
                if (a < base && b < base)
                    shortest = std::min(shortest, norm(minus(s.vertices[a], s.vertices[b])));
            }
        }
        QVERIFY(std::abs(shortest - edge) < 1e-9);
    }

    // Flat pyramids give back the solid's faces whole; where a one-piece net of them fits the
    // page, it is one piece.
    void onePiece_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("Tetraeder") << 1;
        QTest::newRow("Würfel") << 2;
        QTest::newRow("Oktaeder") << 3;
        QTest::newRow("Ikosaeder") << 4;
        QTest::newRow("Pentagondodekaeder") << 5;
        QTest::newRow("Tetraederstumpf") << 4012;
        QTest::newRow("Kuboktaeder") << 4001;
        QTest::newRow("Rhombendodekaeder") << 4018;
        // Grown from a few first faces these take two or three pieces; a search over the
        // spanning trees of their faces finds one that fits.
        QTest::newRow("Ikosidodekaeder") << 4002;
        QTest::newRow("Oktaederstumpf") << 4011;
        QTest::newRow("Deltoid-24-Flächner") << 4019;
        QTest::newRow("Rhomben-30-Flächner") << 4021;
    }
    void onePiece()
    {
        QFETCH(int, id);
        const Built b = build(m_viewer, id, 0);
        for (const SurfaceFace &f : b.surface.faces)
            QVERIFY(f.corners.size() >= 3);
        QCOMPARE(b.net.pieceCount, 1);
        QCOMPARE(b.net.pageCount, 1);
    }

    // The search over spanning trees: what it returns is a tree of the faces' adjacency whose
    // faces, laid flat along it, overlap nowhere and fit the room at some turn of 15 degrees
    // with the spare millimetres all round; where no net fits, or every tree is refused, nothing.
    void flatTree_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<bool>("found");
        QTest::newRow("Würfel, A4") << 2 << 190.0 << 265.0 << false << true;
        // 31 mm without the spare: a face of 30 mm fits only square to the room, where no net
        // of the cube is one face wide.
        QTest::newRow("Würfel, a room narrower than any of its nets")
            << 2 << 35.0 << 265.0 << false << false;
        QTest::newRow("Würfel, every tree refused") << 2 << 190.0 << 265.0 << true << false;
        QTest::newRow("Ikosidodekaeder, A4") << 4002 << 190.0 << 265.0 << false << true;
        QTest::newRow("Oktaederstumpf, A4") << 4011 << 190.0 << 265.0 << false << true;
    }
    void flatTree()
    {
        QFETCH(int, id);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, refuse);
        QFETCH(bool, found);
        const Built b = build(m_viewer, id, 0);
        const SurfaceEdges edges = EdgesOf(b.surface);
        constexpr double spare = 2.0;
        int offered = 0;
        const std::vector<int> tree =
            FlatTree(b.surface, edges, width, height, spare, 0, 20000,
                     [&](const std::vector<int> &) { return ++offered, !refuse; });
        QCOMPARE(!tree.empty(), found);
        if (refuse)
            QVERIFY(offered > 0);
        if (tree.empty())
            return;
        const int n = int(b.surface.faces.size());
        QCOMPARE(int(tree.size()), n);
        QCOMPARE(int(std::count(tree.begin(), tree.end(), -1)), 1);
        // Laid flat from the first face, each face after its parent: every face is reached.
        std::vector<QPolygonF> placed(n);
        std::vector<bool> done(n, false);
        const int first = int(std::find(tree.begin(), tree.end(), -1) - tree.begin());
        placed[first] = FlatFace(b.surface, first);
        done[first] = true;
        for (int round = 0; round < n; ++round) {
            for (int f = 0; f < n; ++f) {
                if (done[f])
                    continue;
                const FaceSide parent = edges.neighbour[f][tree[f]];
                if (!done[parent.face])
                    continue;
                placed[f] =
                    PlaceAgainst(FlatFace(b.surface, f), tree[f], placed[parent.face], parent.side);
                done[f] = true;
            }
        }
        QVERIFY(std::all_of(done.begin(), done.end(), [](bool d) { return d; }));
        for (int f = 0; f < n; ++f) {
            for (int g = f + 1; g < n; ++g)
                QVERIFY2(!ConvexOverlap(placed[f], placed[g], -1e-6),
                         qPrintable(QStringLiteral("faces %1 and %2 overlap").arg(f).arg(g)));
        }
        bool fits = false;
        for (int a = 0; a < 12 && !fits; ++a) {
            const QTransform turn = QTransform().rotate(15.0 * a);
            QRectF box;
            for (const QPolygonF &p : placed)
                box = box.isNull() ? turn.map(p).boundingRect()
                                   : box.united(turn.map(p).boundingRect());
            fits = (box.width() + 2 * spare <= width + 1e-6 &&
                    box.height() + 2 * spare <= height + 1e-6) ||
                   (box.height() + 2 * spare <= width + 1e-6 &&
                    box.width() + 2 * spare <= height + 1e-6);
        }
        QVERIFY(fits);
    }

    // Faces and tabs that fill most of a page, a few faces left for a second one after growing
    // in place: rebuilding windows of the page, or growing the pieces up beside the page's
    // texts, brings them onto it, clear of the texts.
    void rebuiltOnOnePage_data()
    {
        addPaperColumns();
        QTest::newRow("Rhombendodekaeder 200 % A4") << 4018 << 200 << "a4" << false;
        QTest::newRow("Oktaederstumpf 50 % Letter") << 4011 << 50 << "letter" << false;
        QTest::newRow("Deltoid-24-Flächner 100 % A3") << 4019 << 100 << "a3" << false;
    }
    void rebuiltOnOnePage()
    {
        const Built b = buildOnPaper();
        QCOMPARE(b.net.missingTabs, 0);
        QCOMPARE(b.net.missingLabels, 0);
        QCOMPARE(b.net.areaBound, 1);
        QCOMPARE(b.net.pageCount, 1);
        allInside(b.net);
        clearOfPageTexts(b.net);
    }

    // Nets of a larger area bound that grown in place come a page over 1.5 times it: more
    // first faces, or the page before the last rebuilt in windows with the pages before it
    // kept, bring them within it, and they still fold back.
    void withinLimit_data()
    {
        addPaperColumns();
        QTest::newRow("Rhombenikosidodekaeder 50 % A4 landscape") << 4003 << 50 << "a4" << true;
        QTest::newRow("Rhombenikosidodekaeder -50 % Letter") << 4003 << -50 << "letter" << false;
        QTest::newRow("Rhombenikosidodekaeder 50 % Letter landscape")
            << 4003 << 50 << "letter" << true;
        QTest::newRow("Rhombenikosidodekaeder -50 % Letter landscape")
            << 4003 << -50 << "letter" << true;
        // Long wedges around each apex, on Letter's short room.
        QTest::newRow("Pentagon-60-Flächner 200 % Letter") << 4024 << 200 << "letter" << false;
    }
    void withinLimit()
    {
        const Built b = buildOnPaper();
        QVERIFY(b.net.areaBound >= 2);
        QVERIFY2(2 * b.net.pageCount <= 3 * b.net.areaBound,
                 qPrintable(QStringLiteral("%1 pages for a bound of %2")
                                .arg(b.net.pageCount)
                                .arg(b.net.areaBound)));
        QFETCH(int, percent);
        foldsBackTo(b, percent);
    }

    void papers_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("A4") << "a4" << false << QSizeF(210, 297);
        QTest::newRow("A4 landscape") << "a4" << true << QSizeF(297, 210);
        QTest::newRow("A3") << "a3" << false << QSizeF(297, 420);
        // Letter is 8.5 by 11 inches; at 25.4 mm to the inch that is 215.9 by 279.4 mm, swapped
        // here for landscape.
        QTest::newRow("Letter landscape") << "letter" << true << QSizeF(279.4, 215.9);
    }
    // Every paper keeps its margins, and the SVG sheet has its width in millimetres with the
    // pages below each other, one polygon per face and the six groups.
    void papers()
    {
        QFETCH(QString, paper);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, size);
        NetRequest request;
        request.paper = PaperByKey(paper);
        request.landscape = landscape;
        // The count of fill colours at the end of this test depends on this setting.
        request.coloured = true;
        const Built b = build(m_viewer, 4004, 50, request);
        QCOMPARE(b.net.paper, size);
        allInside(b.net);

        QXmlStreamReader xml(NetSvg(b.net, request));
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.name(), QLatin1String("svg"));
        // QString::number writes up to six significant digits and no trailing zeros, so 279.4
        // becomes "279.4mm". The comparison is one of text, and the writer has to format its sizes
        // alike.
        const auto mm = [](double v) { return QString::number(v) + QLatin1String("mm"); };
        QCOMPARE(xml.attributes().value("width").toString(), mm(size.width()));
        QCOMPARE(xml.attributes().value("height").toString(), mm(size.height() * b.net.pageCount));
        std::map<QString, int> polygons;
        QString group;
        std::set<QString> colours;
        while (!xml.atEnd()) {
            xml.readNext();
            // The name stays until the next g opens; the end of a group is not tracked. A g nested
            // inside one of the groups would therefore take over the polygons after it.
            if (xml.isStartElement() && xml.name() == QLatin1String("g"))
                group = xml.attributes().value("id").toString();
            if (xml.isStartElement() && xml.name() == QLatin1String("polygon")) {
                ++polygons[group];
                if (group == QLatin1String("faces"))
                    colours.insert(xml.attributes().value("fill").toString());
            }
        }
        // The loop also ends when the reader meets malformed XML, so the counts mean something
        // only once this has passed.
        QVERIFY(!xml.hasError());
        QCOMPARE(polygons["faces"], int(b.net.faces.size()));
        QCOMPARE(polygons["tabs"], int(b.net.tabs.size()));
        QVERIFY2(colours.size() > 10, "coloured faces take the palette");
    }

    // Long thin pieces, as the faces of tall pyramids are, nest head to tail: far more on a page
    // than their boxes would allow, inside the room and a gap apart. On Letter's shorter room,
    // with the apex above the base's middle or near its end, only packing from the left does.
    void packingNests_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("apex"); // over the base, as a part of it
        QTest::addColumn<double>("length");
        QTest::addColumn<QSizeF>("room");
        QTest::addColumn<PackRule>("rule");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pages");
        const QSizeF a4(190, 265), letter(195.9, 247.4);
        QTest::newRow("ten thin, on one page")
            << 30.0 << 0.5 << 240.0 << a4 << PackRule::Compact << 10 << 1;
        QTest::newRow("four wide, on one page")
            << 60.0 << 0.5 << 240.0 << a4 << PackRule::Compact << 4 << 1;
        QTest::newRow("ten wide, on two pages")
            << 60.0 << 0.5 << 240.0 << a4 << PackRule::Compact << 10 << 2;
        QTest::newRow("Letter, ten thin from the left")
            << 36.0 << 0.5 << 212.0 << letter << PackRule::Leftmost << 10 << 1;
        QTest::newRow("Letter, ten slanted from the left")
            << 36.0 << 0.1 << 212.0 << letter << PackRule::Leftmost << 10 << 1;
        QTest::newRow("Letter, eight wide from the left")
            << 42.0 << 0.5 << 212.0 << letter << PackRule::Leftmost << 8 << 1;
    }
    void packingNests()
    {
        QFETCH(double, base);
        QFETCH(double, apex);
        QFETCH(double, length);
        QFETCH(QSizeF, room);
        QFETCH(PackRule, rule);
        QFETCH(int, count);
        QFETCH(int, pages);
        const double width = room.width(), height = room.height(), gap = 1.0;
        const QPolygonF wedge{QPointF(0, 0), QPointF(base, 0), QPointF(base * apex, length)};
        const std::vector<std::vector<QPolygonF>> pieces(std::size_t(count), {wedge});
        const std::vector<PiecePlacement> placed =
            PackPieces(pieces, width, height, gap, 0.5, rule);
        QCOMPARE(int(placed.size()), count);
        int used = 0;
        std::vector<QPolygonF> laid;
        for (const PiecePlacement &p : placed) {
            used = std::max(used, p.page + 1);
            laid.push_back(p.transform.map(wedge));
            QVERIFY(p.page >= 0);
            QVERIFY2(pageTurn(laid.back()) * pageTurn(wedge) > 0, "a piece mirrored");
            QCOMPARE(distance2d(laid.back()[0], laid.back()[1]), base);
            for (const QPointF &v : laid.back())
                QVERIFY(v.x() >= -1e-9 && v.x() <= width + 1e-9 && v.y() >= -1e-9 &&
                        v.y() <= height + 1e-9);
        }
        QCOMPARE(used, pages);
        for (std::size_t i = 0; i < laid.size(); ++i) {
            for (std::size_t j = i + 1; j < laid.size(); ++j) {
                if (placed[i].page == placed[j].page)
                    QVERIFY2(
                        polygonDistance(laid[i], laid[j]) >= gap - 1e-6,
                        qPrintable(
                            QStringLiteral("pieces %1 and %2 closer than the gap").arg(i).arg(j)));
            }
        }
    }

    void tooLarge()
    {
        NetRequest request;
        request.edge = 400;
        // With edges of 400 mm a face cannot fit even across the whole sheet: the diagonal of 210
        // by 297 mm is about 364 mm. Any step of build may raise the error.
        QVERIFY_THROWS_EXCEPTION(KantoraError, build(m_viewer, 1, 0, request));
    }

private:
    // Shared by the tests so that the catalogue is loaded once, in initTestCase. It keeps the
    // scene of the test before, so a test has to set up its own before reading the state.
    Viewer m_viewer;
};

QTEST_MAIN(TestNet)
#include "tst_net.moc"
