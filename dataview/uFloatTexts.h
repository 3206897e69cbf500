#pragma once

#include <QString>

#include <vector>

// Texts of floating-point values with the texts of recent values kept:
// readings repeat few values, and formatting a number is the dearest part of
// writing a row out.
class TFloatTexts
{
public:
    using TFormat = QString (*)(double value);

    explicit TFloatTexts(TFormat format);
    // The value's text as the format makes it.
    const QString &Text(double value);

private:
    struct TEntry
    {
        quint64 bits = 0;
        bool filled = false;
        QString text;
    };
    TFormat FFormat;
    std::vector<TEntry> FEntries;
};
