// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/propertieswindow.h"

#include "catalogue/offeredsolids.h"
#include "common/error.h"
#include "measure/propertiestable.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Cells as plain text in one line: the style's item painting lays out and elides every cell
// again, which the table, changing with each frame of a deformation, cannot afford.
class PlainCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the text is drawn: no background, selection or focus mark and no ellipsis. A text wider
    // than its cell is cut off at the cell's edge.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // fill() sets an alignment on the number columns only; for the others the role is unset
        // and the text goes to the left.
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const int flags =
            alignment.isValid() ? alignment.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
        // The inherited sizeHint() still lets the style measure the cells, with this same margin
        // on both sides, so a column fitted to its contents has room for the text drawn here.
        const int margin = option.widget
                               ? option.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin,
                                                                     nullptr, option.widget) +
                                     1
                               : 4;
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(margin, 0, -margin, 0), flags,
                          index.data(Qt::DisplayRole).toString());
    }
};

} // namespace

// Both line lists are kept by reference and read again for each new solid, so they must outlive
// the window.
PropertiesWindow::PropertiesWindow(const LineList &vertexLines, const LineList &faceLines,
                                   QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window), m_vertexLines(vertexLines), m_faceLines(faceLines),
      m_title(new QLabel(this)), m_table(new QTableWidget(this)),
      m_copy(new QPushButton(QStringLiteral("Kopieren"), this))
{
    setObjectName(QStringLiteral("KantoraProperties"));
    setWindowTitle(QStringLiteral("Eigenschaften"));
    const QStringList captions = PropertyColumnCaptions();
    m_table->setColumnCount(int(captions.size()));
    m_table->setHorizontalHeaderLabels(captions);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setWordWrap(false);
    // The table does not take ownership of a delegate; as its child, the delegate is deleted with
    // it.
    m_table->setItemDelegate(new PlainCellDelegate(m_table));
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_title, 1);
    buttons->addWidget(m_copy);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_table);
    m_copy->setShortcut(QKeySequence::Copy);
    connect(m_copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(tabSeparated()); });
    resize(760, 640);
}

PropertiesWindow::~PropertiesWindow() = default;

void PropertiesWindow::follow(int solidId, int percent)
{
    // m_percent starts at INT_MIN, so the first real height gets past this test.
    if (solidId == m_id && percent == m_percent)
        return;
    // Cleared before the attempt: if measuring throws, m_measure stays null, which fill() and
    // tabSeparated() take as the sign to show m_failure instead of numbers.
    if (solidId != m_id) {
        m_measure.reset();
        m_failure.clear();
        try {
            m_measure = std::make_unique<SolidMeasure>(m_vertexLines, m_faceLines, solidId);
        } catch (const KantoraError &error) {
            m_failure = error.message();
        }
    }
    // Stored after a failure too, so that a solid that cannot be measured is not tried again with
    // each frame. fill() reads both.
    m_id = solidId;
    m_percent = percent;
    if (m_measure)
        m_properties = m_measure->properties(percent);
    fill();
}

void PropertiesWindow::fill()
{
    if (!m_measure) {
        m_title->setText(m_failure);
        // This also makes the next successful fill refit the columns, even for the solid last
        // shown, since the row count then differs from 0.
        m_table->setRowCount(0);
        return;
    }
    QLocale german(QLocale::German, QLocale::Germany);
    m_title->setText(QStringLiteral("%1 (Körper %2), Pyramiden %3 %")
                         .arg(OfferedSolidName(m_id))
                         .arg(m_id)
                         .arg(german.toString(m_percent)));
    const QList<PropertyRow> rows = PropertyRows(m_properties);
    // Widths follow the texts when the rows change, not with every height.
    const bool resize = m_table->rowCount() != int(rows.size()) || m_shownId != m_id;
    m_shownId = m_id;
    // Only after resize is decided, as the counts are equal from here on. Rows that remain keep
    // their items; added ones have none yet.
    m_table->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const QStringList cells = PropertyCells(m_properties, rows[r]);
        for (int c = 0; c < int(cells.size()); ++c) {
            QTableWidgetItem *item = m_table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                // Numbers to the right, as they line up by their decimal comma.
                if (c == 2 || c == 3 || c == 5)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_table->setItem(r, c, item);
            }
            // An unchanged text repaints nothing.
            if (item->text() != cells[c])
                item->setText(cells[c]);
        }
    }
    // Last, because the widths are measured from the texts just set.
    if (resize)
        m_table->resizeColumnsToContents();
}

// Built from the measured properties, not from the table's cells; without a measure it is the
// failure text as a single line.
QString PropertiesWindow::tabSeparated() const
{
    if (!m_measure)
        return m_failure + QLatin1Char('\n');
    return PropertiesTabSeparated(m_properties, OfferedSolidName(m_id));
}

void PropertiesWindow::placeBeside(const QWidget *mainWindow)
{
    const QRect main = mainWindow->frameGeometry();
    const QScreen *screen = mainWindow->screen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    constexpr int Gap = 8;
    constexpr int Narrowest = 360;
    // QRect::right() is the last pixel inside. On a screen 0..1919 with the main window at
    // 300..1499, 412 pixels are free on the right and 292 on the left: a width of 760 shrinks to
    // 412 and x becomes 1508, ending exactly at the screen's edge.
    const int right = room.right() - main.right() - Gap;
    const int left = main.left() - room.left() - Gap;
    // Where neither side has room, the wider one, narrowed to fit; the window stays off the
    // drawing area, which a cover would make repaint.
    if (width() > right && width() > left)
        resize(std::max(Narrowest, std::max(right, left)), height());
    const bool onTheRight = width() <= right || right >= left;
    int x = onTheRight ? main.right() + 1 + Gap : main.left() - Gap - width();
    // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
    // allow; a window larger than the screen then starts at the left edge, and likewise at the
    // top. With a maximised main window this pulls the window back over it.
    x = std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - width()));
    const int y =
        std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - height()));
    move(x, y);
}
