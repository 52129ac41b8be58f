// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "net/packing.h"

#include "net/convex.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr int Pad = 2; // cells beside the room that a piece's gap may reach into
constexpr int Turns = 24;

struct Span
{
    int row, first, last; // cells, the row relative to the piece's top
};

// A piece at one turn: its size and the cells its polygons, widened by half the gap, touch.
struct Mask
{
    QTransform transform; // to the piece's top left corner at the origin
    double width = 0, height = 0;
    std::vector<Span> spans;
    std::vector<std::size_t> widest; // a few of the longest spans, longest first
    int cells = 0;                   // inside the room, about the piece's area
};

Mask maskOf(const std::vector<QPolygonF> &polygons, double degrees, double half, double cell)
{
    Mask m;
    QTransform turn;
    turn.rotate(degrees);
    std::vector<QPolygonF> turned;
    std::vector<QRectF> boxes;
    QRectF box;
    for (const QPolygonF &p : polygons) {
        turned.push_back(turn.map(p));
        boxes.push_back(turned.back().boundingRect());
        box = box.isNull() ? boxes.back() : box.united(boxes.back());
    }
    m.transform = turn * QTransform::fromTranslate(-box.left(), -box.top());
    m.width = box.width();
    m.height = box.height();
    for (std::size_t k = 0; k < turned.size(); ++k) {
        turned[k].translate(-box.left(), -box.top());
        boxes[k].translate(-box.left(), -box.top());
    }
    const int rows = int(std::ceil((m.height + half) / cell));
    std::vector<std::pair<int, int>> row;
    for (int r = -1; r <= rows; ++r) {
        row.clear();
        const double y0 = r * cell - half;
        const double y1 = (r + 1) * cell + half;
        for (std::size_t k = 0; k < turned.size(); ++k) {
            // A polygon wholly above or below the strip has no span in it.
            if (boxes[k].bottom() < y0 || boxes[k].top() > y1)
                continue;
            const QPolygonF &p = turned[k];
            double x0, x1;
            if (StripSpan(p, y0, y1, &x0, &x1))
                row.push_back(
                    {int(std::floor((x0 - half) / cell)), int(std::floor((x1 + half) / cell))});
        }
        std::sort(row.begin(), row.end());
        for (const auto &s : row) {
            if (!m.spans.empty() && m.spans.back().row == r && s.first <= m.spans.back().last + 1)
                m.spans.back().last = std::max(m.spans.back().last, s.second);
            else
                m.spans.push_back({r, s.first, s.second});
        }
    }
    for (const Span &s : m.spans)
        m.cells += s.last - s.first + 1;
    m.widest.resize(m.spans.size());
    std::iota(m.widest.begin(), m.widest.end(), std::size_t(0));
    const auto length = [&](std::size_t k) { return m.spans[k].last - m.spans[k].first; };
    const std::size_t kept = std::min<std::size_t>(4, m.widest.size());
    std::partial_sort(m.widest.begin(), m.widest.begin() + std::ptrdiff_t(kept), m.widest.end(),
                      [&](std::size_t a, std::size_t b) { return length(a) > length(b); });
    m.widest.resize(kept);
    m.cells = int(m.cells * 0.8);
    return m;
}

// Steps of 15 degrees (with steps), and the turns that lay the longest sides of the piece's
// hull along the page's edges, where long straight pieces pack side by side.
std::vector<double> turnsOf(const std::vector<QPolygonF> &polygons, bool steps)
{
    std::vector<double> turns;
    for (int t = 0; steps && t < Turns; ++t)
        turns.push_back(t * 360.0 / Turns);
    QPolygonF all;
    for (const QPolygonF &p : polygons)
        all += p;
    const QPolygonF hull = ConvexHull(all);
    std::vector<std::pair<double, double>> sides; // length, direction
    for (qsizetype k = 0; k < hull.size(); ++k) {
        const QLineF side(hull[k], hull[(k + 1) % hull.size()]);
        sides.push_back({side.length(), side.angle()});
    }
    std::sort(sides.begin(), sides.end(), std::greater<>());
    for (std::size_t k = 0; k < sides.size() && k < 3; ++k) {
        for (int quarter = 0; quarter < 4; ++quarter)
            turns.push_back(std::fmod(sides[k].second + 90.0 * quarter, 360.0));
    }
    return turns;
}

// The cells taken on one page.
class Sheet
{
public:
    Sheet(int columns, int rows)
        : m_columns(columns + 2 * Pad), m_free(columns * rows),
          m_taken(std::size_t(rows + 2 * Pad) * m_columns, 0),
          m_run(std::size_t(rows + 2 * Pad) * m_columns),
          m_nextFree(std::size_t(rows + 2 * Pad) * m_columns),
          m_longest(std::size_t(rows + 2 * Pad)), m_reach(std::size_t(rows + 2 * Pad), 0)
    {
        for (int row = 0; row < rows + 2 * Pad; ++row)
            sum(row);
        m_longestAll = *std::max_element(m_longest.begin(), m_longest.end());
    }
    // Whether the piece fits with its top left corner in cell (x, y); if not, *next is the
    // first column worth trying after x in that row. *hint is the span that failed last: tried
    // first, as the same span tends to fail at the next place too.
    bool free(const Mask &m, int x, int y, int *next, std::size_t *hint) const
    {
        if (*hint < m.spans.size() && !fits(m.spans[*hint], x, y, next))
            return false;
        for (std::size_t k = 0; k < m.spans.size(); ++k) {
            if (k != *hint && !fits(m.spans[k], x, y, next)) {
                *hint = k;
                return false;
            }
        }
        return true;
    }
    // Whether the longest spans of the piece find free runs as long in their rows when its top
    // is in row y: a quick no for most rows of a full page.
    bool rowsMayFit(const Mask &m, int y) const
    {
        for (std::size_t k : m.widest) {
            const Span &s = m.spans[k];
            if (m_longest[std::size_t(y + s.row + Pad)] < s.last - s.first + 1)
                return false;
        }
        return true;
    }
    int freeCells() const { return m_free; }
    int longestRun() const { return m_longestAll; }
    bool isEmptyPage() const { return !m_used; }
    double refused = 1e300;       // area of the smallest piece that found no room here
    double right = 0, bottom = 0; // of everything on the page
    // The sum over the rows of how far right the cells taken reach, were the piece placed
    // with its top left corner in cell (x, y).
    double reachAfter(const Mask &m, int x, int y) const
    {
        long long more = 0;
        for (const Span &s : m.spans) {
            const std::size_t row = std::size_t(y + s.row + Pad);
            more += std::max(0, x + s.last + 1 - m_reach[row]);
        }
        return double(m_reachSum + more);
    }
    void take(const Mask &m, int x, int y)
    {
        m_used = true;
        for (const Span &s : m.spans) {
            int &reach = m_reach[std::size_t(y + s.row + Pad)];
            if (x + s.last + 1 > reach) {
                m_reachSum += x + s.last + 1 - reach;
                reach = x + s.last + 1;
            }
        }
        int lastRow = -1;
        for (const Span &s : m.spans) {
            const int row = y + s.row + Pad;
            const auto from = m_taken.begin() + std::ptrdiff_t(row) * m_columns + x + s.first + Pad;
            m_free -= int(std::count(from, from + (s.last - s.first + 1), 0));
            std::fill_n(from, s.last - s.first + 1, 1);
            if (row != lastRow && lastRow >= 0)
                sum(lastRow);
            lastRow = row;
        }
        if (lastRow >= 0)
            sum(lastRow);
        m_longestAll = *std::max_element(m_longest.begin(), m_longest.end());
    }

private:
    bool fits(const Span &s, int x, int y, int *next) const
    {
        const std::size_t base = std::size_t(y + s.row + Pad) * m_columns;
        const int first = x + s.first + Pad;
        const int length = s.last - s.first + 1;
        if (m_run[base + std::size_t(first)] >= length)
            return true;
        // The first place in this row where the span has room.
        int c = first;
        while (c < m_columns) {
            c = m_nextFree[base + std::size_t(c)];
            if (c >= m_columns || m_run[base + std::size_t(c)] >= length)
                break;
            c += m_run[base + std::size_t(c)];
        }
        *next = x + (c - first);
        return false;
    }

    // Per cell the free cells from it on and the first free cell at or after it, so that a span
    // is tested at once and a search skips whole runs.
    void sum(int row)
    {
        const std::size_t base = std::size_t(row) * m_columns;
        int run = 0;
        int nextFree = m_columns;
        int longest = 0;
        for (int c = m_columns - 1; c >= 0; --c) {
            if (m_taken[base + std::size_t(c)]) {
                run = 0;
            } else {
                ++run;
                nextFree = c;
            }
            m_run[base + std::size_t(c)] = run;
            m_nextFree[base + std::size_t(c)] = nextFree;
            longest = std::max(longest, run);
        }
        m_longest[std::size_t(row)] = longest;
    }

    int m_columns;
    int m_free;
    bool m_used = false;
    std::vector<char> m_taken;
    std::vector<int> m_run;
    std::vector<int> m_nextFree;
    std::vector<int> m_longest; // per row, its longest free run
    int m_longestAll = 0;
    std::vector<int> m_reach; // per row, one past its rightmost taken cell
    long long m_reachSum = 0;
};

} // namespace

std::vector<PiecePlacement> PackPieces(const std::vector<std::vector<QPolygonF>> &pieces,
                                       double width, double height, double gap, double cell,
                                       PackRule rule)
{
    const int columns = int(std::floor(width / cell));
    const int rows = int(std::floor(height / cell));
    std::vector<double> area(pieces.size(), 0.0);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (const QPolygonF &p : pieces[i])
            area[i] += Area(p);
    }
    std::vector<int> order(pieces.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return area[a] > area[b]; });

    std::vector<PiecePlacement> placements(pieces.size());
    std::vector<Sheet> sheets;
    for (int i : order) {
        std::vector<Mask> masks;
        for (double degrees : turnsOf(pieces[i], rule != PackRule::Leftmost)) {
            Mask m = maskOf(pieces[i], degrees, gap / 2, cell);
            if (m.width <= width && m.height <= height)
                masks.push_back(std::move(m));
        }
        // The flattest turns first: the first place they find is low, and it rules out the
        // rows below it for the others.
        std::stable_sort(masks.begin(), masks.end(),
                         [](const Mask &a, const Mask &b) { return a.height < b.height; });
        bool placed = false;
        for (std::size_t page = 0; !placed; ++page) {
            if (page == sheets.size())
                sheets.emplace_back(columns, rows);
            // A page that had no room for a piece has none for one as large: the pieces come
            // largest first, and many are alike.
            if (area[i] >= sheets[page].refused - 1e-9)
                continue;
            // Per turn the first place from the top; among them the best by rule, found
            // without looking below rows that cannot beat it.
            double bestScore = 1e300, bestBottom = 1e300;
            int bestX = 0, bestY = 0;
            const Mask *best = nullptr;
            const Sheet &sheet = sheets[page];
            for (const Mask &m : masks) {
                if (sheet.freeCells() < m.cells)
                    break;
                if (!m.widest.empty() &&
                    sheet.longestRun() < m.spans[m.widest[0]].last - m.spans[m.widest[0]].first + 1)
                    continue;
                const int maxX = int(std::floor((width - m.width) / cell));
                const int maxY = int(std::floor((height - m.height) / cell));
                bool found = false;
                std::size_t hint = 0;
                // Leftmost: in every row the first place, scored by how far the right side of
                // everything on the page reaches, summed over the rows, so that a wedge stands
                // head to tail against the last one rather than beside it.
                if (rule == PackRule::Leftmost) {
                    for (int y = 0; y <= maxY; ++y) {
                        if (!sheet.rowsMayFit(m, y))
                            continue;
                        const double bottom = y * cell + m.height;
                        for (int x = 0, next = 0; x <= maxX; x = std::max(x + 1, next)) {
                            if (sheet.free(m, x, y, &next, &hint)) {
                                const double score = sheet.reachAfter(m, x, y);
                                if (score < bestScore ||
                                    (score == bestScore && bottom < bestBottom)) {
                                    bestScore = score;
                                    bestBottom = bottom;
                                    bestX = x;
                                    bestY = y;
                                    best = &m;
                                }
                                break;
                            }
                        }
                    }
                    continue;
                }
                for (int y = 0; y <= maxY && !found; ++y) {
                    const double bottom = y * cell + m.height;
                    const double lowest =
                        rule == PackRule::Lowest
                            ? bottom
                            : std::max(bottom, sheet.bottom) * std::max(m.width, sheet.right);
                    if (lowest > bestScore || (lowest == bestScore && bottom >= bestBottom))
                        break;
                    if (!sheet.rowsMayFit(m, y))
                        continue;
                    for (int x = 0, next = 0; x <= maxX; x = std::max(x + 1, next)) {
                        if (sheet.free(m, x, y, &next, &hint)) {
                            const double score =
                                rule == PackRule::Lowest
                                    ? bottom
                                    : std::max(bottom, sheet.bottom) *
                                          std::max(x * cell + m.width, sheet.right);
                            if (score < bestScore || (score == bestScore && bottom < bestBottom)) {
                                bestScore = score;
                                bestBottom = bottom;
                                bestX = x;
                                bestY = y;
                                best = &m;
                            }
                            found = true;
                            break;
                        }
                    }
                }
            }
            if (best) {
                sheets[page].take(*best, bestX, bestY);
                sheets[page].right = std::max(sheets[page].right, bestX * cell + best->width);
                sheets[page].bottom = std::max(sheets[page].bottom, bestBottom);
                placements[i] = {int(page), best->transform * QTransform::fromTranslate(
                                                                  bestX * cell, bestY * cell)};
                placed = true;
            } else if (sheets[page].isEmptyPage()) {
                placements[i].page = -1;
                break;
            } else {
                sheets[page].refused = area[i];
            }
        }
    }
    return placements;
}
