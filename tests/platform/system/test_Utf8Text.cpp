/*
 * Checks Utf8Text::Write, which writes a QString as UTF-8 into a caller's buffer and returns the
 * end of what it wrote. For well-formed text the result must match QString::toUtf8, and each
 * unpaired surrogate must become a single question mark.
 */
#include "Utf8Text.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray Written(const QString &text)
{
    // Sizes the buffer for the worst case of MaxBytesPerUnit bytes per UTF-16 unit, plus one byte
    // so that even an empty string has a valid pointer.
    std::vector<char> out(static_cast<std::size_t>(text.size()) * Utf8Text::MaxBytesPerUnit + 1);
    const char *const end = Utf8Text::Write(text, out.data());
    // Only the bytes between the buffer start and the returned end are kept.
    return QByteArray(out.data(), end - out.data());
}

TEST(Utf8Text, WritesWhatToUtf8MakesAnUnpairedSurrogateAsAQuestionMark)
{
    const QString texts[] = {
            QString(),
            QStringLiteral("m/s"),
            QStringLiteral("\u00B0C \u2103 \u2109"), // two and three bytes
            QStringLiteral("\U0001F600 wind"), // a pair: four bytes
            QStringLiteral("\uFFFD\u07FF\u0800\u0080\u007F"), // the edges of each length
    };
    for (const QString &text : texts)
        EXPECT_EQ(Written(text), text.toUtf8()) << qPrintable(text);

    EXPECT_EQ(Written(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b")), QByteArray("a?b"));
    EXPECT_EQ(Written(QStringLiteral("a") + QChar(0xDC00)), QByteArray("a?"));
    EXPECT_EQ(Written(QString(QChar(0xD83D))), QByteArray("?")); // high surrogate at the end
}

} // namespace
