#include "LocaleInfo.h"

namespace LocaleInfo {

QString DecimalSeparator(const QLocale &locale)
{
    return locale.decimalPoint();
}

QString GroupSeparator(const QLocale &locale)
{
    return locale.groupSeparator();
}

int LocaleIdentifier(const QLocale &locale)
{
    if (locale.language() != QLocale::Chinese)
        return OtherLanguageId;
    // The script says which written Chinese the user reads; Hong Kong and
    // Singapore follow it. Only a locale without a script falls back to its
    // territory.
    switch (locale.script()) {
    case QLocale::SimplifiedChineseScript:
        return SimplifiedChineseId;
    case QLocale::TraditionalChineseScript:
        return TraditionalChineseId;
    default:
        break;
    }
    switch (locale.territory()) {
    case QLocale::China:
        return SimplifiedChineseId;
    case QLocale::Taiwan:
        return TraditionalChineseId;
    default:
        return OtherLanguageId;
    }
}

QChar TimeSeparator(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    while (i < format.size() && format.at(i).toLower() != u'h')
        ++i;
    // Blanks and quoted words ("HH 'h' mm") are not separators.
    for (; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    }
    return u':';
}

QString SystemDecimalSeparator()
{
    return DecimalSeparator(QLocale::system());
}

QString SystemGroupSeparator()
{
    return GroupSeparator(QLocale::system());
}

int SystemLocaleIdentifier()
{
    return LocaleIdentifier(QLocale::system());
}

QChar SystemTimeSeparator()
{
    return TimeSeparator(QLocale::system());
}

} // namespace LocaleInfo
