#pragma once

#include <QString>
#include <QStringView>

// Stateless text helpers: separated items, parameter strings of the form
// name=value;name=value, and the few conversions the options need.
namespace uCommon {

// Without the blanks and control characters at both ends.
QString TrimControls(const QString &text);
// The same as a view into the text: nothing is copied, so readers that trim
// every field of every line stay free of allocations.
inline QStringView TrimControls(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return text.sliced(first, last - first);
}

// Full path of the program's executable file.
QString ModuleFileName();
// Hexadecimal text to a number in wrapping 32-bit arithmetic; characters that
// are no hexadecimal digits count as 0.
int HexToInt(const QString &text);

QString GetItem(const QString &text, int index, const QString &sep, bool ignoreCase,
                const QString &defaultValue);
QString GetItemName(const QString &text, int index, bool ignoreCase, const QString &itemSep,
                    const QString &valueSep);
QString GetItemValue(const QString &text, int index, const QString &itemSep, const QString &valueSep);
QString GetParamValue(const QString &params, const QString &name, bool ignoreCase, const QString &itemSep,
                      const QString &valueSep);
bool ParamExists(const QString &params, const QString &name, bool ignoreCase, const QString &itemSep,
                 const QString &valueSep);
int SubStrCount(const QString &text, const QString &subStr, bool ignoreCase);
bool IsNumber(const QString &s);

} // namespace uCommon
