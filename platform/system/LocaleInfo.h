#pragma once

#include <QLocale>
#include <QString>

// The user's locale as the program needs it: the number separators and the
// Windows-style locale identifier that picks the first interface language.
// The system variants read QLocale::system(), which follows LC_ALL,
// LC_NUMERIC and LANG.
namespace LocaleInfo {

// Locale identifiers the program tells apart; everything else is "other".
constexpr int SimplifiedChineseId = 0x0804;
constexpr int TraditionalChineseId = 0x0404;
constexpr int OtherLanguageId = 0x0409;

QString DecimalSeparator(const QLocale &locale);
QString GroupSeparator(const QLocale &locale);
// SimplifiedChineseId, TraditionalChineseId or OtherLanguageId.
int LocaleIdentifier(const QLocale &locale);
// The sign between hours and minutes in the locale's short time format
// (':' in "HH:mm", '.' in "H.mm"); ':' where the format has none.
QChar TimeSeparator(const QLocale &locale);

QString SystemDecimalSeparator();
QString SystemGroupSeparator();
int SystemLocaleIdentifier();
QChar SystemTimeSeparator();

} // namespace LocaleInfo
