/*
 * Tests TfrmDataView: its empty state, the numbering and grouping of appended readings, and the
 * normalising and cutting of texts. They also cover the display form of the measured value, the
 * row colour of each group, translated titles and print footers, grid sizing during print preview,
 * and the wiring of the actions. The DataViewTest fixture supplies the view, scripted dialogs and
 * language files. Field reads stored texts back, and ClosePreviewWhenOpen lets a test inspect the
 * modal preview and then close it.
 */
#include "DataGrid.h"
#include "DataViewTest.h"
#include "GridPreview.h"
#include "GridPrinter.h"
#include "ReadingGridModel.h"
#include "ReadingTable.h"

#include <QDate>
#include <QProgressBar>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Lets a test call the grid's cell drawing handler.
class TDrawingDataView : public TfrmDataView
{
public:
    using TfrmDataView::dbgDataDrawColumnCell;
    using TfrmDataView::TfrmDataView;
};

using DataView = DataViewTest;

// Returns the stored text of one row and field, so the tests see what was kept after normalising
// and cutting.
QString Field(TfrmDataView *view, int row, int field)
{
    return view->DataSet()->Text(row, field).toString();
}

// Closes the print preview once it opens, after running `inspect` on it.
[[nodiscard]] std::unique_ptr<QTimer> ClosePreviewWhenOpen(std::function<void(TGridPreview &)> inspect)
{
    // Runs inspect on the TGridPreview once it is shown modally, then rejects it so that PrintData
    // returns. The caller keeps the returned timer in a local variable until the print call has
    // returned.
    return WhenModal<TGridPreview>([inspect = std::move(inspect)](TGridPreview &preview) {
        inspect(preview);
        preview.reject();
    });
}

TEST_F(DataView, FreshDataViewIsEmptyAndIdle)
{
    EXPECT_EQ(view->Caption(), QStringLiteral("Data View"));
    EXPECT_TRUE(view->IsEmpty());
    EXPECT_FALSE(view->Busy());
    EXPECT_FALSE(view->Connected());
    EXPECT_EQ(view->RecordCount(), 0);
    EXPECT_TRUE(view->ProgressBar()->isHidden());
    // With no rows, printing opens no preview and shows no message.
    view->PrintData(); // an empty view opens no preview and shows nothing
    EXPECT_TRUE(dialogs->Questions().isEmpty());
    for (const char *name :
         {"cdsData", "dsData", "dbgData", "ProgressBar", "ActionList1", "actPrint", "actOpen", "actSave",
          "actExport", "actClear", "OpenDialog", "SaveDialog", "PrintDBGridEh"})
        EXPECT_NE(view->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(DataView, AppendNumbersRowsInGroupZeroAndClearKeepsTheGroup)
{
    // AppendData returns the new record number, counting 1, 2, ... 100. Appended rows start in
    // group 0.
    EXPECT_EQ(view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"), 1.5), 1);
    for (int i = 2; i < 100; ++i)
        view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"), i);
    EXPECT_EQ(view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"), 100), 100);
    EXPECT_EQ(view->DataSet()->DataGroupIndex(0), 0);
    EXPECT_FALSE(view->IsEmpty());

    // A file starts group 1; after a clear the next rows keep counting groups.
    view->OpenData(ReadingsFile(QStringLiteral("one.ane"), 1));
    // ClearData removes the rows but keeps the group counter. After it, an appended row is in
    // group 1, and the next file opened starts group 2.
    view->ClearData();
    EXPECT_EQ(view->RecordCount(), 0);
    EXPECT_TRUE(view->IsEmpty());
    EXPECT_EQ(view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"), 1), 1);
    EXPECT_EQ(view->DataSet()->DataGroupIndex(0), 1);
    view->OpenData(ReadingsFile(QStringLiteral("two.ane"), 1));
    EXPECT_EQ(view->DataSet()->DataGroupIndex(1), 2);
}

TEST_F(DataView, AreaAndTemperatureAreNormalised)
{
    const struct
    {
        const char *decimal;
        QString area;
        QString temperature;
        QString storedArea;
        QString storedTemperature;
    } cases[] = {
            {".", QStringLiteral(" 7.50 "), QStringLiteral("012.50"), QStringLiteral("7.5"),
             QStringLiteral("12.5")},
            {".", QStringLiteral("abc "), QStringLiteral("   "), QStringLiteral("abc"), QString()},
            {".", QStringLiteral("0.0001"), QStringLiteral("123.45"), QStringLiteral("0.0001"),
             QStringLiteral("123.4")},
            {".", QStringLiteral("7,50"), QStringLiteral("-3"), QStringLiteral("7,50"), QStringLiteral("-3")},
            {",", QStringLiteral("7,50"), QStringLiteral(" 23,0 "), QStringLiteral("7,5"),
             QStringLiteral("23")},
            {",", QStringLiteral("7.50"), QStringLiteral("\t"), QStringLiteral("7.50"), QString()},
    };
    // Each case appends one row, so row follows the case index.
    int row = 0;
    for (const auto &c : cases) {
        // The thousands separator is set to whichever of point and comma is not the decimal.
        const TLocaleSeparators locale(QString::fromLatin1(c.decimal),
                                       QString::fromLatin1(*c.decimal == '.' ? "," : "."));
        view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), c.area, c.temperature,
                         QStringLiteral("\u00B0C"), 1);
        EXPECT_EQ(Field(view, row, ReadingFields::Area), c.storedArea) << qPrintable(c.area);
        EXPECT_EQ(Field(view, row, ReadingFields::Temperature), c.storedTemperature)
                << qPrintable(c.temperature);
        ++row;
    }
}

TEST_F(DataView, ShortFormsStampDateAndTimeAndFlowLeavesTemperatureEmpty)
{
    const QDate today = QDate::currentDate();
    // The short form stamps the current date and time. In FLOW mode, temperature and unit are left
    // empty.
    view->AppendData(QStringLiteral("m3/s"), QStringLiteral("FLOW"), QStringLiteral("m2"), 3.5);
    view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"),
                     QStringLiteral("23.5"), QStringLiteral("\u00B0C"), 2.0);
    EXPECT_EQ(Field(view, 0, ReadingFields::Temperature), QString());
    EXPECT_EQ(Field(view, 0, ReadingFields::TempUnit), QString());
    EXPECT_EQ(Field(view, 0, ReadingFields::Unit), QStringLiteral("m3/s"));
    EXPECT_EQ(Field(view, 1, ReadingFields::TempUnit), QStringLiteral("\u00B0C"));
    for (int row : {0, 1}) {
        const QString date = Field(view, row, ReadingFields::Date);
        // Also accepts tomorrow, in case midnight passes between the stamp and the check.
        EXPECT_TRUE(date == today.toString(QStringLiteral("yyyy-MM-dd")) ||
                    date == today.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\D\\d\\d\\D\\d\\d$"))
                            .match(Field(view, row, ReadingFields::Time))
                            .hasMatch());
    }
}

TEST_F(DataView, MeasuredValueShowsInItsShortestFormWithTheLocalesDecimalSeparator)
{
    const TLocaleSeparators locale(QStringLiteral(","), QStringLiteral("."));
    const struct
    {
        double value;
        const char *shown;
    } cases[] = {{2.35, "2,35"},     {1234567.891, "1234567,891"},
                 {0.1 + 0.2, "0,3"}, {0.000001, "1E-6"},
                 {-12.5, "-12,5"},   {123456789012345678.0, "1,23456789012346E17"}};
    for (const auto &c : cases)
        view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"), c.value);
    // Grid column 1 holds MeaValue.
    const TReadingGridModel *model = view->Grid()->DataSource();
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(model->CellText(row, 1), QString::fromLatin1(cases[row].shown));
}

TEST_F(DataView, TextsLongerThanTheirFieldsAreCut)
{
    // Texts are cut to their field widths without trimming first. Unit, Mode and Area keep 6
    // characters, Temperature 5, TempUnit 4, Date 10 and Time 8, so " m/s unit " becomes " m/s u".
    view->AppendData(QStringLiteral(" m/s unit "), QStringLiteral("VELOCITY"), QStringLiteral("square"),
                     QStringLiteral("hot day"), QStringLiteral("degC!"), QStringLiteral("2024-05-01 Wed"),
                     QStringLiteral("12:00:00.5"), 1);
    EXPECT_EQ(Field(view, 0, ReadingFields::Unit), QStringLiteral(" m/s u"));
    EXPECT_EQ(Field(view, 0, ReadingFields::Mode), QStringLiteral("VELOCI"));
    EXPECT_EQ(Field(view, 0, ReadingFields::Area), QStringLiteral("square"));
    EXPECT_EQ(Field(view, 0, ReadingFields::Temperature), QStringLiteral("hot d"));
    EXPECT_EQ(Field(view, 0, ReadingFields::TempUnit), QStringLiteral("degC"));
    EXPECT_EQ(Field(view, 0, ReadingFields::Date), QStringLiteral("2024-05-01"));
    EXPECT_EQ(Field(view, 0, ReadingFields::Time), QStringLiteral("12:00:00"));
}

TEST_F(DataView, RowsArePaintedInTheColourOfTheirGroup)
{
    const QList<QColor> colors = {{255, 255, 255}, {255, 217, 255}, {225, 255, 225}, {200, 200, 255},
                                  {191, 255, 255}, {255, 255, 200}, {215, 255, 255}, {172, 255, 172},
                                  {255, 202, 202}, {255, 255, 208}, {223, 223, 255}, {224, 204, 230}};
    // Twelve group colours, starting with white.
    EXPECT_EQ(view->GridColors(), colors);

    // A separate view of the subclass that exposes the cell drawing handler. It is freed at the
    // end of the test.
    auto *drawing = TfrmBase::Create<TDrawingDataView>(nullptr);
    for (int file = 0; file < 14; ++file)
        drawing->OpenData(ReadingsFile(QStringLiteral("group%1.ane").arg(file), 1));
    ASSERT_EQ(drawing->DataSet()->DataGroupIndex(13), 13);
    QBrush brush(Qt::blue);
    // Row 13 is in group 13, and 13 mod 12 = 1 picks the second colour.
    drawing->dbgDataDrawColumnCell(13, 0, brush);
    EXPECT_EQ(brush.color(), QColor(255, 217, 255));
    QBrush selected(Qt::blue);
    // A selected cell keeps its brush unchanged.
    drawing->dbgDataDrawColumnCell(13, gdSelected, selected);
    EXPECT_EQ(selected.color(), QColor(Qt::blue));
    QBrush first(Qt::blue);
    drawing->dbgDataDrawColumnCell(12, 0, first);
    EXPECT_EQ(first.color(), QColor(255, 255, 255));
    const TReadingGridModel *model = drawing->Grid()->DataSource();
    // The model's background for row 2 also uses the group colours, here the third one.
    EXPECT_EQ(model->data(model->index(2, 0), Qt::BackgroundRole).value<QBrush>().color(),
              QColor(225, 255, 225));
    drawing->Free();
}

TEST_F(DataView, ColumnTitlesComeFromTheLanguageOrKeepTheirNames)
{
    // Both Unit and TempUnit are titled "Unit" by default.
    const QStringList defaults = {
            QStringLiteral("RecNo"), QStringLiteral("MeaValue"), QStringLiteral("Unit"),
            QStringLiteral("Mode"),  QStringLiteral("Area"),     QStringLiteral("Temperature"),
            QStringLiteral("Unit"),  QStringLiteral("Time"),     QStringLiteral("Date")};
    auto titles = [](TfrmDataView *shown) {
        QStringList texts;
        const TReadingGridModel *model = shown->Grid()->DataSource();
        for (int column = 0; column < model->columnCount(); ++column)
            texts.append(model->headerData(column, Qt::Horizontal).toString());
        return texts;
    };
    EXPECT_EQ(titles(view), defaults);
    EXPECT_EQ(view->GridPrinter()->TitleText(), QStringLiteral("Quorvel Report"));

    // The language file overrides only the RecNo and TempUnit titles, so the other columns keep
    // their default names.
    WriteLanguage(QStringLiteral("chinese"), QStringLiteral("[TfrmDataView]\n"
                                                            "String.GridRecNoColTitle=序号\n"
                                                            "String.GridTempUnitColTitle=温度单位\n"
                                                            "String.PrintTitle=风速报告\n"
                                                            "String.PrintPage1=第\n"
                                                            "String.PrintPage2=页\n"
                                                            "String.PrintPage3=共\n"
                                                            "String.PrintPage4=页\n"
                                                            "String.PrintDate=日期\n")
                                                     .toUtf8());
    ufrmBusiness::SetLanguage(QStringLiteral("chinese"));
    TfrmDataView *translated = MakeView();
    QStringList expected = defaults;
    expected[0] = QStringLiteral("序号");
    expected[6] = QStringLiteral("温度单位");
    EXPECT_EQ(titles(translated), expected);
    EXPECT_EQ(translated->GridPrinter()->TitleText(), QStringLiteral("风速报告"));
    // The four page strings surround the &[Page] and &[Pages] macros. The date line joins the
    // label, a full-width colon and today's date.
    EXPECT_EQ(translated->GridPrinter()->PageFooterLeftText(),
              QStringList{QStringLiteral("第&[Page]页  共&[Pages]页")});
    EXPECT_EQ(translated->GridPrinter()->PageFooterRightText(),
              QStringList{QStringLiteral("日期\uFF1A") +
                          QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    FreeView(translated);
}

TEST_F(DataView, FooterReadsPageSlashPagesAndTheCreationDate)
{
    const QString created = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    TGridPrinter *printer = view->GridPrinter();
    ASSERT_EQ(printer->PageFooterLeftText().size(), 1);
    // Page 1 of 3 reads "1  /  3", with two spaces on each side of the slash.
    EXPECT_EQ(TGridPrinter::ReplacePageMacros(printer->PageFooterLeftText().first(), 1, 3),
              QStringLiteral("1  /  3"));
    EXPECT_EQ(printer->PageFooterRightText(), QStringList{QStringLiteral("Date\uFF1A") + created});
}

TEST_F(DataView, PreviewLaysTheGridOut750PixelsWideThenFillsTheWindowAgain)
{
    QWidget host;
    // The docked view fills a 1000 by 500 host, so the grid is 1000 wide before printing.
    host.resize(1000, 500);
    TfrmDataView *docked = TfrmBase::Create<TfrmDataView>(&host, &host);
    host.show();
    for (int i = 0; i < 30; ++i)
        docked->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"), i);
    QSize during;
    bool previewed = false;
    const auto whenOpen = ClosePreviewWhenOpen([&](TGridPreview &) {
        previewed = true;
        during = docked->Grid()->size();
    });
    docked->PrintData();
    EXPECT_TRUE(previewed);
    // During the preview the grid is laid out 750 pixels wide and keeps the full height of 500.
    EXPECT_EQ(during, QSize(750, 500));
    // Lets pending events run before the geometry is compared, so the grid is checked after it
    // fills the view again.
    QApplication::processEvents();
    EXPECT_EQ(docked->Grid()->geometry(), docked->rect());
    docked->Free();
}

TEST_F(DataView, ActionsRunTheirOperations)
{
    view->AppendData(QStringLiteral("m/s"), QStringLiteral("VEL"), QStringLiteral("m2"), 1);
    auto trigger = [this](const char *name) {
        view->findChild<QAction *>(QString::fromLatin1(name))->trigger();
    };
    EXPECT_EQ(view->findChild<QAction *>(QStringLiteral("actPrint"))->text(), QStringLiteral("Print Graph"));
    trigger("actSave");
    trigger("actExport");
    trigger("actOpen");
    // With no file scripted, Save, Export and Open each ask one question in that order and write
    // nothing. The save and export dialogs differ by their default extension.
    ASSERT_EQ(dialogs->Questions().size(), 3);
    EXPECT_EQ(dialogs->Questions()[0].options.defaultExt, QStringLiteral("*.ane"));
    EXPECT_EQ(dialogs->Questions()[1].options.defaultExt, QStringLiteral("*.xls"));
    EXPECT_EQ(dialogs->Questions()[2].kind, TScriptedDialogProvider::TKind::OpenFile);
    bool previewed = false;
    // The timer has to exist before actPrint is triggered, so the preview is closed once it opens.
    const auto whenOpen = ClosePreviewWhenOpen([&](TGridPreview &) { previewed = true; });
    trigger("actPrint");
    EXPECT_TRUE(previewed);
    trigger("actClear");
    EXPECT_TRUE(view->IsEmpty());
}

} // namespace
