#pragma once

#include <QTableView>

class TReadingGridModel;

// The grid over a reading table: one line per row at a fixed height (it
// never sizes rows to their contents, so a million rows scroll as easily as
// ten), titles, a row indicator, resizable and movable columns, the whole
// current row highlighted, no editing. The grid and the table share the
// current row. Ctrl+F finds a text.
class TDBGrid : public QTableView
{
    Q_OBJECT

public:
    explicit TDBGrid(QWidget *parent = nullptr);

    TReadingGridModel *DataSource() const { return FSource; }
    void SetDataSource(TReadingGridModel *source);

    // Moves to the next row from the current one (wrapping round) that shows
    // the text in one of its cells, ignoring letter case; false when none does.
    bool FindText(const QString &text);

    // Lays the grid out anew; after rows were only appended it keeps what is
    // on screen and repaints just the new rows, so a live reading a second
    // does not repaint the whole grid.
    void doItemsLayout() override;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    void ApplyColumnWidths();
    void FollowCurrentRow(int row);
    void ShowFindDialog();

    TReadingGridModel *FSource = nullptr;
    bool FFollowing = false;
    // The first row appended since the last layout, -1 for none; a change
    // other than appending asks for a whole layout.
    int FAppendedFrom = -1;
    bool FWholeLayoutDue = false;
};
