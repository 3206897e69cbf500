#pragma once

#include "ScriptedDialogProvider.h"
#include "WhenModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Scripted dialogs, but Qt's own print dialog, driven by the test as a user
// would.
class TRealPrintDialog : public TScriptedDialogProvider
{
public:
    bool PrintDialog(QWidget *parent, QPrinter &printer, int pages, const QString &title) override
    {
        return FInteractive->PrintDialog(parent, printer, pages, title);
    }

private:
    std::unique_ptr<IDialogProvider> FInteractive = DialogProvider::CreateDefault();
};

// Qt's print dialog as the test drives it, by the names of the widgets in
// Qt's own forms.
namespace RealPrintDialog {

// What the dialog does once `inDialog` has run on it.
enum class TAnswer { Print, Cancel };
using TInDialog = std::function<TAnswer(QPrintDialog &)>;

// Runs `inDialog` on the print dialog once it opens, from within its event
// loop, and then prints or cancels; for as long as the returned timer lives.
[[nodiscard]] inline std::unique_ptr<QTimer> Answer(TInDialog inDialog)
{
    return WhenModal<QPrintDialog>([inDialog = std::move(inDialog)](QPrintDialog &dialog) {
        if (inDialog(dialog) == TAnswer::Cancel) {
            dialog.reject();
            return;
        }
        // A message box instead of printing fails the test rather than
        // waiting for an answer.
        QTimer::singleShot(0, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the print dialog asked: " << qPrintable(box->text());
                box->reject();
            }
        });
        dialog.accept();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the print dialog did not print";
            dialog.reject();
        }
    });
}

// The destinations: the print queues, then "Print to File (PDF)".
inline QComboBox *Destinations(QPrintDialog &dialog)
{
    return dialog.findChild<QComboBox *>(QStringLiteral("printers"));
}

inline bool PdfChosen(QPrintDialog &dialog)
{
    QComboBox *destinations = Destinations(dialog);
    return destinations->currentIndex() == destinations->count() - 1;
}

inline void ChoosePdf(QPrintDialog &dialog)
{
    QComboBox *destinations = Destinations(dialog);
    destinations->setCurrentIndex(destinations->count() - 1);
}

inline void ChooseQueue(QPrintDialog &dialog, const QString &queue)
{
    QComboBox *destinations = Destinations(dialog);
    const int index = destinations->findText(queue);
    ASSERT_GE(index, 0) << qPrintable(queue);
    destinations->setCurrentIndex(index);
}

// The PDF file's line edit.
inline QLineEdit *FileName(QPrintDialog &dialog)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
}

// What the choice of pages shows: "all", "from 2 to 4", or the pages typed
// under "Pages:" as "pages 2,8"; then the odd or even pages where chosen, as
// ", Odd Pages".
inline QString PageChoice(QPrintDialog &dialog)
{
    const auto checked = [&dialog](const char *name) {
        return dialog.findChild<QAbstractButton *>(QLatin1String(name))->isChecked();
    };
    QString shown;
    if (checked("printAll")) {
        shown = QStringLiteral("all");
    } else if (checked("printRange")) {
        shown = QStringLiteral("from %1 to %2")
                        .arg(dialog.findChild<QSpinBox *>(QStringLiteral("from"))->value())
                        .arg(dialog.findChild<QSpinBox *>(QStringLiteral("to"))->value());
    } else if (checked("pagesRadioButton")) {
        shown = QStringLiteral("pages ") +
                dialog.findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"))->text();
    }
    const auto *pageSet = dialog.findChild<QComboBox *>(QStringLiteral("pageSetCombo"));
    if (pageSet->currentIndex() != 0)
        shown += QStringLiteral(", ") + pageSet->currentText();
    return shown;
}

} // namespace RealPrintDialog
