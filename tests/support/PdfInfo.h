#pragma once

#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

// What pdfinfo (poppler-utils, installed by scripts/install-deps.sh) tells
// of a PDF file, by its names ("Pages", "Page size", "Page rot", "Title");
// empty when it cannot read the file. A missing pdfinfo fails the test.
inline QMap<QString, QString> PdfInfo(const QString &path)
{
    QMap<QString, QString> info;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "pdfinfo is missing: run scripts/install-deps.sh";
        return info;
    }
    QProcess process;
    process.start(program, {path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return info;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            info.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return info;
}
