/*
 * Tests drive this provider: each dialog call first appends a TQuestion recording what was asked,
 * then takes the next answer from that dialog kind's own queue. When that queue is empty, the call
 * falls back to the default or cancelling answer. TScriptedDialogs puts the provider into the
 * registry when it is built and installs the previous provider again when it is destroyed.
 */
#include "ScriptedDialogProvider.h"

#include <QPrinter>

int TScriptedDialogProvider::MessageBox(QWidget *, const QString &text, const QString &caption, int flags)
{
    FQuestions.append(TQuestion{TKind::MessageBox, text, caption, flags, {}});
    if (FMessageAnswers.isEmpty())
        return MessageBoxFlags::DefaultAnswer(flags);
    // A whileOpen callback runs before the answer is returned, so anything it does happens while
    // the caller is still waiting on the box.
    const TMessageAnswer prepared = FMessageAnswers.dequeue();
    if (prepared.whileOpen)
        prepared.whileOpen();
    return prepared.answer;
}

QStringList TScriptedDialogProvider::MessageTexts() const
{
    QStringList texts;
    for (const TQuestion &question : FQuestions) {
        if (question.kind == TKind::MessageBox)
            texts.append(question.text);
    }
    return texts;
}

bool TScriptedDialogProvider::OpenFile(QWidget *, TFileDialogOptions &options)
{
    return ChooseFile(TKind::OpenFile, options);
}

bool TScriptedDialogProvider::SaveFile(QWidget *, TFileDialogOptions &options)
{
    return ChooseFile(TKind::SaveFile, options);
}

bool TScriptedDialogProvider::PrinterSetup(QWidget *, QPrinter &, const QString &title)
{
    FQuestions.append(TQuestion{TKind::PrinterSetup, {}, title, 0, {}});
    // An empty queue cancels; otherwise the dequeued flag is the result, so a prepared false also
    // cancels.
    return !FPrinterAnswers.isEmpty() && FPrinterAnswers.dequeue();
}

bool TScriptedDialogProvider::PrintDialog(QWidget *, QPrinter &printer, int pages, const QString &title)
{
    FQuestions.append(TQuestion{TKind::PrintDialog, {}, title, pages, {}});
    const TPrintAnswer answer = FPrintAnswers.isEmpty() ? TPrintAnswer() : FPrintAnswers.dequeue();
    // An empty file name cancels before the printer is touched, so a cancelled dialog leaves the
    // printer's settings as they were. The default TPrintAnswer used for an empty queue has an
    // empty name too.
    if (answer.pdfFile.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(answer.pdfFile);
    // PDF output is set first, so choose sees a printer already aimed at the file and may change
    // any other setting.
    if (answer.choose)
        answer.choose(printer);
    return true;
}

bool TScriptedDialogProvider::ChooseFile(TKind kind, TFileDialogOptions &options)
{
    FQuestions.append(TQuestion{kind, {}, options.title, 0, options});
    const QString answer = FFileAnswers.isEmpty() ? QString() : FFileAnswers.dequeue();
    if (answer.isEmpty())
        return false;
    options.fileName = answer;
    return true;
}

TScriptedDialogs::TScriptedDialogs()
{
    auto provider = std::make_unique<TScriptedDialogProvider>();
    // The raw pointer is taken before the unique_ptr is moved into the registry, which then holds
    // the provider.
    FProvider = provider.get();
    FPrevious = DialogProvider::Install(std::move(provider));
}

TScriptedDialogs::~TScriptedDialogs()
{
    DialogProvider::Install(std::move(FPrevious));
}
