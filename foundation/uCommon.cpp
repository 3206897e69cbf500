#include "uCommon.h"

#include "ProcessPaths.h"

#include <QLocale>

namespace {

// Blanks and control characters, as the platform's trimming removes them.
QString TrimControls(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

int HexCharToInt(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return 0;
}

quint32 IntPow(quint32 base, int exponent)
{
    quint32 result = 1;
    // Once the product has wrapped to 0 it stays there; stopping keeps long
    // texts linear.
    for (int i = 0; i < exponent && result != 0; ++i)
        result *= base;
    return result;
}

} // namespace

namespace uCommon {

QString ModuleFileName()
{
    return ProcessPaths::ExecutableFile();
}

int HexToInt(const QString &text)
{
    const QString digits = QLocale().toUpper(TrimControls(text));
    const int length = static_cast<int>(digits.size());
    quint32 sum = 0;
    for (int i = 0; i < length; ++i)
        sum += static_cast<quint32>(HexCharToInt(digits.at(i))) * IntPow(16, length - 1 - i);
    return static_cast<int>(sum);
}

} // namespace uCommon
