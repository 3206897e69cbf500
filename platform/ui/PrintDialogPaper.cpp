#include "PrintDialogPaper.h"

#include "PrinterSettings.h"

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
// The print dialog's destinations: the queues, then "Print to File (PDF)".
const QString kDestinations = QStringLiteral("printers");

} // namespace

TPrintDialogPaper::TPrintDialogPaper(QPrintDialog &dialog, QPrinter &printer, const QPageLayout &layout)
    : FDialog(dialog), FPrinter(printer), FLayout(layout)
{
    PrinterSettings::SetPageLayout(FPrinter, FLayout);
    // Connected after the dialog's own handler, which changes the printer.
    if (auto *destinations = FDialog.findChild<QComboBox *>(kDestinations)) {
        connect(destinations, &QComboBox::currentIndexChanged, this,
                [this] { PrinterSettings::SetPageLayout(FPrinter, FLayout); });
    }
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
    PrinterSettings::SetPageLayout(FPrinter, FLayout);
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
