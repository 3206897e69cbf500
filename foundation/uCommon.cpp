#include "uCommon.h"

#include "ProcessPaths.h"
#include "uPublic.h"

namespace {

// Case is ignored for the ASCII letters only; every other character is
// compared as it is. The length never changes, so positions found in a folded
// text are positions in the original.
QChar FoldAscii(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - (u'a' - u'A'))) : c;
}

QString FoldAscii(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        c = FoldAscii(c);
    return folded;
}

bool SameChar(QChar a, QChar b, bool ignoreCase)
{
    return ignoreCase ? FoldAscii(a) == FoldAscii(b) : a == b;
}

// Position of `needle` in `haystack` from `from` on, -1 when absent.
qsizetype Find(const QString &haystack, const QString &needle, qsizetype from, bool ignoreCase)
{
    if (ignoreCase)
        return FoldAscii(haystack).indexOf(FoldAscii(needle), from, Qt::CaseSensitive);
    return haystack.indexOf(needle, from, Qt::CaseSensitive);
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

QString TrimControls(const QString &text)
{
    const QStringView kept = TrimControls(QStringView(text));
    return kept.size() == text.size() ? text : kept.toString();
}

QString ModuleFileName()
{
    return ProcessPaths::ExecutableFile();
}

int HexToInt(const QString &text)
{
    // Upper-case one character at a time: a character whose upper case is
    // longer (such as 'ß') must not move the digits after it to other places.
    QString digits = TrimControls(text);
    for (QChar &c : digits)
        c = c.toUpper();
    const int length = static_cast<int>(digits.size());
    quint32 sum = 0;
    for (int i = 0; i < length; ++i)
        sum += static_cast<quint32>(HexCharToInt(digits.at(i))) * IntPow(16, length - 1 - i);
    return static_cast<int>(sum);
}

QString GetItem(const QString &text, int index, const QString &sep, bool ignoreCase,
                const QString &defaultValue)
{
    if (text.isEmpty() || index < 0)
        return defaultValue;
    if (sep.isEmpty())
        return index == 0 ? text : QString();

    // The appended separator ends the last item like every other.
    const QString scanned = text + sep;
    const qsizetype sepLength = sep.size();
    qsizetype matched = 0; // length of the partial match
    qsizetype matchStart = 0; // where the partial match began
    qsizetype itemStart = 0; // where the current item began
    int count = 0;
    QString result;
    for (qsizetype i = 0; i < scanned.size(); ++i) {
        const QChar c = scanned.at(i);
        if (matched > 0 && !SameChar(c, sep.at(matched), ignoreCase))
            matched = 0;
        else if (matched > 0)
            ++matched;
        // Only the current character may start a new match, so a separator
        // whose beginning repeats inside itself can be missed.
        if (matched == 0 && SameChar(c, sep.at(0), ignoreCase)) {
            matched = 1;
            matchStart = i;
        }
        if (matched == sepLength) {
            matched = 0;
            ++count;
            if (count == index + 1) {
                result = text.mid(itemStart, matchStart - itemStart);
                break;
            }
            itemStart = i + 1;
        }
    }
    return result.isEmpty() ? defaultValue : result;
}

QString GetItemName(const QString &text, int index, bool ignoreCase, const QString &itemSep,
                    const QString &valueSep)
{
    const QString item = GetItem(text, index, itemSep, ignoreCase, QString());
    const qsizetype at = valueSep.isEmpty() ? -1 : item.indexOf(valueSep, 0, Qt::CaseSensitive);
    return at < 0 ? QString() : item.left(at);
}

QString GetItemValue(const QString &text, int index, const QString &itemSep, const QString &valueSep)
{
    const QString item = GetItem(text, index, itemSep, false, QString());
    const qsizetype at = valueSep.isEmpty() ? -1 : item.indexOf(valueSep, 0, Qt::CaseSensitive);
    return at < 0 ? QString() : item.mid(at + valueSep.size());
}

QString GetParamValue(const QString &params, const QString &name, bool ignoreCase, const QString &itemSep,
                      const QString &valueSep)
{
    QString text = TrimControls(params);
    if (text.isEmpty() || valueSep.isEmpty())
        return QString();

    // A doubled value separator belongs to the value; hide it while searching.
    const QString placeholder = QStringLiteral("?????");
    text.replace(valueSep + valueSep, placeholder, Qt::CaseSensitive);
    if (!text.startsWith(itemSep))
        text.prepend(itemSep);
    if (!text.endsWith(itemSep))
        text.append(itemSep);

    const qsizetype found = Find(text, itemSep + name + valueSep, 0, ignoreCase);
    if (found < 0)
        return QString();
    const qsizetype valueStart = Find(text, valueSep, found, ignoreCase) + valueSep.size();
    qsizetype valueEnd = itemSep.isEmpty() ? -1 : Find(text, itemSep, valueStart, ignoreCase);
    if (valueEnd < 0)
        valueEnd = text.size();
    QString value = text.mid(valueStart, valueEnd - valueStart);
    value.replace(placeholder, valueSep, Qt::CaseSensitive);
    return value;
}

bool ParamExists(const QString &params, const QString &name, bool ignoreCase, const QString &itemSep,
                 const QString &valueSep)
{
    if (TrimControls(params).isEmpty())
        return false;
    // The untrimmed text is framed: blanks around it are part of its first and
    // last items.
    const QString framed = itemSep + params + itemSep;
    return Find(framed, itemSep + name + valueSep, 0, ignoreCase) >= 0 ||
           Find(framed, itemSep + name + itemSep, 0, ignoreCase) >= 0;
}

int SubStrCount(const QString &text, const QString &subStr, bool ignoreCase)
{
    if (text.isEmpty())
        return -1;
    if (subStr.isEmpty())
        return 0;
    const QString haystack = ignoreCase ? FoldAscii(text) : text;
    const QString needle = ignoreCase ? FoldAscii(subStr) : subStr;
    int count = 0;
    for (qsizetype at = haystack.indexOf(needle, 0, Qt::CaseSensitive); at >= 0;
         at = haystack.indexOf(needle, at + needle.size(), Qt::CaseSensitive))
        ++count;
    return count;
}

bool IsNumber(const QString &s)
{
    long double value = 0;
    return uPublic::TryStrToFloat(TrimControls(s), value);
}

} // namespace uCommon
