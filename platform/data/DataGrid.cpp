#include "DataGrid.h"

#include "ReadingGridModel.h"
#include "ReadingTable.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QShortcut>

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

    QHeaderView *rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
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
    connect(source, &TReadingGridModel::CurrentRowChanged, this, &TDBGrid::FollowCurrentRow);
    ApplyColumnWidths();
}

void TDBGrid::ApplyColumnWidths()
{
    const QList<TReadingGridModel::TColumn> columns = FSource->Columns();
    for (int i = 0; i < columns.size(); ++i)
        horizontalHeader()->resizeSection(i, columns[i].Width);
}

void TDBGrid::FollowCurrentRow(int row)
{
    if (row < 0 || row >= model()->rowCount())
        return;
    const int column = qMax(0, currentIndex().column());
    const QModelIndex index = model()->index(row, column);
    if (currentIndex() == index)
        return;
    FFollowing = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FFollowing = false;
    scrollTo(index);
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
    const int start = qMax(0, currentIndex().row());
    for (int step = 1; step <= rows; ++step) {
        const int row = (start + step) % rows;
        for (int column = 0; column < columns; ++column) {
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
