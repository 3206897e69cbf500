/*
 * Tests TReadingGridModel, which shows a TReadingTable's rows as Qt model rows, and the TDBGrid
 * view bound to it. Rows appended to the table reach the model later, as one batch, when the event
 * loop runs or Flush is called. Detaching the table's controls holds these back, and reattaching
 * resets the model once. The fixture attaches the model to a created table with three columns; the
 * tests cover cell formatting, a background callback, cursor sync between grid and table, and
 * whether the screen matches a full repaint while rows stream in.
 */
#include "DataGrid.h"
#include "EventLoop.h"
#include "ReadingGridModel.h"
#include "ReadingTable.h"

#include <QHeaderView>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

class GridModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        table.CreateDataSet();
        // Each column is a field, its header title and a width in pixels; the grid test below
        // reads the width 66 back as the size of header section 1.
        model.SetColumns({{ReadingFields::RecNo, QStringLiteral("RecNo"), 59},
                          {ReadingFields::MeaValue, QStringLiteral("MeaValue"), 66},
                          {ReadingFields::Unit, QStringLiteral("Unit"), 37}});
        model.SetDataSet(&table);
    }

    void Append(double value, int group = 0)
    {
        TReadingValues values;
        // RecNo runs 1, 2, 3..., so row r holds RecNo r + 1, which is why Locate(5) below lands on
        // row 4.
        values.RecNo = table.RecordCount() + 1;
        values.MeaValue = value;
        values.DataGroupIndex = group;
        values.Texts[0] = unit;
        table.Append(values);
    }

    // Read at each Append, so changing it affects only rows appended afterwards.
    QString unit = QStringLiteral("m/s");
    TReadingTable table;
    TReadingGridModel model;
};

TEST_F(GridModel, RowsAppendedAreAnnouncedInOneBatch)
{
    QList<QPair<int, int>> inserted;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&inserted](const QModelIndex &, int first, int last) {
                         inserted.append({first, last});
                     });
    for (int i = 0; i < 100; ++i)
        Append(i);
    // No row is visible yet: the appends stay queued until the event loop runs.
    EXPECT_EQ(model.rowCount(), 0);
    ASSERT_TRUE(WaitFor([&] { return model.rowCount() == 100; }));
    // All 100 appends arrive as a single insertion of rows 0 to 99, not as 100 separate ones.
    EXPECT_EQ(inserted, (QList<QPair<int, int>>{{0, 99}}));
}

TEST_F(GridModel, DetachedTableIsReadAnewOnceWhenAttached)
{
    Append(1);
    // Flush delivers the pending row at once, so the model holds one row here and has nothing
    // queued.
    model.Flush();
    int reset = 0;
    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&reset] { ++reset; });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&inserted] { ++inserted; });
    table.DisableControls();
    for (int i = 0; i < 1000; ++i)
        Append(i);
    // Even with events processed, a detached table reports nothing and the model stays at one row.
    QCoreApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 1);
    table.EnableControls();
    // Reattaching rereads the table with one reset instead of announcing the 1000 rows as
    // insertions.
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(model.rowCount(), 1001);
}

TEST_F(GridModel, CellsShowTheirFieldsAndTheHandlersBackground)
{
    Append(2.35, 1);
    Append(1e-6, 2);
    model.Flush();
    // Cells formatted after this use a comma, so 2.35 reads "2,35"; 1e-6 is shown in exponent form
    // as "1E-6".
    model.SetDecimalSeparator([] { return QChar(u','); });
    EXPECT_EQ(model.CellText(0, 0), QStringLiteral("1"));
    EXPECT_EQ(model.CellText(0, 1), QStringLiteral("2,35"));
    EXPECT_EQ(model.CellText(1, 1), QStringLiteral("1E-6"));
    EXPECT_EQ(model.CellText(0, 2), QStringLiteral("m/s"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("MeaValue"));

    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    model.SetOnDrawColumnCell([this](int row, int, QBrush &brush) {
        if (table.DataGroupIndex(row) == 2)
            brush = QBrush(Qt::yellow);
    });
    // The handler sets a brush only for group 2, so row 0 (group 1) still has no background.
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    // Row 1 is group 2, and the handler ignores the column, so column 2 is yellow as well.
    EXPECT_EQ(model.data(model.index(1, 2), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
}

TEST_F(GridModel, GridFollowsTheTablesCurrentRowAndTheTableTheGrids)
{
    TDBGrid grid;
    grid.resize(400, 300);
    grid.SetDataSource(&model);
    for (int i = 0; i < 50; ++i)
        Append(i);
    model.Flush();
    // The grid's current row follows the table's, which moves to each appended row and ends on row
    // 49.
    EXPECT_EQ(grid.currentIndex().row(), 49);
    EXPECT_EQ(model.headerData(49, Qt::Vertical).toString(), QStringLiteral("\u25B8"));
    grid.setCurrentIndex(model.index(10, 1));
    // Setting the grid's current index moves the table's cursor to the same row.
    EXPECT_EQ(table.CurrentRow(), 10);
    table.Locate(5);
    EXPECT_EQ(grid.currentIndex().row(), 4);
    EXPECT_EQ(grid.horizontalHeader()->sectionSize(1), 66);

    unit = QStringLiteral("ft/m");
    Append(7);
    model.Flush();
    grid.setCurrentIndex(model.index(0, 0));
    // The search starts at row 0 and ignores case, so "FT/M" matches row 50, the only row with
    // "ft/m".
    EXPECT_TRUE(grid.FindText(QStringLiteral("FT/M")));
    EXPECT_EQ(grid.currentIndex().row(), 50);
    EXPECT_FALSE(grid.FindText(QStringLiteral("knots")));
}

// Appending paints only the new rows and moves the rest on screen; what the
// screen shows afterwards must be what a full paint of the grid shows, also
// when rows come in several at a time, change group, or arrive while the
// user looks at the first rows.
struct TAppendCase
{
    const char *Name;
    // Rows appended between two Flush calls.
    int Batch;
    // Whether the view is scrolled to the top once 20 rows are in.
    bool ScrolledToTop;
};

// Lets gtest print a case by its name.
void PrintTo(const TAppendCase &appendCase, std::ostream *out)
{
    *out << appendCase.Name;
}

class GridOnScreen : public GridModel, public ::testing::WithParamInterface<TAppendCase>
{
};

TEST_P(GridOnScreen, ShowsWhatAFullPaintShows)
{
    TDBGrid grid;
    grid.resize(300, 200);
    grid.SetDataSource(&model);
    // The group is i / 15, so rows 15 to 29 (group 1) are drawn pink and the colour changes at
    // rows 15 and 30.
    model.SetOnDrawColumnCell([this](int row, int, QBrush &brush) {
        if (table.DataGroupIndex(row) == 1)
            brush = QBrush(QColor(255, 217, 255));
    });
    grid.show();
    for (int i = 0; i < 40;) {
        // i advances inside the batch loop; 40 divides by both batch sizes, so exactly 40 rows are
        // appended.
        for (int n = 0; n < GetParam().Batch; ++n, ++i)
            Append(i * 1.5, i / 15);
        model.Flush();
        QCoreApplication::processEvents();
        // Checked only between batches; with one row per batch this fires right after rows 0 to 19
        // are in.
        if (GetParam().ScrolledToTop && i == 20)
            grid.scrollToTop();
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.currentIndex().row(), 39);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.visualRect(model.index(39, 0))));
    // grabWindow reads the pixels actually on screen, while grab below repaints the whole widget;
    // both go to RGB32 so that pixels are compared, not image formats.
    const QImage onScreen =
            grid.screen()->grabWindow(grid.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage painted = grid.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(onScreen == painted);
}

// The last argument names each instance after its case, such as
// Appending/GridOnScreen.ShowsWhatAFullPaintShows/OneAtATime.
INSTANTIATE_TEST_SUITE_P(Appending, GridOnScreen,
                         ::testing::Values(TAppendCase{"OneAtATime", 1, false},
                                           TAppendCase{"FiveAtATime", 5, false},
                                           TAppendCase{"AfterTheUserScrolledToTheTop", 1, true}),
                         [](const ::testing::TestParamInfo<TAppendCase> &info) { return info.param.Name; });

} // namespace
