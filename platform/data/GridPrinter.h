#pragma once

#include "PrintJob.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemModel;
class QPainter;
class QPrinter;
class QTableView;
class QTextDocument;
class QWidget;

// Where a grid goes on the pages of one printer: worked out from the paper,
// the fonts and the grid's columns alone, never from its rows, so that it
// costs the same for a million rows as for ten. It keeps everything a page
// needs, so a page can be painted at any time from it, reading only the rows
// of that page. The number of rows is the grid's at the time of the layout;
// rows the grid no longer has are left blank.
class TGridPageLayout
{
public:
    struct TColumn
    {
        int Section = 0;
        double Left = 0;
        double Width = 0;
    };

    // Printer pixels per layout pixel; layout pixels are those of a 96 dpi
    // screen, the unit of the grid's column widths.
    double Scale = 1;
    // The printable area, from (0, 0), and the whole sheet around it, in
    // layout pixels.
    QSizeF Page;
    QRectF Paper;
    std::vector<TColumn> Columns;
    QFont CellFont;
    QFont FooterFont;
    double RowHeight = 1;
    double TitleHeight = 0;
    double FooterHeight = 0;
    int Rows = 0;
    int FirstPageRows = 1;
    int OtherPageRows = 1;
    std::shared_ptr<QTextDocument> Title;
    QStringList FooterLeft;
    QStringList FooterRight;
    QPointer<const QAbstractItemModel> Model;

    int Pages() const;
    // The first row of a page (1-based) and how many rows it holds.
    int FirstRow(int page) const;
    int RowsOn(int page) const;

    // Paints a page in layout pixels: the painter is scaled by the caller
    // (by Scale onto the printer). Where the painter clips, only the rows
    // inside the clip are read and painted.
    void PaintPage(QPainter &painter, int page) const;
};

// Prints a grid in place of the grid printer component: a rich-text
// paragraph before the grid whose placeholders are replaced by their texts,
// the grid's visible columns in their on-screen order fitted to the page
// width (the column widths are scaled, not the font), the column titles
// repeated on every page, and footer lines at the bottom left and right in
// which "&[Page]" and "&[Pages]" stand for the page number and the number of
// pages. Pages are painted, never the widget, so text stays text. A preview
// paints the pages in view from the layout and printing streams them, so
// neither holds the whole document.
class TGridPrinter : public QObject
{
    Q_OBJECT

public:
    // Tells the user why a print job failed.
    using TErrorHandler = std::function<void(const QString &message)>;

    explicit TGridPrinter(QObject *parent = nullptr);
    ~TGridPrinter() override;

    QTableView *DBGridEh() const { return FGrid; }
    void SetDBGridEh(QTableView *grid) { FGrid = grid; }

    // HTML of the paragraph before the grid.
    const QString &BeforeGridText() const { return FBeforeGridText; }
    void SetBeforeGridText(const QString &html) { FBeforeGridText = html; }
    // Pairs of placeholder and the text that replaces it.
    void SetSubstitutesValues(const QList<QPair<QString, QString>> &pairs) { FSubstitutes = pairs; }
    QStringList &PageFooterLeftText() { return FFooterLeft; }
    QStringList &PageFooterRightText() { return FFooterRight; }
    QFont &PageFooterFont() { return FFooterFont; }
    // Without a handler, failures are shown in a message box of the dialog
    // provider.
    void SetOnError(TErrorHandler handler) { FOnError = std::move(handler); }

    // The paragraph before the grid as plain text, placeholders replaced.
    QString TitleText() const;
    // A footer text with the page macros replaced.
    static QString ReplacePageMacros(const QString &text, int page, int pages);

    // The grid, as it is now, on that printer's pages; with rows >= 0 as if
    // it had that many rows.
    TGridPageLayout Layout(const QPrinter &printer, int rows = -1) const;
    // Pages the grid takes on that printer's paper.
    int PageCount(const QPrinter &printer) const;
    // Prints the pages that the printer's page range asks for (all without
    // one), only the odd or even ones where the print dialog asked for them,
    // last to first for QPrinter::LastPageFirst, as a streamed job named
    // after the title, the copies too where the printer does not make them
    // itself. A failure is reported through the error handler as well, and
    // so is a choice of pages that holds none of the grid's, which prints
    // nothing.
    PrintJob::TOutcome Print(QPrinter &printer, QWidget *parent = nullptr, int rows = -1);
    // Reports a failure: to the error handler, else in a message box.
    void ReportError(const QString &message, QWidget *parent) const;

private:
    QTableView *FGrid = nullptr;
    QString FBeforeGridText;
    QList<QPair<QString, QString>> FSubstitutes;
    QStringList FFooterLeft;
    QStringList FFooterRight;
    QFont FFooterFont;
    TErrorHandler FOnError;
};
