#pragma once

#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QPointer>

class QDialog;
class QPrintDialog;
class QPrinter;

// Keeps the paper and orientation that a printer holds through Qt's print
// dialog. Qt 6.4's dialog builds its printer properties page on the print
// queue's default paper, when the user opens it or else when the dialog is
// accepted, and writes that paper into the printer: a job laid out on A5
// would print on the queue's A4. While the dialog runs, the properties page
// shows the printer's paper and orientation when it opens; after the dialog,
// the printer gets them back unless the user accepted that page (and with it
// what it showed).
class TPrintDialogPaper : public QObject
{
public:
    TPrintDialogPaper(QPrintDialog &dialog, QPrinter &printer);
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
