#include "GridPrinter.h"

#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class GridPrinting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setColumnCount(3);
        model.setHorizontalHeaderLabels(
                {QStringLiteral("RecNo"), QStringLiteral("MeaValue"), QStringLiteral("Unit")});
        grid.setModel(&model);
        grid.horizontalHeader()->resizeSection(0, 59);
        grid.horizontalHeader()->resizeSection(1, 66);
        grid.horizontalHeader()->resizeSection(2, 37);
        printer.SetDBGridEh(&grid);
        printer.SetBeforeGridText(QStringLiteral("<p align=\"center\"><b>%[DataTitle]</b></p>"));
        printer.SetSubstitutesValues({{QStringLiteral("%[DataTitle]"), QStringLiteral("Quorvel Report")}});
        printer.PageFooterLeftText().append(QStringLiteral("&[Page]  /  &[Pages]"));
        printer.PageFooterRightText().append(QStringLiteral("Date\uFF1A2024-05-01"));
    }

    void AddRows(int count)
    {
        for (int i = 1; i <= count; ++i)
            model.appendRow({new QStandardItem(QString::number(i)), new QStandardItem(QStringLiteral("2.35")),
                             new QStandardItem(QStringLiteral("m/s"))});
    }

    QString PdfPath() const { return dir.filePath(QStringLiteral("grid.pdf")); }

    QTemporaryDir dir;
    QStandardItemModel model;
    QTableView grid;
    TGridPrinter printer;
};

TEST_F(GridPrinting, TitleHasItsPlaceholdersReplaced)
{
    EXPECT_EQ(printer.TitleText(), QStringLiteral("Quorvel Report"));
    printer.SetSubstitutesValues({{QStringLiteral("%[DataTitle]"), QStringLiteral("风速报告")}});
    EXPECT_EQ(printer.TitleText(), QStringLiteral("风速报告"));
}

TEST_F(GridPrinting, PageMacrosAreReplacedInFooterLines)
{
    EXPECT_EQ(TGridPrinter::ReplacePageMacros(QStringLiteral("&[Page]  /  &[Pages]"), 1, 3),
              QStringLiteral("1  /  3"));
    EXPECT_EQ(TGridPrinter::ReplacePageMacros(QStringLiteral("Page &[Page] of &[Pages]"), 12, 12),
              QStringLiteral("Page 12 of 12"));
}

TEST_F(GridPrinting, RowsFlowOverAsManyPdfPagesAsCounted)
{
    AddRows(300);
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(PdfPath());
    const int pages = printer.PageCount(pdf);
    EXPECT_GT(pages, 2);
    printer.Print(pdf);

    QFile file(PdfPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    qsizetype pageObjects = 0;
    const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    auto it = page.globalMatch(QString::fromLatin1(bytes));
    while (it.hasNext()) {
        it.next();
        ++pageObjects;
    }
    EXPECT_EQ(pageObjects, pages);
}

TEST_F(GridPrinting, EmptyGridStillPrintsOnePage)
{
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(PdfPath());
    EXPECT_EQ(printer.PageCount(pdf), 1);
    printer.Print(pdf);
    EXPECT_TRUE(QFile::exists(PdfPath()));
}

} // namespace
