#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

// The text on pages of a PDF file as pdftotext (poppler-utils, installed by
// scripts/install-deps.sh) reads it; '' when it cannot be read. A missing
// pdftotext fails the test rather than skipping the check.
inline QString PdfText(const QString &path, int firstPage = 1, int lastPage = 1)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (program.isEmpty()) {
        ADD_FAILURE() << "pdftotext is missing: run scripts/install-deps.sh";
        return QString();
    }
    QProcess process;
    process.start(program, {QStringLiteral("-f"), QString::number(firstPage), QStringLiteral("-l"),
                            QString::number(lastPage), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                            QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
