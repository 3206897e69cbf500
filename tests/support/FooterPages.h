#pragma once

#include "PdfFile.h"
#include "PdfText.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

// The page numbers of a PDF file's pages as the grid's footer prints them
// ("3 / 6"), in the order of the file.
inline QList<int> FooterPages(const QString &pdfFile, int pages)
{
    QList<int> numbers;
    const int sheets = TPdfFile(pdfFile).PageCount();
    if (sheets == 0)
        return numbers;
    const QRegularExpression footer(QStringLiteral("\\b(\\d+)\\s+/\\s+%1\\b").arg(pages));
    for (const QString &page : PdfText(pdfFile, 1, sheets).split(u'\f')) {
        const QRegularExpressionMatch match = footer.match(page);
        if (match.hasMatch())
            numbers.append(match.captured(1).toInt());
    }
    return numbers;
}
