/*
 * Tests the ane file layer in uAneFile. It checks how raw bytes are decoded (signature, UTF-8 or
 * the locale's legacy code page, with NUL ending the text), how TFileText hands out whole-line
 * runs and counts lines while bytes arrive in slices of any size, and how TLineReader splits
 * lines. It also checks how SplitLine cuts a line into eight trimmed fields, and how measured
 * values are written with MeaValueText and read with ReadMeaValue. TLocaleSeparators sets the
 * user's separators for a scope, so parsing and formatting can be shown not to depend on them.
 * Finally it checks the bytes AppendLine writes, including how it replaces commas inside fields.
 */
#include "DataViewTest.h"
#include "LegacyCodePage.h"
#include "uAneFile.h"
#include "uAneFileText.h"
#include "uCommon.h"
#include "uFloatTexts.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

namespace {

// Drains TLineReader over the text and copies each line view into a string; an empty text gives no
// lines at all.
QStringList Lines(const QString &text)
{
    QStringList lines;
    uAneFile::TLineReader reader(text);
    QStringView line;
    while (reader.Next(line))
        lines.append(line.toString());
    return lines;
}

// The legacy code pages of the locales the program tells apart, each named
// by a locale that uses it.
const char *const kLegacyLocales[] = {"de_DE", "zh_CN", "zh_TW"};

// The legacy code page name that LegacyCodePage picks for the locale.
QByteArray CodePageOf(const char *locale)
{
    return LegacyCodePage::Name(QLocale(QString::fromLatin1(locale)));
}

TEST(AneFile, TextIsDecodedBySignatureOrAsUtf8WhateverTheLocale)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
            {"no bytes", QByteArray(), QString()},
            {"UTF-8 signature",
             QByteArray("\xEF\xBB\xBF"
                        "a,\xC2\xB0"
                        "C"),
             QStringLiteral("a,\u00B0C")},
            {"U+FEFF after the signature is text",
             QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                        "a"),
             QStringLiteral("\uFEFFa")},
            {"UTF-8 without signature", QByteArray("\xE9\xA3\x8E,\xE2\x84\x89"), QStringLiteral("风,\u2109")},
            {"UTF-16 little-endian",
             QByteArray("\xFF\xFE"
                        "a\0,\0\xB0\0C\0",
                        10),
             QStringLiteral("a,\u00B0C")},
            {"UTF-16 big-endian", QByteArray("\xFE\xFF\0a\0,\x21\x09", 8), QStringLiteral("a,\u2109")},
            {"UTF-16 with an odd byte count",
             QByteArray("\xFF\xFE"
                        "a\0b\0c",
                        7),
             QStringLiteral("ab")},
            {"UTF-16 big-endian with an odd byte count", QByteArray("\xFE\xFF\0a\0", 5), QStringLiteral("a")},
            {"UTF-16 with an odd byte after a NUL",
             QByteArray("\xFF\xFE"
                        "a\0\0\0b",
                        7),
             QStringLiteral("a")},
            {"NUL ends the text", QByteArray("a,b\0c,d", 7), QStringLiteral("a,b")},
            {"nothing after a NUL counts", QByteArray("a,\xC3\xA9\0\xFF", 6), QStringLiteral("a,\u00E9")},
            {"NUL in UTF-16",
             QByteArray("\xFF\xFE"
                        "a\0\0\0b\0",
                        8),
             QStringLiteral("a")},
    };
    // Each case must decode the same under all three code pages; this shows that signatures, valid
    // UTF-8, odd UTF-16 tails and NUL cut-offs never fall back to the legacy decoding.
    for (const char *locale : kLegacyLocales) {
        for (const Case &c : cases)
            EXPECT_EQ(uAneFile::DecodeText(c.bytes, CodePageOf(locale)), c.text) << c.name << " " << locale;
    }
}

// What the Windows program left in the user's code page: the same bytes read
// as the user's locale reads them.
TEST(AneFile, TextThatIsNoUtf8IsReadInTheLegacyCodePageOfTheLocale)
{
    struct Case
    {
        const char *locale;
        QByteArray bytes;
        QString text;
    } cases[] = {
            {"de_DE",
             QByteArray("23.5,\xB0"
                        "C"),
             QStringLiteral("23.5,\u00B0C")},
            {"fr_FR", QByteArray("ab\xE9\xA3"), QStringLiteral("ab\u00E9\u00A3")},
            // Simplified Chinese (GBK/GB18030): "风速" and "°C", "℃".
            {"zh_CN",
             QByteArray("\xB7\xE7\xCB\xD9,23.5,\xA1\xE3"
                        "C,\xA1\xE6"),
             QStringLiteral("风速,23.5,\u00B0C,\u2103")},
            {"zh_SG", QByteArray("\xB7\xE7\xCB\xD9"), QStringLiteral("风速")},
            // Traditional Chinese (Big5): "風速" and "°", "℃".
            {"zh_TW", QByteArray("\xAD\xB7\xB3\x74,23.5,\xA2\x58,\xA2\x4A"),
             QStringLiteral("風速,23.5,\u00B0,\u2103")},
            {"zh_HK", QByteArray("\xAD\xB7\xB3\x74"), QStringLiteral("風速")},
            // The GBK degree sign, read where the files are Western.
            {"de_DE",
             QByteArray("23.5,\xA1\xE3"
                        "C"),
             QStringLiteral("23.5,\u00A1\u00E3"
                            "C")},
            // A byte the code page cannot read, and a character cut off at the end.
            {"zh_CN", QByteArray("a,\xFF,b\xB7"), QStringLiteral("a,\uFFFD,b\uFFFD")},
            {"zh_TW", QByteArray("a,\xFF,b\xAD"), QStringLiteral("a,\uFFFD,b\uFFFD")},
            {"de_DE", QByteArray("a,\x81,b\xE9"), QStringLiteral("a,\uFFFD,b\u00E9")},
    };
    // The second loop compares against LegacyCodePage::Name() rather than against the expected
    // text, so it holds whatever locale the test machine has.
    for (const Case &c : cases)
        EXPECT_EQ(uAneFile::DecodeText(c.bytes, CodePageOf(c.locale)), c.text) << c.locale;
    // Without one given, the code page is the user's locale's.
    for (const Case &c : cases)
        EXPECT_EQ(uAneFile::DecodeText(c.bytes), uAneFile::DecodeText(c.bytes, LegacyCodePage::Name()));
}

// The lines of a file's bytes and the number of lines counted while they
// came in, the bytes added `piece` at a time.
struct TReadBack
{
    // Every run joined in order; it must equal the text that was encoded.
    QString text;
    // LineCount() is read after Finish() but before any run is taken, so it counts lines as the
    // bytes arrived.
    qsizetype lineCount = 0;
    // The number of successful Next calls.
    int runs = 0;
    // Runs whose last character is neither CR nor LF; only the file's final unterminated line may
    // produce one.
    int runsWithoutLineEnd = 0;
};

// Feeds the bytes in slices of `piece`, with the last slice shorter: 10 bytes at piece 4 go in as
// 4, 4 and 2. Finish comes before reading, so the last unterminated line is handed out.
TReadBack ReadBack(const QByteArray &bytes, qsizetype piece, const QByteArray &legacyCodePage)
{
    uAneFile::TFileText file(legacyCodePage);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        file.Add(QByteArrayView(bytes).sliced(at, qMin(piece, bytes.size() - at)));
    file.Finish();
    TReadBack back;
    back.lineCount = file.LineCount();
    QString run;
    while (file.Next(run)) {
        ++back.runs;
        back.text += run;
        if (!run.endsWith(u'\n') && !run.endsWith(u'\r'))
            ++back.runsWithoutLineEnd;
    }
    return back;
}

TEST(AneFile, LongTextComesInRunsOfWholeLinesWhateverTheBytesBorders)
{
    // Readings with characters of one to four bytes, and line ends of every
    // kind; a CR LF and a lone CR sit across every MiB border of the bytes,
    // where the reader cuts its memory. A line starts with a U+FEFF where the
    // encoding holds one, which stays text wherever a run begins. The legacy
    // code pages are those of a Western, a simplified and a traditional
    // Chinese user, each with the readings it can hold (GB18030 holds every
    // character, in up to four bytes).
    const QString line = QStringLiteral("\uFEFF2024-05-01,12:00:00,2.35,\u98CE\u901F,VEL,m2,23.5,\u00B0C");
    // A character outside the BMP, two UTF-16 units and four UTF-8 bytes, plus a one-unit BMP
    // character, so every character width occurs.
    const QString wide = QStringLiteral(",\U0001F321\u2109");
    // Binds a code page and returns an encoder into it, matching the encode signature of the other
    // table rows.
    auto inCodePageOf = [](const char *locale) {
        return [codePage = CodePageOf(locale)](const QString &t) {
            return LegacyCodePage::Encode(t, codePage);
        };
    };
    // A Unicode file reads the same in any locale: its reader is given a
    // Chinese code page, which would misread it were it taken as legacy.
    const QByteArray unicode = CodePageOf("zh_CN");
    // `unit` is the byte size of one code unit, which is used to place the border CR exactly.
    const struct
    {
        const char *name;
        QByteArray signature;
        std::function<QByteArray(const QString &)> encode;
        int unit;
        QString reading;
        QByteArray codePage; // the one its reader is given
        bool legacy;
    } encodings[] = {
            {"UTF-8", QByteArray(), [](const QString &t) { return t.toUtf8(); }, 1, line + wide, unicode,
             false},
            {"UTF-8 signature", "\xEF\xBB\xBF", [](const QString &t) { return t.toUtf8(); }, 1, line + wide,
             unicode, false},
            {"UTF-16LE", "\xFF\xFE",
             [](const QString &t) { return QByteArray(QStringEncoder(QStringConverter::Utf16LE)(t)); }, 2,
             line + wide, unicode, false},
            {"UTF-16BE", "\xFE\xFF",
             [](const QString &t) { return QByteArray(QStringEncoder(QStringConverter::Utf16BE)(t)); }, 2,
             line + wide, unicode, false},
            {"de_DE legacy code page", QByteArray(), inCodePageOf("de_DE"), 1,
             QStringLiteral("2024-05-01,12:00:00,2.35,m/s,VEL,m2,23.5,\u00B0C"), CodePageOf("de_DE"), true},
            {"zh_CN legacy code page", QByteArray(), inCodePageOf("zh_CN"), 1,
             line + wide + QStringLiteral(",\u2103"), CodePageOf("zh_CN"), true},
            {"zh_TW legacy code page", QByteArray(), inCodePageOf("zh_TW"), 1,
             QStringLiteral("2024-05-01,12:00:00,2.35,\u98A8\u901F,VEL,m2,23.5,\u00B0,\u2103"),
             CodePageOf("zh_TW"), true},
    };
    for (const auto &e : encodings) {
        // The readings contain no '?' themselves, so a '?' in the encoded bytes would mean a
        // character the code page could not hold.
        if (e.legacy) { // every character of its readings is one of the code page's
            ASSERT_FALSE(e.encode(e.reading).contains('?')) << e.name;
        }
        // The signature goes first and is not part of the expected text.
        QByteArray bytes = e.signature;
        QString text;
        auto add = [&](const QString &part) {
            bytes += e.encode(part);
            text += part;
        };
        add(QStringLiteral("first,line\r\n")); // a U+FEFF first would be a signature
        // The borders lie at 1 to 9 MiB, so the file spans just over 9 MiB.
        constexpr qsizetype kMiB = 1 << 20;
        for (int border = 1; border <= 9; ++border) {
            const qsizetype at = border * kMiB;
            int kind = 0;
            // Stops at most 200 bytes short of the border, leaving room for filler. The line ends
            // cycle through CR LF, CR, LF and LF CR, and LF CR counts as two line ends.
            while (bytes.size() + 200 < at) {
                add(e.reading);
                add(QStringList{"\r\n", "\r", "\n", "\n\r"}[kind++ % 4]);
            }
            // Fills all but one unit before the border. In UTF-16 with 150 bytes left, that is 74
            // 'x' taking 148 bytes, so the CR lands on the last two bytes.
            add(QString((at - bytes.size()) / e.unit - 1, u'x'));
            // CR on the last unit before the border, then LF or another character.
            add(border % 2 ? QStringLiteral("\r\n") : QStringLiteral("\ry,"));
            ASSERT_EQ(bytes.mid(at - e.unit, e.unit), e.encode(QStringLiteral("\r"))) << e.name;
        }
        add(QStringLiteral("last,line"));
        // 4 MiB slices end on borders; 1000003 is odd, so its slices end partway through UTF-16
        // units and multibyte characters.
        for (const qsizetype piece : {qsizetype(1) << 22, qsizetype(1000003)}) {
            const TReadBack back = ReadBack(bytes, piece, e.codePage);
            EXPECT_TRUE(back.text == text) << e.name << " " << piece;
            // More than 9 MiB must come in at least nine runs, and every run except the last must
            // end on a line end.
            EXPECT_GE(back.runs, 9) << e.name;
            EXPECT_EQ(back.runsWithoutLineEnd, 1) << e.name; // the last line's

            // The counted total must equal a one-shot split of the whole text. A CR LF cut across
            // a border must count as one line end, not two.
            qsizetype lines = 0;
            uAneFile::TLineReader reader(text);
            for (QStringView l; reader.Next(l);)
                ++lines;
            EXPECT_EQ(back.lineCount, lines) << e.name;
        }
    }
}

TEST(AneFile, CrLfCrAndLfEachEndALine)
{
    struct Case
    {
        QString text;
        QStringList lines;
    } cases[] = {
            {QString(), {}},
            {QStringLiteral("a"), {QStringLiteral("a")}},
            {QStringLiteral("a\r\n"), {QStringLiteral("a")}},
            {QStringLiteral("a\r\nb"), {QStringLiteral("a"), QStringLiteral("b")}},
            {QStringLiteral("a\rb\nc\r\n"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
            {QStringLiteral("\n\n"), {QString(), QString()}},
            {QStringLiteral("a\n\rb"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
            {QStringLiteral("\r\n\r\n\r\n"), {QString(), QString(), QString()}},
    };
    // A trailing line end adds no empty line, CR LF is one end, and LF CR is two.
    for (const Case &c : cases) {
        EXPECT_EQ(Lines(c.text), c.lines) << qPrintable(c.text);
        // Counted on the bytes as they come in, one at a time too.
        for (const qsizetype piece : {1, 1000})
            EXPECT_EQ(ReadBack(c.text.toUtf8(), piece, CodePageOf("de_DE")).lineCount, c.lines.size())
                    << qPrintable(c.text);
    }
}

// Spaces and tabs are trimmed, missing fields come back empty, fields past the eighth are dropped,
// and a line with no comma is not taken.
TEST(AneFile, LineIsCutIntoEightTrimmedFields)
{
    struct Case
    {
        QString line;
        bool taken;
        QStringList fields;
    } cases[] = {
            {QStringLiteral("2024-05-01,12:00:00,2.35,m/s,VEL,m2,23.5,\u00B0C"),
             true,
             {"2024-05-01", "12:00:00", "2.35", "m/s", "VEL", "m2", "23.5", "\u00B0C"}},
            {QStringLiteral("  a , b ,c\t"), true, {"a", "b", "c", "", "", "", "", ""}},
            {QStringLiteral("a,b,c,d,e,f,g,h,i,j"), true, {"a", "b", "c", "d", "e", "f", "g", "h"}},
            {QStringLiteral("a,,c,"), true, {"a", "", "c", "", "", "", "", ""}},
            {QStringLiteral(","), true, {"", "", "", "", "", "", "", ""}},
            {QStringLiteral("no comma here"), false, {}},
            {QStringLiteral(" \t "), false, {}},
            {QString(), false, {}},
    };
    for (const Case &c : cases) {
        uAneFile::TAneFields fields;
        ASSERT_EQ(uAneFile::SplitLine(c.line, fields), c.taken) << qPrintable(c.line);
        if (!c.taken)
            continue;
        QStringList got;
        for (const QStringView field : fields)
            got.append(field.toString());
        EXPECT_EQ(got, c.fields) << qPrintable(c.line);
    }
    // A line of 100,000 commas is cut as quickly as a short one.
    uAneFile::TAneFields fields;
    // Even the last of the eight fields is empty; the remaining commas fall into the dropped
    // fields.
    EXPECT_TRUE(uAneFile::SplitLine(QString(100000, u','), fields));
    EXPECT_TRUE(fields[7].isEmpty());
}

// Only "F", "f", U+2109 and "°F" give Fahrenheit; any other field, including an empty one or a
// lower-case "°f", gives Celsius.
TEST(AneFile, TemperatureUnitReadsAsFahrenheitOnlyForItsFourForms)
{
    const struct
    {
        QString field;
        QString unit;
    } cases[] = {
            {QStringLiteral("F"), QStringLiteral("\u00B0F")},
            {QStringLiteral("f"), QStringLiteral("\u00B0F")},
            {QStringLiteral("\u2109"), QStringLiteral("\u00B0F")},
            {QStringLiteral("\u00B0F"), QStringLiteral("\u00B0F")},
            {QStringLiteral("\u00B0f"), QStringLiteral("\u00B0C")},
            {QStringLiteral("FF"), QStringLiteral("\u00B0C")},
            {QString(), QStringLiteral("\u00B0C")},
            {QStringLiteral("\u2103"), QStringLiteral("\u00B0C")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uAneFile::ReadTempUnit(c.field).toString(), c.unit) << qPrintable(c.field);
}

TEST(AneFile, MeasuredValueIsWrittenAndReadInTheStandardFormUnderEitherLocale)
{
    // The destructor of `locale` restores the user's separators at the end of each pass.
    for (const bool comma : {false, true}) {
        const TLocaleSeparators locale(comma ? QStringLiteral(",") : QStringLiteral("."),
                                       comma ? QStringLiteral(".") : QStringLiteral(","));
        // The output always uses a point and an upper-case E exponent, whichever separators are
        // set.
        EXPECT_EQ(uAneFile::MeaValueText(2.35), QStringLiteral("2.35"));
        EXPECT_EQ(uAneFile::MeaValueText(-1234.5), QStringLiteral("-1234.5"));
        EXPECT_EQ(uAneFile::MeaValueText(0.000001), QStringLiteral("1E-6"));
        EXPECT_EQ(uAneFile::ReadMeaValue(u"2.35"), 2.35);
        EXPECT_EQ(uAneFile::ReadMeaValue(u"1E-6"), 0.000001);
        EXPECT_EQ(uAneFile::ReadMeaValue(u"-0.5"), -0.5);
        // A field that is not a plain number, or that uses a thousand separator, reads as 0.
        EXPECT_EQ(uAneFile::ReadMeaValue(u"wind"), 0);
        EXPECT_EQ(uAneFile::ReadMeaValue(u""), 0);
        EXPECT_EQ(uAneFile::ReadMeaValue(u"1,234.5"), 0);
        // Beyond the range of a double is no reading either; below it is 0.
        const struct
        {
            const char16_t *field;
            double value;
        } edges[] = {
                {u"1e400", 0},
                {u"-1e400", 0},
                {u"1.8e308", 0},
                {u"1.7976931348623157e308", std::numeric_limits<double>::max()},
                {u"nan", 0},
                {u"inf", 0},
                {u"-INF", 0},
                {u"1e-400", 0},
                {u"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
                {u"+2.5", 2.5},
                {u".5", 0.5},
                {u"5.", 5},
        };
        // Overflow, NaN and infinities read as 0, and so does underflow; the smallest subnormal
        // still reads exactly, and a leading '+' or a bare leading or trailing point is accepted.
        for (const auto &e : edges)
            EXPECT_EQ(uAneFile::ReadMeaValue(e.field), e.value) << QString::fromUtf16(e.field).toStdString();
    }
    // TFloatTexts produces texts through MeaValueText and keeps up to KeptValues of them; -0.0
    // must get the same "0" as 0.0.
    TFloatTexts texts(&uAneFile::MeaValueText);
    EXPECT_EQ(texts.Text(2.35), QStringLiteral("2.35"));
    EXPECT_EQ(texts.Text(0.0), QStringLiteral("0"));
    EXPECT_EQ(texts.Text(-0.0), QStringLiteral("0"));
    EXPECT_EQ(texts.Text(2.35), QStringLiteral("2.35"));
    // More values than are kept: each still gets its own text, those kept
    // and those beyond, on the first pass and the next.
    const int count = static_cast<int>(TFloatTexts::KeptValues) + 100;
    // The second pass steps by two (0, 2, 4, and so on), asking again for values asked after the
    // store was full.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < count; i += pass + 1) {
            // i = 5 gives 0.06.
            const double value = i / 100.0 + 0.01;
            ASSERT_EQ(texts.Text(value), uAneFile::MeaValueText(value)) << i;
        }
    }
}

// Separator settings that users have, and odd ones whose exchange changes
// more than the point.
const std::pair<const char16_t *, const char16_t *> kSeparators[] = {
        {u".", u","}, {u",", u"."},  {u",", u"\u00A0"}, {u",", u""},  {u"", u","},
        {u".", u"."}, {u"ab", u"x"}, {u";", u"1"},      {u"e", u","}, {u"+", u","},
        {u",", u"E"}, {u"0", u","},  {u"\u00B7", u"'"},
};

// A quarter of the texts are 0 to 11 random characters from the alphabet. The rest have an
// optional sign (one in three), 1 to 22 digits, and half the time an exponent from -45 to 44.
QString RandomNumberText(std::mt19937_64 &random)
{
    QString text;
    if (random() % 4 == 0) {
        // Anything from the characters that matter.
        const QString alphabet = QStringLiteral("0123456789.,+-eE ;abx\u00B7'");
        const int length = static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i)
            text += alphabet[static_cast<qsizetype>(random() % alphabet.size())];
        return text;
    }
    if (random() % 3 == 0)
        text += random() % 2 ? u'-' : u'+';
    const int digits = 1 + static_cast<int>(random() % 22);
    // The point goes before digit `point`; the values digits and digits + 1 insert none. For three
    // digits, 0 gives ".123" and 3 or 4 gives "123".
    const int point = static_cast<int>(random() % (digits + 2));
    for (int i = 0; i < digits; ++i) {
        if (i == point)
            text += u'.';
        text += QChar(u'0' + static_cast<char16_t>(random() % 10));
    }
    if (random() % 2) {
        text += random() % 2 ? u'e' : u'E';
        const int exponent = static_cast<int>(random() % 90) - 45;
        text += QString::number(exponent);
    }
    return text;
}

double RandomValue(std::mt19937_64 &random)
{
    double value = 0;
    switch (random() % 3) {
    case 0: {
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case 1:
        return static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) / 100;
    default:
        return RandomNumberText(random).toDouble();
    }
}

// Compares bits, so 0.0 and -0.0 differ while a NaN matches the same NaN.
bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The reference is the separator exchange of ConvertNumberLocal followed by TryStrToFloat.
// ReadMeaValue must match it bit for bit, sign of zero included, for each separator pair; the
// fixed seed makes every run ask the same texts.
TEST(AneFile, MeasuredValueIsReadAsTheSeparatorsExchangeGivesItUnderEverySetting)
{
    std::mt19937_64 random(15);
    for (const auto &[decimal, thousand] : kSeparators) {
        const TLocaleSeparators locale(QString::fromUtf16(decimal), QString::fromUtf16(thousand));
        for (int i = 0; i < 20000; ++i) {
            const QString field = RandomNumberText(random);
            long double exchanged = 0;
            double expected = 0;
            if (uPublic::TryStrToFloat(TPublicHelper::ConvertNumberLocal(field), exchanged))
                expected = std::isfinite(static_cast<double>(exchanged)) ? static_cast<double>(exchanged) : 0;
            const double read = uAneFile::ReadMeaValue(field);
            ASSERT_TRUE(SameBits(read, expected))
                    << field.toStdString() << " under " << QString::fromUtf16(decimal).toStdString() << " "
                    << read << " " << expected;
        }
    }
}

// TMeaValueTexts must return exactly MeaValueText's text for each value, including signed zeros,
// infinities, NaN and the smallest subnormal, under each separator setting.
TEST(AneFile, MeasuredValueTextsAreTheConversionsTextsUnderEverySetting)
{
    std::mt19937_64 random(16);
    const double fixed[] = {0.0,
                            -0.0,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            1e15,
                            1e-5,
                            0.1,
                            123456.7,
                            std::numeric_limits<double>::denorm_min()};
    for (const auto &[decimal, thousand] : kSeparators) {
        const TLocaleSeparators locale(QString::fromUtf16(decimal), QString::fromUtf16(thousand));
        uAneFile::TMeaValueTexts texts;
        for (const double value : fixed)
            ASSERT_EQ(texts.Text(value).toString(), uAneFile::MeaValueText(value)) << value;
        for (int i = 0; i < 20000; ++i) {
            const double value = RandomValue(random);
            ASSERT_EQ(texts.Text(value).toString(), uAneFile::MeaValueText(value))
                    << value << " under " << QString::fromUtf16(decimal).toStdString();
        }
    }
}

// Both sides encode with Qt's UTF-8, so AppendLine must write lone and paired surrogates the same
// way QString::toUtf8 does. It must also append after the bytes already in `out`.
TEST(AneFile, LineBytesAreTheFieldsUtf8JoinedByCommas)
{
    // Characters of every UTF-8 length, and surrogates alone or paired.
    // (Commas inside fields are the next test's.)
    const char16_t pool[] = {u'a',  u'7',   u'.',   u' ',   0x7F,   0x80,   0xB0,   0x7FF,
                             0x800, 0x98CE, 0xFFFD, 0xFFFF, 0xD83C, 0xDF21, 0xDBFF, 0xDC00};
    std::mt19937_64 random(17);
    for (int i = 0; i < 5000; ++i) {
        QStringList texts;
        uAneFile::TAneFields fields;
        for (int k = 0; k < uAneFile::FieldCount; ++k) {
            QString text;
            // Lengths run from 0 to 6, so empty fields are frequent.
            const int length = static_cast<int>(random() % 7);
            for (int c = 0; c < length; ++c)
                text += QChar(pool[random() % std::size(pool)]);
            texts.append(text);
        }
        for (int k = 0; k < uAneFile::FieldCount; ++k)
            fields[static_cast<std::size_t>(k)] = texts[k];
        QByteArray out("before");
        uAneFile::AppendLine(out, fields);
        ASSERT_EQ(out, "before" + texts.join(u',').toUtf8() + "\r\n");
    }
}

TEST(AneFile, LineIsWrittenWithoutQuotingAndEndsInCrLf)
{
    uAneFile::TAneFields fields;
    const QString texts[] = {QStringLiteral("2024-05-01"),
                             QStringLiteral("12:00:00"),
                             QStringLiteral("2.35"),
                             QStringLiteral("m/s"),
                             QStringLiteral("VEL"),
                             QStringLiteral("m2"),
                             QString(),
                             QStringLiteral("\u00B0C")};
    for (int i = 0; i < uAneFile::FieldCount; ++i)
        fields[static_cast<std::size_t>(i)] = texts[i];
    QByteArray out;
    uAneFile::AppendLine(out, fields);
    // An empty field leaves two commas side by side; nothing is quoted.
    EXPECT_EQ(out, QByteArray("2024-05-01,12:00:00,2.35,m/s,VEL,m2,,\xC2\xB0"
                              "C\r\n"));
}

// Cases are checked in the unit, area and temperature fields. A comma between two digits is
// written as a point ("1,2,3" becomes "1.2.3"); a comma with a non-digit or nothing on either side
// becomes a semicolon (",5", "5," and "°,1").
TEST(AneFile, NoFieldIsWrittenWithACommaThatWouldSplitIt)
{
    // A decimal comma (a temperature or area in a comma locale's form) is
    // written as the standard point; any other comma as a semicolon.
    const struct
    {
        const char16_t *text;
        const char *written;
    } cases[] = {
            {u"20,1", "20.1"}, {u"-0,5", "-0.5"}, {u"1,2,3", "1.2.3"}, {u"a,b", "a;b"},
            {u",5", ";5"},     {u"5,", "5;"},     {u",", ";"},         {u"°,1", "\xC2\xB0;1"},
    };
    // Dates of other lengths move the comma across the bytes the line is
    // checked by, eight at a time.
    const QString dates[] = {QString(), QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01 ab")};
    for (const auto &c : cases) {
        for (const int k : {uAneFile::afUnit, uAneFile::afArea, uAneFile::afTemperature}) {
            for (const QString &date : dates) {
                uAneFile::TAneFields fields;
                const QString text = QString::fromUtf16(c.text);
                fields[uAneFile::afDate] = date;
                fields[static_cast<std::size_t>(k)] = text;
                QByteArray out;
                uAneFile::AppendLine(out, fields);
                // trimmed() removes the closing CR LF before the commas are counted.
                const QString line = QString::fromUtf8(out).trimmed();
                // Exactly seven commas mean no field added a comma of its own.
                EXPECT_EQ(line.count(u','), uAneFile::FieldCount - 1) << line.toStdString();
                uAneFile::TAneFields read;
                ASSERT_TRUE(uAneFile::SplitLine(line, read)) << line.toStdString();
                EXPECT_EQ(read[static_cast<std::size_t>(k)].toUtf8(), QByteArray(c.written))
                        << line.toStdString();
            }
        }
    }
}

} // namespace
