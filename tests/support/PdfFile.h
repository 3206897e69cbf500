#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>

// What tests check of a PDF file that a print job wrote: its pages and
// whether the first one is wider than high, and its size.
struct TPdfFile
{
    explicit TPdfFile(const QString &path)
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            Content = QString::fromLatin1(file.readAll());
    }

    int PageCount() const
    {
        return static_cast<int>(Content.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
    }

    bool Landscape() const
    {
        const QSizeF size = PageSize();
        return size.width() > size.height();
    }

    // The first page's sheet in points; empty when there is none.
    QSizeF PageSize() const
    {
        const QRegularExpressionMatch box =
                QRegularExpression(
                        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"))
                        .match(Content);
        return box.hasMatch() ? QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble()) : QSizeF();
    }

    QString Content;
};
