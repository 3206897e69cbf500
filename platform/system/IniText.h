#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The text of an INI file as lines, each with its own line end, so that a
// write can give back every line it did not change byte for byte: the
// file's encoding, its line ends and even bytes that are not valid UTF-8
// survive (such bytes are carried as the lone surrogates U+DC80..U+DCFF and
// turn into U+FFFD only in the texts handed to callers).
namespace IniText {

enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE };

struct Text
{
    QStringList lines;
    QStringList ends; // "\r\n", "\n", "\r" or "" (last line without an end)
    Encoding encoding = Encoding::Utf8;
    QString newLineEnd = QStringLiteral("\n"); // for lines added by a write
};

// Splits decoded text at CR LF, LF or a lone CR.
Text Parse(const QByteArray &bytes);
// The bytes of the text in its own encoding.
QByteArray Serialize(const Text &text);

// Decodes UTF-8, keeping each invalid byte as U+DC00 + byte.
QString DecodeUtf8Escaped(const char *data, qsizetype size);
// The reverse of DecodeUtf8Escaped.
QByteArray EncodeUtf8Escaped(const QString &text);

// A text fit to hand out: unpaired surrogates (including escaped bytes)
// become U+FFFD.
QString Clean(const QString &text);
// A line as the parser sees it: NUL characters of a damaged file are dropped.
QString Visible(const QString &line);

} // namespace IniText
