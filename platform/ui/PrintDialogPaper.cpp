#include "PrintDialogPaper.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

namespace {

// The widgets of the page set-up on Qt's printer properties page, by the
// names Qt's own form gives them.
const QString kPaperSizes = QStringLiteral("pageSizeCombo");
const QString kPortrait = QStringLiteral("portrait");
const QString kLandscape = QStringLiteral("landscape");

} // namespace

TPrintDialogPaper::TPrintDialogPaper(QPrintDialog &dialog, QPrinter &printer)
    : FDialog(dialog), FPrinter(printer), FLayout(printer.pageLayout())
{
    // The properties page is a dialog of its own, made and remade by the
    // print dialog at any time, so it is watched for as it shows.
    qApp->installEventFilter(this);
}

TPrintDialogPaper::~TPrintDialogPaper()
{
    qApp->removeEventFilter(this);
}

void TPrintDialogPaper::Keep()
{
    // The print dialog drops its properties page when the user picks another
    // printer, and with it what the user accepted there.
    if (FAccepted)
        return;
    FPrinter.setPageLayout(FLayout);
}

bool TPrintDialogPaper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        QDialog *properties = PropertiesPage(watched);
        if (properties && !FShown.contains(properties)) {
            FShown.append(properties);
            ShowPaper(*properties);
            connect(properties, &QDialog::accepted, this,
                    [this, page = QPointer<QDialog>(properties)] { FAccepted = page; });
        }
    }
    return QObject::eventFilter(watched, event);
}

QDialog *TPrintDialogPaper::PropertiesPage(QObject *widget) const
{
    auto *dialog = qobject_cast<QDialog *>(widget);
    if (!dialog || dialog == &FDialog || !dialog->findChild<QComboBox *>(kPaperSizes))
        return nullptr;
    for (QObject *parent = dialog->parent(); parent; parent = parent->parent()) {
        if (parent == &FDialog)
            return dialog;
    }
    return nullptr;
}

void TPrintDialogPaper::ShowPaper(QDialog &properties)
{
    // A paper the printer does not offer stays as the page shows it, and so
    // does the user's choice.
    auto *sizes = properties.findChild<QComboBox *>(kPaperSizes);
    for (int i = 0; i < sizes->count(); ++i) {
        const QVariant size = sizes->itemData(i);
        if (size.canConvert<QPageSize>() && size.value<QPageSize>().isEquivalentTo(FLayout.pageSize())) {
            sizes->setCurrentIndex(i);
            break;
        }
    }
    auto *orientation = properties.findChild<QRadioButton *>(
            FLayout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait);
    if (orientation && !orientation->isChecked())
        orientation->click();
}
