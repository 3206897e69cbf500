#pragma once

#include <QObject>
#include <QString>

class QPrintDialog;
class QPrinter;

// The choice of pages in Qt's print dialog, for a document of that many
// pages. Qt 6.4's dialog shows the page range of its printer as one run,
// "from" and "to" clamped to the document, and prints that run as it shows
// it. A range remembered from an earlier choice would then print pages the
// user never chose: a range past the end of the document opens on its last
// page, and "2,8" opens on everything from 2 to the end. Where the remembered
// range holds none of the document's pages, the dialog opens on all pages;
// where it is several runs, they are shown under "Pages:" as the user typed
// them. What the dialog shows is what it prints.
class TPrintDialogPages : public QObject
{
public:
    // `printer` is the one the dialog was made with.
    TPrintDialogPages(QPrintDialog &dialog, QPrinter &printer, int pages);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPrintDialog &FDialog;
    // The runs to show under "Pages:" once the dialog has filled in its
    // widgets, as it does when it shows; '' when there are none to show.
    QString FTyped;
};
