#pragma once

#include "DialogProvider.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A dialog provider for tests: it shows nothing, records every question and
// gives the prepared answers in order. Without a prepared answer a message
// box gets its harmless answer (OK, No or Cancel), a file dialog, the printer
// set-up and the print dialog are cancelled.
class TScriptedDialogProvider : public IDialogProvider
{
public:
    enum class TKind { MessageBox, OpenFile, SaveFile, PrinterSetup, PrintDialog };

    struct TQuestion
    {
        TKind kind;
        QString text; // message text
        QString caption; // message caption or dialog title
        int flags = 0; // message flags; the page count of a print dialog
        TFileDialogOptions options; // as the file dialog was asked
    };

    // The answer to the next message box. `whileOpen` runs before the box
    // answers, as timers and other windows run while a real box is open.
    void AnswerMessage(int answer, std::function<void()> whileOpen = nullptr)
    {
        FMessageAnswers.enqueue({answer, std::move(whileOpen)});
    }
    // A file name to choose; an empty text cancels the dialog.
    void AnswerFile(const QString &fileName) { FFileAnswers.enqueue(fileName); }
    void AnswerPrinterSetup(bool accept) { FPrinterAnswers.enqueue(accept); }
    // The print dialog prints into that PDF file; an empty text cancels it.
    // `choose` makes the user's other choices (pages, copies) on the printer
    // of a dialog that prints.
    void AnswerPrintToFile(const QString &pdfFile, std::function<void(QPrinter &)> choose = nullptr)
    {
        FPrintAnswers.enqueue({pdfFile, std::move(choose)});
    }

    const QList<TQuestion> &Questions() const { return FQuestions; }
    const TQuestion &LastQuestion() const { return FQuestions.constLast(); }
    // The texts of the message boxes asked so far.
    QStringList MessageTexts() const;
    void ClearQuestions() { FQuestions.clear(); }

    int MessageBox(QWidget *parent, const QString &text, const QString &caption, int flags) override;
    bool OpenFile(QWidget *parent, TFileDialogOptions &options) override;
    bool SaveFile(QWidget *parent, TFileDialogOptions &options) override;
    bool PrinterSetup(QWidget *parent, QPrinter &printer, const QString &title) override;
    bool PrintDialog(QWidget *parent, QPrinter &printer, int pages, const QString &title) override;

private:
    bool ChooseFile(TKind kind, TFileDialogOptions &options);

    QList<TQuestion> FQuestions;
    struct TMessageAnswer
    {
        int answer;
        std::function<void()> whileOpen;
    };

    QQueue<TMessageAnswer> FMessageAnswers;
    QQueue<QString> FFileAnswers;
    QQueue<bool> FPrinterAnswers;
    struct TPrintAnswer
    {
        QString pdfFile;
        std::function<void(QPrinter &)> choose;
    };

    QQueue<TPrintAnswer> FPrintAnswers;
};

// Installs a scripted provider for the life of a test and puts the previous
// provider back afterwards.
class TScriptedDialogs
{
public:
    TScriptedDialogs();
    ~TScriptedDialogs();
    TScriptedDialogs(const TScriptedDialogs &) = delete;
    TScriptedDialogs &operator=(const TScriptedDialogs &) = delete;

    TScriptedDialogProvider &operator*() const { return *FProvider; }
    TScriptedDialogProvider *operator->() const { return FProvider; }

private:
    TScriptedDialogProvider *FProvider; // owned by the dialog provider registry
    std::unique_ptr<IDialogProvider> FPrevious;
};
