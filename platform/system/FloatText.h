#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// Number texts independent of the C library's locale: the decimal separator
// is always passed in, so a text written with '.' reads back the same under
// any LC_NUMERIC.
namespace FloatText {

// General format with up to 15 significant digits and no trailing zeros:
// fixed notation from 0.00001 up to values with 15 digits before the point,
// otherwise a mantissa and "E" with the exponent ("1E-6", "1.5E20").
// Non-finite values give "NAN", "INF" and "-INF".
QString FormatGeneral(long double value, QChar decimalSeparator = u'.');

// Room WriteGeneral needs.
constexpr int GeneralMaxChars = 32;
// FormatGeneral's text of a double, in ASCII with '.', written at `out`;
// returns the end. Made without a detour through 15 digits whenever the
// value's shortest exact text has no more than 15 significant digits, since
// that text then has the very same digits.
char *WriteGeneral(double value, char *out);

// Fixed notation with the given number of decimals (0 to 18), as the pattern
// "0.0" formats: the value is first taken to 18 significant decimal digits and
// that text is rounded with a half away from zero. A result that rounds to
// zero carries no minus sign.
QString FormatFixed(long double value, int decimals, QChar decimalSeparator = u'.');

// Reads [sign] digits [separator digits] [E [sign] digits]; at least one
// digit before the exponent, no blanks, no thousands separators. False for
// anything else and for values beyond the range of long double.
bool TryParse(QStringView text, QChar decimalSeparator, long double &value);

} // namespace FloatText
