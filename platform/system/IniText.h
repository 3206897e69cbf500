#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The text of an INI file as lines, each with its own line end, so that a
// write can give back every line it did not change byte for byte: each line
// read remembers where its bytes lie in the file, and only lines that a write
// made or changed are encoded anew, in the file's own encoding. So the
// encoding, the line ends, stray byte-order marks and even bytes that no
// decoding accepts survive.
//
// A file with a UTF-8 or UTF-16 signature is read in that encoding; bytes of
// a UTF-8 file that are not valid UTF-8 are carried in the decoded text as
// the lone surrogates U+DC80..U+DCFF and turn into U+FFFD only in the texts
// handed to callers. A file without a signature is UTF-8 when it is valid
// UTF-8 and otherwise written in a legacy code page (see LegacyCodePage), as
// the Windows program left its settings and language files.
namespace IniText {

enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Legacy };

struct Line
{
    QString text;
    QString end; // "\r\n", "\n", "\r" or "" (last line without an end)
    // The bytes `text` was read from: `size` bytes at `from` in the file's
    // bytes; -1 for a line that a write made or changed.
    qsizetype from = -1;
    qsizetype size = 0;
};

struct Text
{
    QList<Line> lines;
    Encoding encoding = Encoding::Utf8;
    QByteArray codePage; // iconv name of the code page of Encoding::Legacy
    QString newLineEnd = QStringLiteral("\n"); // for lines added by a write
    QByteArray source; // the bytes read
    QByteArray tail; // a last byte that completes no UTF-16 code unit
};

// Splits the text at CR LF, LF or a lone CR. A file in a legacy code page is
// read in the locale's (LegacyCodePage::Name()) or in the one given.
Text Parse(const QByteArray &bytes);
Text Parse(const QByteArray &bytes, const QByteArray &legacyCodePage);
// The bytes of the text in its own encoding.
QByteArray Serialize(const Text &text);

// Decodes UTF-8, keeping each invalid byte as U+DC00 + byte and every
// U+FEFF where it stands.
QString DecodeUtf8Escaped(const char *data, qsizetype size);
// The reverse of DecodeUtf8Escaped.
QByteArray EncodeUtf8Escaped(const QString &text);

// A text fit to hand out: unpaired surrogates (including escaped bytes)
// become U+FFFD.
QString Clean(const QString &text);
// A line as the parser sees it: NUL characters of a damaged file and
// byte-order marks at its start (a signature written twice) are dropped.
QString Visible(const QString &line);

} // namespace IniText
