/*
 * Shows a reading model in a table view and keeps the grid and the model's dataset on one current
 * row. CurrentRowChanged moves the grid, and FFollowing keeps that move from being written back. A
 * row the user picks reaches the dataset through currentChanged. Appended rows are gathered in
 * rowsInserted so that doItemsLayout repaints only them, while resets, removals and column changes
 * ask for a whole layout. Column widths go from the model to the header on each reset, and back to
 * the model as the user drags them.
 */
#include "DataGrid.h"

#include "ReadingGridModel.h"
#include "ReadingTable.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QPainter>
#include <QShortcut>
#include <QStyledItemDelegate>

#include <utility>

namespace {

// Paints a cell as the grid needs it and no more: background, text, nothing
// to edit or check. The style's general item painting asks the model for a
// dozen roles per cell, which made repainting a screen of rows cost more
// than everything else a live reading does.
class TGridCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Fills the cell with the highlight when it is selected, otherwise with the model's background
    // if it gives one. It then draws the text on one line, cut with an ellipsis when the text is
    // wider than the cell less 3 pixels on each side.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group =
                option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (selected) {
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        } else {
            const QVariant background = index.data(Qt::BackgroundRole);
            if (background.isValid())
                painter->fillRect(option.rect, background.value<QBrush>());
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        // A text drawn at a point skips the line breaking that a text drawn
        // into a rectangle goes through.
        const QFontMetrics &metrics = option.fontMetrics;
        const QRect textRect = option.rect.adjusted(kPadding, 0, -kPadding, 0);
        QString shown = text;
        int width = metrics.horizontalAdvance(shown);
        if (width > textRect.width()) {
            shown = metrics.elidedText(text, Qt::ElideRight, textRect.width());
            width = metrics.horizontalAdvance(shown);
        }
        const int alignment = index.data(Qt::TextAlignmentRole).toInt();
        // Right-aligned text ends at the padded right edge: a cell from x 0 to 99 has a text area
        // from 3 to 96, so a text 40 wide starts at 57. Any other alignment starts at the left
        // edge.
        const int x = alignment & Qt::AlignRight ? textRect.right() + 1 - width : textRect.left();
        const int y = textRect.top() + (textRect.height() - metrics.height()) / 2 + metrics.ascent();
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        painter->save();
        // The clip is limited to this cell, and the painter is restored so that the clip does not
        // carry over to the next cell painted.
        painter->setClipRect(option.rect, Qt::IntersectClip);
        painter->drawText(QPoint(x, y), shown);
        painter->restore();
    }

private:
    static constexpr int kPadding = 3;
};

} // namespace

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setShowGrid(true);
    setAlternatingRowColors(false);
    setTabKeyNavigation(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new TGridCellDelegate(this));

    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is one line of the font plus 6 pixels, and the height is fixed, so a row's position
    // follows from its number alone.
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setMinimumSectionSize(1);
    rows->setFixedWidth(12);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setHighlightSections(false);
    rows->setSectionsClickable(false);

    QHeaderView *columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionsMovable(true);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);
    // A width the user drags is stored in the model, and ApplyColumnWidths gives it back after
    // each reset.
    connect(columns, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (FSource)
            FSource->SetColumnWidth(column, width);
    });

    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, &TDBGrid::ShowFindDialog);
}

void TDBGrid::SetDataSource(TReadingGridModel *source)
{
    if (FSource)
        disconnect(FSource, nullptr, this, nullptr);
    FSource = source;
    setModel(source);
    if (!source)
        return;
    connect(source, &QAbstractItemModel::modelReset, this, &TDBGrid::ApplyColumnWidths);
    const auto wholeLayout = [this] {
        FWholeLayoutDue = true;
    };
    // This is connected after ApplyColumnWidths, so a reset first resizes the columns and then
    // asks for a whole layout.
    connect(source, &QAbstractItemModel::modelReset, this, wholeLayout);
    connect(source, &QAbstractItemModel::layoutChanged, this, wholeLayout);
    connect(source, &QAbstractItemModel::rowsRemoved, this, wholeLayout);
    connect(source, &QAbstractItemModel::columnsInserted, this, wholeLayout);
    connect(source, &QAbstractItemModel::columnsRemoved, this, wholeLayout);
    connect(source, &TReadingGridModel::CurrentRowChanged, this, &TDBGrid::FollowCurrentRow);
    ApplyColumnWidths();
}

void TDBGrid::ApplyColumnWidths()
{
    // Needs a source. Each header section, by its logical index, gets the width the model keeps
    // for that column.
    const QList<TReadingGridModel::TColumn> columns = FSource->Columns();
    for (int i = 0; i < columns.size(); ++i)
        horizontalHeader()->resizeSection(i, columns[i].Width);
}

void TDBGrid::FollowCurrentRow(int row)
{
    // A row the grid does not have yet is ignored. The current cell's column is kept, or the first
    // column when there is no current cell.
    if (row < 0 || row >= model()->rowCount())
        return;
    const int column = qMax(0, currentIndex().column());
    const QModelIndex index = model()->index(row, column);
    if (currentIndex() == index)
        return;
    // FFollowing tells currentChanged that this move came from the table, so it is not sent back
    // to it.
    FFollowing = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FFollowing = false;
    scrollTo(index);
}

void TDBGrid::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    // Only rows added at the end of a top-level model can be painted alone; an insert anywhere
    // else shifts the rows below it. Several appends before one layout keep the lowest first row.
    if (parent.isValid() || end != model()->rowCount() - 1)
        FWholeLayoutDue = true;
    else if (FAppendedFrom < 0 || start < FAppendedFrom)
        FAppendedFrom = start;
}

void TDBGrid::doItemsLayout()
{
    const int appendedFrom = std::exchange(FAppendedFrom, -1);
    if (std::exchange(FWholeLayoutDue, false) || appendedFrom < 0) {
        QTableView::doItemsLayout();
        return;
    }
    // The rows above the new ones stay where they are; scrolling to the new
    // current row moves the picture on screen instead of painting it again.
    updateGeometries();
    // This is the new rows' top in the viewport, held at 0 when it lies above the view. When it
    // lies below the view, nothing on screen changed and nothing is repainted.
    const int top = qMax(0, rowViewportPosition(appendedFrom));
    if (rowViewportPosition(appendedFrom) < viewport()->height())
        viewport()->update(0, top, viewport()->width(), viewport()->height() - top);
}

void TDBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // A row the user picks becomes the table's current row.
    if (!FFollowing && FSource && FSource->DataSet() && current.isValid() && current.row() != previous.row())
        FSource->DataSet()->SetCurrentRow(current.row());
}

bool TDBGrid::FindText(const QString &text)
{
    if (!FSource || text.isEmpty())
        return false;
    const int rows = FSource->rowCount();
    const int columns = FSource->columnCount();
    // The search starts on the row after the current one and ends on the current one: with 5 rows
    // and row 3 current it reads rows 4, 0, 1, 2, 3. With no rows the loop does not run.
    const int start = qMax(0, currentIndex().row());
    for (int step = 1; step <= rows; ++step) {
        const int row = (start + step) % rows;
        for (int column = 0; column < columns; ++column) {
            // The first matching cell, in model column order, becomes current and its whole row is
            // selected.
            if (FSource->CellText(row, column).contains(text, Qt::CaseInsensitive)) {
                const QModelIndex index = FSource->index(row, column);
                selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
                scrollTo(index);
                return true;
            }
        }
    }
    return false;
}

void TDBGrid::ShowFindDialog()
{
    bool accepted = false;
    const QString text = QInputDialog::getText(this, tr("Find"), tr("Text to find:"), QLineEdit::Normal,
                                               QString(), &accepted);
    if (accepted)
        FindText(text);
}
