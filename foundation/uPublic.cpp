#include "uPublic.h"

#include "FloatText.h"
#include "LocaleInfo.h"

#include <QStringList>

#include <cmath>

namespace uPublic {

QString LocaleDecimalSeparator = QStringLiteral(".");
QString LocaleThousandSeparator = QStringLiteral(",");
int SystemLanguage = -1;

bool NeedsNumberConversion()
{
    return LocaleDecimalSeparator != QLatin1String(".") || LocaleThousandSeparator != QLatin1String(",");
}

QChar LocaleDecimalChar()
{
    return LocaleDecimalSeparator.isEmpty() ? QChar(u'.') : LocaleDecimalSeparator.at(0);
}

QString FormatGeneral(long double value, QChar decimalSeparator)
{
    return FloatText::FormatGeneral(value, decimalSeparator);
}

bool TryStrToFloat(const QString &text, long double &value)
{
    return FloatText::TryParse(text, LocaleDecimalChar(), value);
}

} // namespace uPublic

namespace {

// Exchanges the separators in one step: the text is cut at every thousands
// separator (left to right, no overlap), the decimal separator is replaced
// inside each piece, and the pieces are joined with the other side's
// thousands separator. Nothing the exchange produces is looked at again, so
// '.' and ',' cannot turn into each other. (Passing through text placeholders
// such as "[$,$]" does not give that: the ',' inside the placeholder is taken
// for a decimal comma, and "1.234,5" came back as "1[$.$]234.5".)
QString ExchangeSeparators(const QString &text, const QString &fromThousand, const QString &fromDecimal,
                           const QString &toThousand, const QString &toDecimal)
{
    const QStringList pieces =
            fromThousand.isEmpty() ? QStringList{text} : text.split(fromThousand, Qt::KeepEmptyParts);
    QStringList converted;
    converted.reserve(pieces.size());
    for (QString piece : pieces) {
        if (!fromDecimal.isEmpty())
            piece.replace(fromDecimal, toDecimal, Qt::CaseSensitive);
        converted.append(piece);
    }
    return converted.join(toThousand);
}

// Formats with "0.0" and reads the text back, so the result is exactly the
// number the user sees.
double RoundToOneDecimal(long double value)
{
    if (!std::isfinite(value))
        return static_cast<double>(value);
    const QString text = FloatText::FormatFixed(value, 1);
    long double result = 0;
    FloatText::TryParse(text, u'.', result);
    return static_cast<double>(result);
}

} // namespace

QString TPublicHelper::ConvertNumberLocal(const QString &number)
{
    if (!uPublic::NeedsNumberConversion())
        return number;
    return ExchangeSeparators(number, QStringLiteral(","), QStringLiteral("."),
                              uPublic::LocaleThousandSeparator, uPublic::LocaleDecimalSeparator);
}

QString TPublicHelper::ConvertNumberLocal(long double number)
{
    return ConvertNumberLocal(uPublic::FormatGeneral(number, u'.'));
}

QString TPublicHelper::ConvertNumberStandard(const QString &number)
{
    if (!uPublic::NeedsNumberConversion())
        return number;
    return ExchangeSeparators(number, uPublic::LocaleThousandSeparator, uPublic::LocaleDecimalSeparator,
                              QStringLiteral(","), QStringLiteral("."));
}

QString TPublicHelper::ConvertNumberStandard(long double number)
{
    return ConvertNumberStandard(uPublic::FormatGeneral(number, uPublic::LocaleDecimalChar()));
}

double TPublicHelper::ConvertTempC2F(double c)
{
    return RoundToOneDecimal(static_cast<long double>(c) * 1.8L + 32);
}

double TPublicHelper::ConvertTempF2C(double f)
{
    return RoundToOneDecimal((static_cast<long double>(f) - 32) / 1.8L);
}

int TPublicHelper::CheckSystemLanguage()
{
    if (uPublic::SystemLanguage >= 0)
        return uPublic::SystemLanguage;
    switch (LocaleInfo::SystemLocaleIdentifier()) {
    case LocaleInfo::SimplifiedChineseId:
        uPublic::SystemLanguage = 1;
        break;
    case LocaleInfo::TraditionalChineseId:
        uPublic::SystemLanguage = 2;
        break;
    default:
        uPublic::SystemLanguage = 0;
        break;
    }
    return uPublic::SystemLanguage;
}

void TPublicHelper::InitializeClass()
{
    uPublic::SystemLanguage = -1;
    CheckSystemLanguage();
    uPublic::LocaleDecimalSeparator = QStringLiteral(".");
    uPublic::LocaleThousandSeparator = QStringLiteral(",");
    LoadLocaleSeparators();
}

void TPublicHelper::LoadLocaleSeparators()
{
    uPublic::LocaleDecimalSeparator = LocaleInfo::SystemDecimalSeparator();
    uPublic::LocaleThousandSeparator = LocaleInfo::SystemGroupSeparator();
}
