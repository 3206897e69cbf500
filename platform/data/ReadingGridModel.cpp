/*
 * Presents a TReadingTable to a Qt view, with one column per TColumn and the rows the table held
 * when last announced. Resets from the table rebuild the model at once. Appended rows only start
 * the zero-interval single-shot timer, so Flush announces a whole batch with one beginInsertRows
 * once the event loop runs. A current row beyond the announced ones waits in FPendingCurrent until
 * Flush has shown it, and only then do the header indicator and CurrentRowChanged follow.
 */
#include "ReadingGridModel.h"

#include "FloatText.h"
#include "ReadingTable.h"

#include <utility>

TReadingGridModel::TReadingGridModel(QObject *parent) : QAbstractTableModel(parent)
{
    FFlushTimer.setSingleShot(true);
    FFlushTimer.setInterval(0);
    // A zero interval makes Flush run on the next pass of the event loop, after the appends made
    // so far.
    connect(&FFlushTimer, &QTimer::timeout, this, &TReadingGridModel::Flush);
}

void TReadingGridModel::SetDataSet(TReadingTable *table)
{
    // Every connection from the old table is cut, so its later signals no longer reach this model.
    if (FTable)
        disconnect(FTable, nullptr, this, nullptr);
    FTable = table;
    if (FTable) {
        connect(FTable, &TReadingTable::DataReset, this, &TReadingGridModel::TableReset);
        connect(FTable, &TReadingTable::RowsAppended, this, &TReadingGridModel::TableRowsAppended);
        connect(FTable, &TReadingTable::CurrentRowChanged, this, &TReadingGridModel::TableCurrentChanged);
        // Drops the table when it is destroyed, so that no pointer to it is kept.
        connect(FTable, &QObject::destroyed, this, [this] { SetDataSet(nullptr); });
    }
    TableReset();
}

void TReadingGridModel::SetColumns(const QList<TColumn> &columns)
{
    beginResetModel();
    FColumns = columns;
    endResetModel();
}

void TReadingGridModel::SetColumnTitle(int column, const QString &title)
{
    if (column < 0 || column >= FColumns.size())
        return;
    FColumns[column].Title = title;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void TReadingGridModel::SetColumnWidth(int column, int width)
{
    if (column >= 0 && column < FColumns.size())
        FColumns[column].Width = width;
}

void TReadingGridModel::TableReset()
{
    // A reset takes the table's full count, so a pending batch has nothing left to announce.
    FFlushTimer.stop();
    beginResetModel();
    FShownRows = FTable ? FTable->RecordCount() : 0;
    FPendingCurrent = -1;
    // The indicator is cleared without a header signal; endResetModel makes the view read every
    // header again.
    FIndicatorRow = -1;
    endResetModel();
}

void TReadingGridModel::TableRowsAppended()
{
    if (!FFlushTimer.isActive())
        FFlushTimer.start();
}

void TReadingGridModel::TableCurrentChanged(int row)
{
    // The view does not have this row yet, so a row mark on it now would point past the rows it
    // knows.
    if (row >= FShownRows) {
        // Told once the row is announced.
        FPendingCurrent = row;
        TableRowsAppended();
        return;
    }
    FPendingCurrent = -1;
    ShowCurrent(row);
}

void TReadingGridModel::ShowCurrent(int row)
{
    const int old = std::exchange(FIndicatorRow, row);
    // The old mark is repainted only while that row is still among those announced.
    if (old >= 0 && old < FShownRows)
        Q_EMIT headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    Q_EMIT CurrentRowChanged(row);
}

void TReadingGridModel::Flush()
{
    FFlushTimer.stop();
    const int count = FTable ? FTable->RecordCount() : 0;
    // Rows from FShownRows up to count - 1 are new: with 100 shown and 130 held, rows 100 to 129
    // are inserted.
    if (count > FShownRows) {
        beginInsertRows(QModelIndex(), FShownRows, count - 1);
        FShownRows = count;
        endInsertRows();
    }
    if (FPendingCurrent >= 0 && FPendingCurrent < FShownRows)
        ShowCurrent(std::exchange(FPendingCurrent, -1));
}

int TReadingGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : FShownRows;
}

int TReadingGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QString TReadingGridModel::CellText(int row, int column) const
{
    // While the table's controls are disabled it may hold fewer rows than
    // the grid was last told of.
    if (!FTable || row < 0 || row >= FTable->RecordCount() || column < 0 || column >= FColumns.size())
        return QString();
    const int field = FColumns[column].Field;
    switch (field) {
    case ReadingFields::RecNo:
        return QString::number(FTable->RecNo(row));
    case ReadingFields::MeaValue:
        return FloatText::FormatGeneral(FTable->MeaValue(row),
                                        FDecimalSeparator ? FDecimalSeparator() : u'.');
    case ReadingFields::DataGroupIndex:
        return QString::number(FTable->DataGroupIndex(row));
    default:
        return FTable->Text(row, field).toString();
    }
}

QVariant TReadingGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return CellText(index.row(), index.column());
    case Qt::BackgroundRole: {
        if (!FOnDrawColumnCell || !FTable || index.row() >= FTable->RecordCount())
            return QVariant();
        QBrush brush;
        // The draw state is always passed as 0, and a brush left as NoBrush gives the view's
        // default background.
        FOnDrawColumnCell(index.row(), 0, brush);
        return brush.style() == Qt::NoBrush ? QVariant() : QVariant(brush);
    }
    case Qt::TextAlignmentRole: {
        const int field = FColumns[index.column()].Field;
        const bool number = field == ReadingFields::RecNo || field == ReadingFields::MeaValue ||
                            field == ReadingFields::DataGroupIndex;
        return number ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant TReadingGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole && section >= 0 && section < FColumns.size())
            return FColumns[section].Title;
        return QVariant();
    }
    // The row indicator marks the current row.
    if (role == Qt::DisplayRole && section == FIndicatorRow)
        return QStringLiteral("\u25B8");
    // An empty string rather than nothing keeps the other row headers blank instead of numbered.
    return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
}
