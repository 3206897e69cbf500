#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

class QPrinter;
class QTableView;

// Prints a grid in place of the grid printer component: a rich-text
// paragraph before the grid whose placeholders are replaced by their texts,
// the grid's visible columns in their on-screen order fitted to the page
// width (the column widths are scaled, not the font), the column titles
// repeated on every page, and footer lines at the bottom left and right in
// which "&[Page]" and "&[Pages]" stand for the page number and the number of
// pages. Pages are painted, never the widget, so text stays text.
class TGridPrinter : public QObject
{
    Q_OBJECT

public:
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

    // The paragraph before the grid as plain text, placeholders replaced.
    QString TitleText() const;
    // A footer text with the page macros replaced.
    static QString ReplacePageMacros(const QString &text, int page, int pages);

    // Pages the grid takes on that printer's paper.
    int PageCount(QPrinter &printer) const;
    // Paints every page onto the printer.
    void Print(QPrinter &printer) const;
    // The print preview, modal, from which the user prints.
    void Preview();

private:
    struct TLayout;
    TLayout Layout(QPrinter &printer) const;

    QTableView *FGrid = nullptr;
    QString FBeforeGridText;
    QList<QPair<QString, QString>> FSubstitutes;
    QStringList FFooterLeft;
    QStringList FFooterRight;
    QFont FFooterFont;
};
