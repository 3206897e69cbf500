#include "PrintSetupDialog.h"

#include "DialogProvider.h"
#include "PrintQueues.h"
#include "PrintServer.h"
#include "PrintSetup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Qt's own words for the same things in its print dialogs, found in Qt's
// translations under these contexts.
QString QtText(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// Every paper a PDF file can have.
std::vector<QPageSize> AllPaperSizes()
{
    std::vector<QPageSize> sizes;
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        if (id != QPageSize::Custom)
            sizes.emplace_back(static_cast<QPageSize::PageSizeId>(id));
    }
    return sizes;
}

std::vector<QPageSize> PaperSizesOf(const QString &printerName)
{
    // A silent server would be asked for the queue by name, and libcups
    // would look for it on the local network meanwhile.
    if (printerName.isEmpty() || PrintServer::Silent())
        return AllPaperSizes();
    const QList<QPageSize> supported = PrintQueues::Info(printerName).supportedPageSizes();
    if (supported.isEmpty())
        return AllPaperSizes();
    return std::vector<QPageSize>(supported.cbegin(), supported.cend());
}

int IndexOf(const std::vector<QPageSize> &sizes, const QPageSize &size)
{
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].isEquivalentTo(size))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace

TPrintSetupDialog::TPrintSetupDialog(QPrinter &printer, QWidget *parent) : QDialog(parent), FPrinter(printer)
{
    setWindowTitle(QtText("QPrintPreviewDialog", "Page setup"));

    cbPrinter = new QComboBox(this);
    cbPrinter->setObjectName(QStringLiteral("cbPrinter"));
    // The item data is the queue's name; the PDF file has none. Only the
    // names are asked for here: a queue is described (its paper sizes) once
    // it is shown.
    const QStringList queues = PrintQueues::Names();
    for (const QString &queue : queues)
        cbPrinter->addItem(queue, queue);
    cbPrinter->addItem(QtText("QPrintDialog", "Print to File (PDF)"), QString());

    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    // Room for a path of some depth.
    edtFileName->setMinimumWidth(edtFileName->fontMetrics().averageCharWidth() * 40);
    btnBrowse = new QToolButton(this);
    btnBrowse->setText(QtText("QPrintWidget", "..."));
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    cbPaperSize = new QComboBox(this);
    cbPaperSize->setObjectName(QStringLiteral("cbPaperSize"));
    rbPortrait = new QRadioButton(QtText("QPageSetupWidget", "Portrait"), this);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(QtText("QPageSetupWidget", "Landscape"), this);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    btnsOkCancel = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnsOkCancel->setObjectName(QStringLiteral("btnsOkCancel"));

    auto *printerBox = new QGroupBox(QtText("QPrintWidget", "Printer"), this);
    auto *printerForm = new QFormLayout(printerBox);
    printerForm->addRow(QtText("QPrintWidget", "&Name:"), cbPrinter);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(edtFileName, 1);
    fileRow->addWidget(btnBrowse);
    printerForm->addRow(QtText("QPrintWidget", "Output &file:"), fileRow);
    qobject_cast<QLabel *>(printerForm->labelForField(fileRow))->setBuddy(edtFileName);

    auto *paperBox = new QGroupBox(QtText("QPageSetupWidget", "Paper"), this);
    auto *paperForm = new QFormLayout(paperBox);
    paperForm->addRow(QtText("QPageSetupWidget", "Page size:"), cbPaperSize);

    auto *orientationBox = new QGroupBox(QtText("QPageSetupWidget", "Orientation"), this);
    auto *orientationRow = new QHBoxLayout(orientationBox);
    orientationRow->addWidget(rbPortrait);
    orientationRow->addWidget(rbLandscape);
    orientationRow->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(paperBox);
    layout->addWidget(orientationBox);
    layout->addStretch(1);
    layout->addWidget(btnsOkCancel);

    // What the printer holds now. A queue that is gone, or no queue at all,
    // leaves the default queue or else the PDF file chosen.
    int printerIndex = -1;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        printerIndex = cbPrinter->findData(printer.printerName());
        if (printerIndex < 0)
            printerIndex = cbPrinter->findData(PrintQueues::DefaultName());
    }
    cbPrinter->setCurrentIndex(printerIndex >= 0 ? printerIndex : cbPrinter->count() - 1);
    edtFileName->setText(printer.outputFileName().isEmpty()
                                 ? QDir(PrintSetup::DefaultPdfFolder()).filePath(QStringLiteral("print.pdf"))
                                 : printer.outputFileName());
    const QPageLayout page = printer.pageLayout();
    FPaperSizes = {page.pageSize()};
    PrinterChanged();
    (page.orientation() == QPageLayout::Landscape ? rbLandscape : rbPortrait)->setChecked(true);

    connect(cbPrinter, &QComboBox::currentIndexChanged, this, &TPrintSetupDialog::PrinterChanged);
    connect(edtFileName, &QLineEdit::textChanged, this, &TPrintSetupDialog::UpdateOk);
    connect(btnBrowse, &QToolButton::clicked, this, &TPrintSetupDialog::Browse);
    connect(btnsOkCancel, &QDialogButtonBox::accepted, this, &TPrintSetupDialog::accept);
    connect(btnsOkCancel, &QDialogButtonBox::rejected, this, &TPrintSetupDialog::reject);
}

bool TPrintSetupDialog::PdfChosen() const
{
    return cbPrinter->currentData().toString().isEmpty();
}

QString TPrintSetupDialog::FileName() const
{
    QString name = edtFileName->text().trimmed();
    if (name.isEmpty())
        return name;
    if (name == u'~' || name.startsWith(QStringLiteral("~/")))
        name.replace(0, 1, QDir::homePath());
    return QDir::cleanPath(QDir(PrintSetup::DefaultPdfFolder()).absoluteFilePath(name));
}

void TPrintSetupDialog::PrinterChanged()
{
    const int chosen = cbPaperSize->currentIndex();
    const QPageSize kept = chosen >= 0 && chosen < static_cast<int>(FPaperSizes.size())
                                   ? FPaperSizes[static_cast<size_t>(chosen)]
                                   : FPaperSizes.front();
    FPaperSizes = PaperSizesOf(cbPrinter->currentData().toString());
    int index = IndexOf(FPaperSizes, kept);
    if (index < 0 && PdfChosen()) {
        // A paper of the printer's own size stays on offer for a PDF file.
        FPaperSizes.push_back(kept);
        index = static_cast<int>(FPaperSizes.size()) - 1;
    }
    if (index < 0)
        index = std::max(0, IndexOf(FPaperSizes, QPageSize(QPageSize::A4)));

    QSignalBlocker blocker(cbPaperSize);
    cbPaperSize->clear();
    for (const QPageSize &size : FPaperSizes)
        cbPaperSize->addItem(size.name());
    cbPaperSize->setCurrentIndex(index);

    edtFileName->setEnabled(PdfChosen());
    btnBrowse->setEnabled(PdfChosen());
    UpdateOk();
}

void TPrintSetupDialog::Browse()
{
    TFileDialogOptions options;
    options.title = QtText("QPrintDialog", "Print To File ...");
    options.filter = QStringLiteral("PDF|*.pdf|") + QtText("QFileDialog", "All Files (*)");
    options.defaultExt = QStringLiteral("pdf");
    const QString current = FileName();
    if (!current.isEmpty()) {
        options.initialDir = QFileInfo(current).absolutePath();
        options.fileName = current;
    }
    if (DialogProvider::Current().SaveFile(this, options))
        edtFileName->setText(options.fileName);
}

void TPrintSetupDialog::UpdateOk()
{
    // A PDF file needs a name before jobs can go to it.
    btnsOkCancel->button(QDialogButtonBox::Ok)->setEnabled(!PdfChosen() || !FileName().isEmpty());
}

void TPrintSetupDialog::accept()
{
    // A queue of a server that stopped answering while the dialog was open
    // cannot be had: the user is told, and chooses again.
    if (!PdfChosen() && PrintServer::Silent()) {
        PrintServer::TellNoAnswer(this);
        return;
    }
    if (PdfChosen()) {
        if (FileName().isEmpty())
            return;
        FPrinter.setOutputFormat(QPrinter::PdfFormat);
        FPrinter.setOutputFileName(FileName());
    } else {
        // A queue's jobs must not go to the PDF file chosen before.
        FPrinter.setOutputFileName(QString());
        FPrinter.setPrinterName(cbPrinter->currentData().toString());
    }
    const int paper = cbPaperSize->currentIndex();
    if (paper >= 0 && paper < static_cast<int>(FPaperSizes.size()))
        FPrinter.setPageSize(FPaperSizes[static_cast<size_t>(paper)]);
    FPrinter.setPageOrientation(rbLandscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}
