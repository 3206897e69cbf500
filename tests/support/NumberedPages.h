#pragma once

#include "PrintJob.h"

#include <QPainter>
#include <QString>

class QPrinter;
class QWidget;

// A print job of numbered pages, "page 1" to "page N", with `paint` run on
// each page as well.
inline PrintJob::TOutcome PrintNumberedPages(QPrinter &printer, int pages, QWidget *parent,
                                             const PrintJob::TPaintPage &paint = PrintJob::TPaintPage())
{
    return PrintJob::Run(
            printer, 1, pages,
            [&](QPainter &painter, int page) {
                painter.drawText(100, 100, QStringLiteral("page %1").arg(page));
                if (paint)
                    paint(painter, page);
            },
            parent, QStringLiteral("Printing"));
}
