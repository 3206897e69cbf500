#include "DataViewTest.h"
#include "uAneFile.h"
#include "uFloatTexts.h"

#include <gtest/gtest.h>

namespace {

QStringList Lines(const QString &text)
{
    QStringList lines;
    uAneFile::TLineReader reader(text);
    QStringView line;
    while (reader.Next(line))
        lines.append(line.toString());
    return lines;
}

TEST(AneFile, TextIsDecodedBySignatureUtf8OrTheLegacyCodePage)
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
            {"invalid UTF-8 read in the legacy code page",
             QByteArray("23.5,\xB0"
                        "C"),
             QStringLiteral("23.5,\u00B0C")},
            {"UTF-8 cut off at the end", QByteArray("ab\xE9\xA3"), QStringLiteral("ab\u00E9\u00A3")},
            {"NUL ends the text", QByteArray("a,b\0c,d", 7), QStringLiteral("a,b")},
            {"NUL in UTF-16",
             QByteArray("\xFF\xFE"
                        "a\0\0\0b\0",
                        8),
             QStringLiteral("a")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(uAneFile::DecodeText(c.bytes), c.text) << c.name;
}

TEST(AneFile, LongTextIsDecodedInPiecesWithCharactersAcrossTheirBorders)
{
    const struct
    {
        const char *name;
        QByteArray unit;
        QString text;
    } cases[] = {
            {"UTF-8", QByteArray("\xE9\xA3\x8E\xE9\x80\x9F,"), QStringLiteral("风速,")},
            {"legacy code page",
             QByteArray("23.5,\xB0"
                        "C\r\n"),
             QStringLiteral("23.5,\u00B0C\r\n")},
    };
    for (const auto &c : cases) {
        QByteArray bytes;
        QString expected;
        while (bytes.size() < (9 << 20)) {
            bytes += c.unit;
            expected += c.text;
        }
        uAneFile::TTextDecoder decoder(bytes);
        int steps = 0;
        while (decoder.Step())
            ++steps;
        EXPECT_GE(steps, 2) << c.name;
        EXPECT_EQ(decoder.TakeText(), expected) << c.name;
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
    for (const Case &c : cases) {
        EXPECT_EQ(Lines(c.text), c.lines) << qPrintable(c.text);
        EXPECT_EQ(uAneFile::LineCount(c.text, uAneFile::CountLineEnds(c.text, 0, c.text.size())),
                  c.lines.size())
                << qPrintable(c.text);
    }
    // Counting in pieces gives the same, also with CR LF across a border.
    const QString text = QStringLiteral("ab\r\ncd\r\n");
    EXPECT_EQ(uAneFile::CountLineEnds(text, 0, 3) + uAneFile::CountLineEnds(text, 3, text.size()), 2);
}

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
    EXPECT_TRUE(uAneFile::SplitLine(QString(100000, u','), fields));
    EXPECT_TRUE(fields[7].isEmpty());
}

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
    for (const bool comma : {false, true}) {
        const TLocaleSeparators locale(comma ? QStringLiteral(",") : QStringLiteral("."),
                                       comma ? QStringLiteral(".") : QStringLiteral(","));
        EXPECT_EQ(uAneFile::MeaValueText(2.35), QStringLiteral("2.35"));
        EXPECT_EQ(uAneFile::MeaValueText(-1234.5), QStringLiteral("-1234.5"));
        EXPECT_EQ(uAneFile::MeaValueText(0.000001), QStringLiteral("1E-6"));
        EXPECT_EQ(uAneFile::ReadMeaValue(u"2.35"), 2.35);
        EXPECT_EQ(uAneFile::ReadMeaValue(u"1E-6"), 0.000001);
        EXPECT_EQ(uAneFile::ReadMeaValue(u"-0.5"), -0.5);
        EXPECT_EQ(uAneFile::ReadMeaValue(u"wind"), 0);
        EXPECT_EQ(uAneFile::ReadMeaValue(u""), 0);
        EXPECT_EQ(uAneFile::ReadMeaValue(u"1,234.5"), 0);
    }
    TFloatTexts texts(&uAneFile::MeaValueText);
    EXPECT_EQ(texts.Text(2.35), QStringLiteral("2.35"));
    EXPECT_EQ(texts.Text(0.0), QStringLiteral("0"));
    EXPECT_EQ(texts.Text(-0.0), QStringLiteral("0"));
    EXPECT_EQ(texts.Text(2.35), QStringLiteral("2.35"));
}

TEST(AneFile, LineIsWrittenWithoutQuotingAndEndsInCrLf)
{
    uAneFile::TAneFields fields;
    const QString texts[] = {QStringLiteral("2024-05-01"),
                             QStringLiteral("12:00:00"),
                             QStringLiteral("2.35"),
                             QStringLiteral("m/s"),
                             QStringLiteral("VEL"),
                             QStringLiteral("a,b"),
                             QString(),
                             QStringLiteral("\u00B0C")};
    for (int i = 0; i < uAneFile::FieldCount; ++i)
        fields[static_cast<std::size_t>(i)] = texts[i];
    QByteArray out;
    uAneFile::AppendLine(out, fields);
    EXPECT_EQ(out, QByteArray("2024-05-01,12:00:00,2.35,m/s,VEL,a,b,,\xC2\xB0"
                              "C\r\n"));
}

} // namespace
