#pragma once

#include <QString>

class TLanguageHelper;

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

    // Every message box of the program: Flags choose buttons and icon
    // (0 OK, 16 OK with stop icon, 36 Yes/No question, 48 OK warning, 52
    // Yes/No warning); the result is the button pressed (1 OK, 6 Yes, 7 No).
    // The caption, when none is given, is "Message.MessageBoxTitle" of the
    // language's "PUBLIC" section, else "Information".
    static int MessageBox(const QString &text, int flags);
    static int MessageBox(const QString &text, const QString &caption, int flags);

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

// The text of Key in the language's "PUBLIC" section (also when it is ''),
// else Default.
QString GetPublicText(const QString &key, const QString &defaultValue);
// The helper of the "PUBLIC" section on the shared language resource; made on
// first use, it lives as long as the program.
TLanguageHelper *GetPublicLanguageHelper();

} // namespace uPublic
