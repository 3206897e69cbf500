#pragma once

#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPointer>

class QDialog;
class QPrintDialog;
class QPrinter;

// Keeps a job's paper and orientation on the printer of Qt's print dialog.
// Qt 6.4's dialog gives the printer the queue's own paper whenever the user
// picks another destination, and builds its printer properties page on the
// queue's default paper, when the user opens it or else when the dialog is
// accepted, writing that paper into the printer: a job laid out on A5 would
// print on the queue's A4. While the dialog runs, the printer gets the
// layout again whenever the destination changes (with the queue's margins
// where they are wider), and the properties page shows its paper and
// orientation when it opens; after the dialog, the printer gets them back
// unless the user accepted that page (and with it what it showed).
class TPrintDialogPaper : public QObject
{
public:
    // `printer` is the one the dialog was made with.
    TPrintDialogPaper(QPrintDialog &dialog, QPrinter &printer, const QPageLayout &layout);
    ~TPrintDialogPaper() override;
    TPrintDialogPaper(const TPrintDialogPaper &) = delete;
    TPrintDialogPaper &operator=(const TPrintDialogPaper &) = delete;

    // After the dialog was accepted.
    void Keep();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The dialog's properties page, if `widget` is one.
    QDialog *PropertiesPage(QObject *widget) const;
    void ShowPaper(QDialog &properties);

    QPrintDialog &FDialog;
    QPrinter &FPrinter;
    QPageLayout FLayout;
    QList<QPointer<QDialog>> FShown; // pages that already showed the paper once
    QPointer<QDialog> FAccepted; // the page the user accepted last
};
