#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

// The code page that the Windows program wrote its files in, for the
// settings, language and reading files it left behind: the ANSI code page of
// the user's locale, converted with glibc's iconv. The locale is the one
// LocaleInfo tells apart (simplified Chinese, traditional Chinese, other).
namespace LegacyCodePage {

// iconv name of the locale's legacy code page: "GB18030", "BIG5" or "WINDOWS-1252".
QByteArray Name();
QByteArray Name(const QLocale &locale);

// The whole buffer decoded from that code page; a sequence it cannot decode
// becomes U+FFFD; never fails.
QString Decode(const QByteArray &bytes);
QString Decode(const QByteArray &bytes, const QByteArray &codePage);

// The text in that code page; a character it cannot represent becomes '?'.
QByteArray Encode(const QString &text);
QByteArray Encode(const QString &text, const QByteArray &codePage);

} // namespace LegacyCodePage
