#pragma once

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

// Message-box flags and answers, with the values of the platform the program
// was designed on; callers test the answers by these numbers.
namespace MessageBoxFlags {
constexpr int MB_OK = 0x00;
constexpr int MB_OKCANCEL = 0x01;
constexpr int MB_YESNOCANCEL = 0x03;
constexpr int MB_YESNO = 0x04;
constexpr int MB_ICONSTOP = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The answer given when a box is closed without a button: Cancel where the
// box has one, else No for Yes/No boxes, else OK.
int DefaultAnswer(int flags);
} // namespace MessageBoxFlags

// What a file dialog is asked for, and the name chosen.
struct TFileDialogOptions
{
    QString title;
    QString filter; // pairs of description and patterns, "Readings|*.ane|All|*.*"
    QString defaultExt; // appended to a name typed without extension ("ane", ".ane" or "*.ane")
    QString initialDir;
    QString fileName; // in: proposed name; out: the chosen one
};

// Every message box, file dialog and printer set-up of the program goes
// through the current provider, so that tests can answer them.
class IDialogProvider
{
public:
    virtual ~IDialogProvider() = default;

    // Shows a modal box with the buttons and icon of `flags`; returns the
    // code of the button pressed (1 OK, 2 Cancel, 6 Yes, 7 No).
    virtual int MessageBox(QWidget *parent, const QString &text, const QString &caption, int flags) = 0;
    // True when the user chose a file, whose name is then in options.fileName.
    virtual bool OpenFile(QWidget *parent, TFileDialogOptions &options) = 0;
    virtual bool SaveFile(QWidget *parent, TFileDialogOptions &options) = 0;
    // True when the user accepted the set-up (the printer then carries it).
    // An empty title keeps the dialog's own.
    virtual bool PrinterSetup(QWidget *parent, QPrinter &printer, const QString &title) = 0;
    // The print dialog before a job of that many pages: printer or PDF file,
    // page range, copies, order. It opens on the printer's own destination
    // (its queue, or its PDF file), and on its page range where that holds
    // pages of the document, else on all pages. True when the user chose to
    // print (the printer then carries the choice; the paper and orientation
    // it held stay unless the user chose others, also on another
    // destination, whose margins may be wider); when false the printer is as
    // it was. An empty title keeps the dialog's own.
    virtual bool PrintDialog(QWidget *parent, QPrinter &printer, int pages, const QString &title) = 0;
};

namespace DialogProvider {

// The provider in use: the interactive one unless another was installed.
IDialogProvider &Current();

// Installs a provider and returns the one it replaces; null brings back the
// interactive provider.
std::unique_ptr<IDialogProvider> Install(std::unique_ptr<IDialogProvider> provider);

// The interactive provider, built on QMessageBox, QFileDialog, our own
// printer set-up dialog (TPrintSetupDialog) and QPrintDialog. The two
// printing dialogs open once the print server has answered or is known not
// to (PrintServer::Ask).
std::unique_ptr<IDialogProvider> CreateDefault();

// "Readings|*.ane|All files|*.*" as a Qt name filter list
// "Readings (*.ane);;All files (*.*)".
QString ToQtFilter(const QString &filter);

} // namespace DialogProvider
