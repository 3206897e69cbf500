/*
 * Reads and writes a text INI file, loading the whole file again on every call and keeping no
 * state between calls. Section and key names compare without regard to case, and only the first
 * section of a name and the first entry of a key in it count. A write rewrites the whole file in
 * the encoding and line ending it was read with, through QSaveFile, and throws Exception when that
 * fails. Values may be wrapped in matching quotes, which reads strip.
 */
#include "IniFile.h"

#include "Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <limits>

namespace {

// The byte-order mark found on load, or Utf8 when there is none; Encode writes the same mark back.
enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE };

struct IniText
{
    QStringList lines;
    Encoding encoding = Encoding::Utf8;
    // Stays "\n" unless the file held at least one CR LF.
    QString lineEnd = QStringLiteral("\n");
};

QString Decode(const QByteArray &bytes, Encoding &encoding)
{
    auto decodeWith = [&](QStringConverter::Encoding codec, qsizetype skip) {
        QStringDecoder decoder(codec, QStringConverter::Flag::Stateless);
        return QString(decoder(bytes.mid(skip)));
    };
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8Bom;
        return decodeWith(QStringConverter::Utf8, 3);
    }
    if (bytes.startsWith("\xFF\xFE")) {
        encoding = Encoding::Utf16LE;
        return decodeWith(QStringConverter::Utf16LE, 2);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        encoding = Encoding::Utf16BE;
        return decodeWith(QStringConverter::Utf16BE, 2);
    }
    encoding = Encoding::Utf8;
    // Invalid sequences become U+FFFD rather than failing the whole file.
    return decodeWith(QStringConverter::Utf8, 0);
}

QByteArray Encode(const QString &text, Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf8:
        return text.toUtf8();
    case Encoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case Encoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(encoder(text));
    }
    case Encoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(encoder(text));
    }
    }
    // Reached only for a value outside the enumeration.
    return text.toUtf8();
}

// Splits at CR LF, LF or a lone CR; a NUL character is dropped so that a
// damaged file still reads predictably.
IniText Load(const QString &fileName)
{
    IniText result;
    QFile file(fileName);
    // A missing or unreadable file loads as no lines, UTF-8 and "\n", so reads find nothing and a
    // write creates the file.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    QString text = Decode(file.readAll(), result.encoding);
    text.remove(QChar(0));

    bool sawCrLf = false;
    qsizetype start = 0;
    const qsizetype length = text.size();
    // Example: "a\r\nb\rc\n" gives "a", "b" and "c", and "\r\n" as the line ending because a CR LF
    // was seen. A final break adds no empty line, since start then equals length.
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        result.lines.append(text.mid(start, i - start));
        // CR LF counts as one break; a lone CR splits the line but does not set sawCrLf.
        if (c == u'\r' && i + 1 < length && text.at(i + 1) == u'\n') {
            sawCrLf = true;
            ++i;
        }
        start = i + 1;
    }
    if (start < length)
        result.lines.append(text.mid(start));
    if (sawCrLf)
        result.lineEnd = QStringLiteral("\r\n");
    return result;
}

bool IsSectionLine(const QString &trimmed)
{
    // Any line starting with '[' is a header, whether it is closed or not.
    return trimmed.startsWith(u'[');
}

QString SectionName(const QString &trimmed)
{
    const qsizetype close = trimmed.indexOf(u']');
    // Example: "[ Main ] x" gives close 7 and mid(1, 6), trimmed to "Main". With no ']' the rest
    // of the line is the name.
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

bool IsComment(const QString &trimmed)
{
    return trimmed.startsWith(u';');
}

// Key and value of an entry line; false for lines that hold no entry.
bool SplitEntry(const QString &line, QString &key, QString &value)
{
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    key = line.left(equals).trimmed();
    // A key starting with ';' makes a line such as ";a=b" a comment.
    if (key.isEmpty() || IsComment(key))
        return false;
    value = line.mid(equals + 1).trimmed();
    // Only a matching pair is stripped: "abc" in double quotes gives abc, a single quote closed by
    // a double one stays, and a lone quote, being shorter than two, stays.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            value = value.mid(1, value.size() - 2);
    }
    return true;
}

bool SameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// Line range [first, last) of the entries of the first section named so;
// first == -1 when there is none.
struct SectionRange
{
    // header is the index of the bracket line, and end is the index of the next header or the line
    // count; entries lie strictly between them.
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionRange FindSection(const QStringList &lines, const QString &section)
{
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (!IsSectionLine(trimmed))
            continue;
        // The next header of any name closes the section found, so a later section of the same
        // name is never searched.
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (SameName(SectionName(trimmed), section))
            range.header = i;
    }
    // A section that runs to the end of the file ends at the line count.
    if (range.header >= 0)
        range.end = lines.size();
    return range;
}

struct Entry
{
    QString key;
    QString value;
    qsizetype line;
};

QList<Entry> Entries(const QStringList &lines, const SectionRange &range)
{
    QList<Entry> entries;
    if (range.header < 0)
        return entries;
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        QString key;
        QString value;
        if (!SplitEntry(lines.at(i), key, value))
            continue;
        // A repeated key in the section is ignored, so the first occurrence wins for reads and
        // writes.
        const bool seen = std::any_of(entries.cbegin(), entries.cend(),
                                      [&](const Entry &entry) { return SameName(entry.key, key); });
        if (!seen)
            entries.append({key, value, i});
    }
    return entries;
}

bool FindValue(const QString &fileName, const QString &section, const QString &key, QString &value)
{
    const IniText text = Load(fileName);
    for (const Entry &entry : Entries(text.lines, FindSection(text.lines, section))) {
        if (SameName(entry.key, key)) {
            // Values read are cut to MaxValueLength characters; ReadSectionValues cuts them the
            // same way.
            value = entry.value.left(TIniFile::MaxValueLength);
            return true;
        }
    }
    return false;
}

// A value or name must stay on its line, or it would open new entries.
QString OneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) {}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    QString value;
    return FindValue(FFileName, section, key, value) ? value : defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = ReadString(section, key, QString());
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    // Hex needs "0x" or "0X" and one to eight digits, read as unsigned 32-bit and then taken as
    // int: "0xFFFFFFFF" gives -1, while nine digits or a sign after the prefix give defaultValue.
    if (text.size() >= 3 && (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))) {
        const QStringView digits = QStringView(text).mid(2);
        const qulonglong value = digits.size() <= 8 ? digits.toULongLong(&ok, 16) : 0;
        return ok && !digits.startsWith(u'+') && !digits.startsWith(u'-') ? static_cast<int>(static_cast<quint32>(value))
                                                                           : defaultValue;
    }
    // Decimal text that is not a whole number, or that does not fit in int, gives defaultValue.
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Any nonzero integer reads as true; text that is not an integer, such as "true", gives
    // defaultValue.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString &section) const
{
    const IniText text = Load(FFileName);
    return FindSection(text.lines, section).header >= 0;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    QString value;
    return FindValue(FFileName, section, key, value);
}

QStringList TIniFile::ReadSections() const
{
    QStringList sections;
    const IniText text = Load(FFileName);
    for (const QString &line : text.lines) {
        const QString trimmed = line.trimmed();
        if (!IsSectionLine(trimmed))
            continue;
        const QString name = SectionName(trimmed);
        // A name that matches one already listed, in any case, is dropped, so the first spelling
        // is kept.
        if (!sections.contains(name, Qt::CaseInsensitive))
            sections.append(name);
    }
    return sections;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const IniText text = Load(FFileName);
    for (const Entry &entry : Entries(text.lines, FindSection(text.lines, section)))
        keys.append(entry.key);
    return keys;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList values;
    const IniText text = Load(FFileName);
    for (const Entry &entry : Entries(text.lines, FindSection(text.lines, section)))
        values.append(entry.key + u'=' + entry.value.left(MaxValueLength));
    return values;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    IniText text = Load(FFileName);
    // Line breaks in key, value or section become spaces, so one write adds or replaces exactly
    // one line. No quotes are added, so a value wrapped in matching quotes reads back without
    // them.
    const QString line = OneLine(key) + u'=' + OneLine(value);
    const SectionRange range = FindSection(text.lines, section);
    // A missing section is added at the end of the file with its one entry.
    if (range.header < 0) {
        text.lines.append(u'[' + OneLine(section) + u']');
        text.lines.append(line);
    } else {
        const QList<Entry> entries = Entries(text.lines, range);
        auto found = std::find_if(entries.cbegin(), entries.cend(),
                                  [&](const Entry &entry) { return SameName(entry.key, key); });
        if (found != entries.cend()) {
            // The key's first entry is rewritten in place as key=value, in the caller's spelling
            // of the key.
            text.lines[found->line] = line;
        } else {
            // After the section's last non-blank line, so that a blank line
            // separating it from the next section stays where it was.
            qsizetype at = range.end;
            while (at > range.header + 1 && text.lines.at(at - 1).trimmed().isEmpty())
                --at;
            text.lines.insert(at, line);
        }
    }

    QString joined = text.lines.join(text.lineEnd);
    // The file always ends with a line break.
    joined += text.lineEnd;

    const QString fullPath = QFileInfo(FFileName).absoluteFilePath();
    QSaveFile file(FFileName);
    // A file that is writable in a folder that is not is still written in place.
    file.setDirectWriteFallback(true);
    // Throws with the absolute path when open, write or commit fails. Before commit the old file
    // is not replaced, except in the direct-write fallback.
    if (!file.open(QIODevice::WriteOnly) || file.write(Encode(joined, text.encoding)) < 0 || !file.commit())
        throw Exception(QStringLiteral("Unable to write to %1").arg(fullPath));
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    // "1" and "0" read back through ReadBool as true and false.
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
