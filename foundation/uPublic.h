#pragma once

#include <QString>

// Class-level helpers shared by all windows: number texts between the standard
// form ('.' decimal, ',' thousands) and the user's locale form, Celsius and
// Fahrenheit rounded to one decimal, and the system language.
class TPublicHelper
{
public:
    TPublicHelper() = delete;

    // Standard form to locale form.
    static QString ConvertNumberLocal(const QString &number);
    static QString ConvertNumberLocal(long double number);
    // Locale form to standard form.
    static QString ConvertNumberStandard(const QString &number);
    static QString ConvertNumberStandard(long double number);

    static double ConvertTempC2F(double c);
    static double ConvertTempF2C(double f);

    // 1 for simplified Chinese, 2 for traditional Chinese, 0 otherwise; worked
    // out once and kept in uPublic::SystemLanguage.
    static int CheckSystemLanguage();

    // Start-up: system language and the user's separators, before any window.
    static void InitializeClass();

private:
    static void LoadLocaleSeparators();
};

namespace uPublic {

// The user's separators, read once at start-up; either may be empty or longer
// than one character.
extern QString LocaleDecimalSeparator;
extern QString LocaleThousandSeparator;
// Cached answer of TPublicHelper::CheckSystemLanguage, -1 until determined.
extern int SystemLanguage;

// True when the locale form differs from the standard form.
bool NeedsNumberConversion();

// The decimal separator the number conversions read and write under the
// user's settings: the first character of LocaleDecimalSeparator, '.' when it
// is empty.
QChar LocaleDecimalChar();

// The shortest general text of a value (up to 15 significant digits, "1E-6"),
// with the given decimal separator and no thousands separators.
QString FormatGeneral(long double value, QChar decimalSeparator = u'.');

// Reads a number written with the user's decimal separator and without
// thousands separators; false for anything else.
bool TryStrToFloat(const QString &text, long double &value);

} // namespace uPublic
