#pragma once

#include <QAbstractTableModel>
#include <QBrush>
#include <QList>
#include <QTimer>

#include <functional>

class TReadingTable;

// The data source between the reading table and its grid: one grid column per
// listed field, rows as the table holds them. Rows appended while the grid
// follows the table are announced in batches, once control returns to the
// event loop (or at Flush); while the table's controls are disabled nothing
// is announced, and the grid reads everything anew once when they are
// enabled again.
class TReadingGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct TColumn
    {
        int Field = 0;
        QString Title;
        int Width = 64;
    };

    // Called for each data cell the grid paints, with the cell's row and draw
    // state; it may set the cell's background brush.
    using TDrawCellHandler = std::function<void(int row, int state, QBrush &brush)>;

    explicit TReadingGridModel(QObject *parent = nullptr);

    TReadingTable *DataSet() const { return FTable; }
    void SetDataSet(TReadingTable *table);

    const QList<TColumn> &Columns() const { return FColumns; }
    void SetColumns(const QList<TColumn> &columns);
    void SetColumnTitle(int column, const QString &title);
    void SetColumnWidth(int column, int width);

    // The decimal separator of the measured values shown, as the function
    // tells it whenever a value is shown; '.' when none is set.
    void SetDecimalSeparator(QChar (*separator)()) { FDecimalSeparator = separator; }
    void SetOnDrawColumnCell(TDrawCellHandler handler) { FOnDrawColumnCell = std::move(handler); }

    // Announces the rows appended so far now.
    void Flush();
    // The text a cell shows.
    QString CellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The table's current row, once the grid knows the row.
    void CurrentRowChanged(int row);

private:
    void TableReset();
    void TableRowsAppended();
    void TableCurrentChanged(int row);
    void ShowCurrent(int row);

    TReadingTable *FTable = nullptr;
    QList<TColumn> FColumns;
    int FShownRows = 0;
    int FPendingCurrent = -1;
    int FIndicatorRow = -1;
    QChar (*FDecimalSeparator)() = nullptr;
    TDrawCellHandler FOnDrawColumnCell;
    QTimer FFlushTimer;
};
