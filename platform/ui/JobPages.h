#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class QPrinter;

// The pages a job prints, in order: those of the printer's page range (all
// without one), only the odd or even ones where the print dialog asked for
// them, last to first for Reverse, and the copies the job has to make
// itself: a printer that makes copies is sent each page once. The job does
// all the choosing, so that a print queue is sent exactly the pages to
// print.
class TJobPages
{
public:
    // The choice the printer carries, for a document of that many pages.
    TJobPages(const QPrinter &printer, int pages);

    // The sheets the job prints; 0 when the choice holds none of the
    // document's pages.
    int Count() const;
    // The page printed as the job's sheet `index` (from 0); Count() must be
    // above 0.
    int PageAt(int index) const;

    // What the user is told of a choice that holds none of the document's
    // pages, in the interface language.
    static QString NoPageChosen();

private:
    // Every page from `From` on, `Step` apart, `Count` of them.
    struct TRun
    {
        int From = 1;
        int Step = 1;
        qint64 Count = 0;
    };

    static int Parity(const QPrinter &printer);
    void Add(int from, int to, int pages, int parity);

    std::vector<TRun> FRuns;
    qint64 FPages = 0;
    qint64 FCopies = 1;
    bool FCollate = true;
    bool FReverse = false;
};
