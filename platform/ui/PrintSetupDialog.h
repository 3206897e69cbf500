#pragma once

#include <QDialog>
#include <QPageSize>

#include <vector>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPrinter;
class QRadioButton;
class QToolButton;

// The printer set-up dialog of Print setup: a print queue or a PDF file, the
// paper and the orientation. It works with print queues and PDF output
// alike. Accepting writes the choices into the printer it was given;
// cancelling leaves the printer as it was. Its texts are Qt's own, so that
// they follow Qt's translation for the user's language; its own title is
// "Page setup", as the print preview's button that opens it reads, and
// whoever opens it from a menu titles it as the menu item.
class TPrintSetupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TPrintSetupDialog(QPrinter &printer, QWidget *parent = nullptr);

    void accept() override;

    // The file name as it will be used: a name typed without a folder lies
    // in PrintSetup::DefaultPdfFolder, "~/" is the home folder.
    QString FileName() const;

    QComboBox *cbPrinter; // the print queues, then "Print to File (PDF)"
    QLineEdit *edtFileName;
    QToolButton *btnBrowse;
    QComboBox *cbPaperSize;
    QRadioButton *rbPortrait;
    QRadioButton *rbLandscape;
    QDialogButtonBox *btnsOkCancel;

private:
    bool PdfChosen() const;
    // Offers the papers of the chosen printer, keeping the one chosen so far
    // where the printer has it.
    void PrinterChanged();
    void Browse();
    void UpdateOk();

    QPrinter &FPrinter;
    std::vector<QPageSize> FPaperSizes; // in the order of cbPaperSize
};
