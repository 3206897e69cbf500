#include "DialogProvider.h"

#include "PrintDialogPages.h"
#include "PrintDialogPaper.h"
#include "PrintQueues.h"
#include "PrintServer.h"
#include "PrintSetupDialog.h"
#include "PrinterSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>

namespace MessageBoxFlags {

int DefaultAnswer(int flags)
{
    switch (flags & 0x0F) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace MessageBoxFlags

namespace {

using namespace MessageBoxFlags;

QMessageBox::Icon IconOf(int flags)
{
    switch (flags & 0xF0) {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QString Suffix(const QString &defaultExt)
{
    QString suffix = defaultExt;
    while (suffix.startsWith(u'*') || suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    return suffix;
}

class TInteractiveDialogs : public IDialogProvider
{
public:
    int MessageBox(QWidget *parent, const QString &text, const QString &caption, int flags) override
    {
        QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton,
                        parent ? parent : QApplication::activeWindow());
        struct Button
        {
            QMessageBox::StandardButton button;
            int answer;
        };
        QList<Button> buttons;
        switch (flags & 0x0F) {
        case MB_OKCANCEL:
            buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
            break;
        default:
            buttons = {{QMessageBox::Ok, IDOK}};
            break;
        }
        for (const Button &b : buttons)
            box.addButton(b.button);
        // Closing the box counts as the harmless answer, never as Yes.
        const int fallback = DefaultAnswer(flags);
        for (const Button &b : buttons) {
            if (b.answer == fallback)
                box.setEscapeButton(b.button);
        }
        box.exec();
        for (const Button &b : buttons) {
            if (box.clickedButton() == box.button(b.button))
                return b.answer;
        }
        return fallback;
    }

    bool OpenFile(QWidget *parent, TFileDialogOptions &options) override
    {
        return Run(parent, options, QFileDialog::AcceptOpen);
    }

    bool SaveFile(QWidget *parent, TFileDialogOptions &options) override
    {
        return Run(parent, options, QFileDialog::AcceptSave);
    }

    bool PrinterSetup(QWidget *parent, QPrinter &printer, const QString &title) override
    {
        // The dialog lists the server's queues.
        if (PrintServer::Ask(parent, PrintServer::TNeed::Queue) == PrintServer::TAnswer::Cancelled)
            return false;
        const PrintServer::TWatchWhileOpen watch;
        TPrintSetupDialog dialog(printer, parent ? parent : QApplication::activeWindow());
        if (!title.isEmpty())
            dialog.setWindowTitle(title);
        // The server may have stopped since it answered: the dialog then
        // lists none of its queues, and the user learns why first.
        PrintServer::TellIfStopped(parent);
        return dialog.exec() == QDialog::Accepted;
    }

    bool PrintDialog(QWidget *parent, QPrinter &printer, int pages, const QString &title) override
    {
        // The dialog lists the server's queues; without them it still offers
        // the PDF file.
        if (PrintServer::Ask(parent, PrintServer::NeedOf(printer)) == PrintServer::TAnswer::Cancelled)
            return false;
        const PrintServer::TWatchWhileOpen watch;
        // Qt's dialog moves the printer it is given to the system's default
        // queue as it is made, and writes every destination the user picks
        // into it, accepted or not: it works on a printer of its own, and the
        // job's printer gets the choices only when the user prints. Made on
        // the job's queue, it asks the server less than one on the default.
        const std::unique_ptr<QPrinter> made = PrintQueues::NewPrinter(
                printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString(),
                QPrinter::HighResolution);
        QPrinter &choice = *made;
        choice.setResolution(printer.resolution());
        choice.setDocName(printer.docName());
        PrinterSettings::CopyChoices(printer, choice);
        QPrintDialog dialog(&choice, parent ? parent : QApplication::activeWindow());
        // Back to the job's destination, so that the dialog opens on it: on
        // showing, it selects "Print to File (PDF)" for a PDF printer, with
        // the printer's file.
        PrinterSettings::SetDestination(choice, printer);
        if (!title.isEmpty())
            dialog.setWindowTitle(title);
        // It opens on the pages chosen before only as far as it can show
        // them.
        TPrintDialogPages pageChoice(dialog, choice, pages);
        // The pages were laid out on the printer's paper: what the user did
        // not change there is what the job is printed on.
        TPrintDialogPaper paper(dialog, choice, printer.pageLayout());
        PrintServer::TellIfStopped(parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // A queue of a server that stopped answering while the dialog was
        // open cannot take the job; Qt then leaves the printer on a PDF file
        // without a name. The destinations are the queues, then the PDF file.
        // The user learns why nothing prints, also when the dialog told
        // already that the server went.
        const auto *destinations = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
        const bool queuePicked = destinations && destinations->currentIndex() < destinations->count() - 1;
        if (queuePicked && PrintServer::Silent()) {
            PrintServer::TellNoAnswer(parent);
            return false;
        }
        paper.Keep();
        PrinterSettings::CopyChoices(choice, printer);
        return true;
    }

private:
    static bool Run(QWidget *parent, TFileDialogOptions &options, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(parent ? parent : QApplication::activeWindow(), options.title, options.initialDir,
                           DialogProvider::ToQtFilter(options.filter));
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                           : QFileDialog::AnyFile);
        // Replacing an existing file is asked by the program itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setDefaultSuffix(Suffix(options.defaultExt));
        if (!options.fileName.isEmpty())
            dialog.selectFile(options.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        options.fileName = dialog.selectedFiles().constFirst();
        return true;
    }
};

std::unique_ptr<IDialogProvider> &Installed()
{
    static std::unique_ptr<IDialogProvider> provider;
    return provider;
}

} // namespace

namespace DialogProvider {

IDialogProvider &Current()
{
    std::unique_ptr<IDialogProvider> &provider = Installed();
    if (!provider)
        provider = CreateDefault();
    return *provider;
}

std::unique_ptr<IDialogProvider> Install(std::unique_ptr<IDialogProvider> provider)
{
    std::unique_ptr<IDialogProvider> previous = std::move(Installed());
    Installed() = std::move(provider);
    return previous;
}

std::unique_ptr<IDialogProvider> CreateDefault()
{
    return std::make_unique<TInteractiveDialogs>();
}

QString ToQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        result.append(QStringLiteral("%1 (%2)").arg(parts.at(i), patterns));
    }
    if (parts.size() % 2 == 1 && !parts.constLast().isEmpty())
        result.append(parts.constLast());
    return result.join(QStringLiteral(";;"));
}

} // namespace DialogProvider
