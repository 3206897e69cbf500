#include "IniFile.h"

#include "Exception.h"
#include "IniText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <optional>

namespace {

// The file's text; false when it exists but cannot be read, so that a write
// never replaces a file it could not see.
bool Load(const QString &fileName, IniText::Text &text)
{
    text = IniText::Text();
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    text = IniText::Parse(bytes);
    return true;
}

IniText::Text LoadForReading(const QString &fileName)
{
    IniText::Text text;
    Load(fileName, text);
    return text;
}

bool IsSectionLine(const QString &trimmed)
{
    return trimmed.startsWith(u'[');
}

QString SectionName(const QString &trimmed)
{
    const qsizetype close = trimmed.indexOf(u']');
    return trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// The section name of a line; nothing when the line opens no section.
std::optional<QString> SectionOfLine(const QString &line)
{
    const QString trimmed = IniText::Visible(line).trimmed();
    if (!IsSectionLine(trimmed))
        return std::nullopt;
    return SectionName(trimmed);
}

bool IsComment(const QString &trimmed)
{
    return trimmed.startsWith(u';');
}

// Key and value of an entry line; false for lines that hold no entry.
bool SplitEntry(const QString &rawLine, QString &key, QString &value)
{
    const QString line = IniText::Visible(rawLine);
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return false;
    key = line.left(equals).trimmed();
    if (key.isEmpty() || IsComment(key))
        return false;
    value = line.mid(equals + 1).trimmed();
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

// Lines of the first section of that name: the header and the line after the
// section's last line; header == -1 when there is none.
struct SectionRange
{
    qsizetype header = -1;
    qsizetype end = -1;
};

SectionRange FindSection(const QList<IniText::Line> &lines, const QString &section)
{
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = SectionOfLine(lines.at(i).text);
        if (!name)
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (SameName(*name, section))
            range.header = i;
    }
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

// Collects the entries of one section; the first of equal keys counts.
class EntryCollector
{
public:
    void Add(const QString &line, qsizetype index)
    {
        QString key;
        QString value;
        if (!SplitEntry(line, key, value))
            return;
        const QString folded = key.toCaseFolded();
        if (FSeen.contains(folded))
            return;
        FSeen.insert(folded);
        FEntries.append({key, value, index});
    }
    const QList<Entry> &Entries() const { return FEntries; }

private:
    QSet<QString> FSeen;
    QList<Entry> FEntries;
};

QList<Entry> Entries(const QList<IniText::Line> &lines, const SectionRange &range)
{
    EntryCollector collector;
    for (qsizetype i = range.header + 1; range.header >= 0 && i < range.end; ++i)
        collector.Add(lines.at(i).text, i);
    return collector.Entries();
}

QString ValueText(const QString &value)
{
    return IniText::Clean(value.left(TIniFile::MaxValueLength));
}

QStringList ValueLines(const QList<Entry> &entries)
{
    QStringList values;
    values.reserve(entries.size());
    for (const Entry &entry : entries)
        values.append(IniText::Clean(entry.key) + u'=' + ValueText(entry.value));
    return values;
}

bool FindValue(const QString &fileName, const QString &section, const QString &key, QString &value)
{
    const IniText::Text text = LoadForReading(fileName);
    for (const Entry &entry : Entries(text.lines, FindSection(text.lines, section))) {
        if (SameName(entry.key, key)) {
            value = ValueText(entry.value);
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

void InsertLine(IniText::Text &text, qsizetype at, const QString &line)
{
    text.lines.insert(at, {line, text.newLineEnd});
    // A last line without an end gets one when something follows it.
    for (qsizetype i = std::max<qsizetype>(at - 1, 0); i < text.lines.size() - 1; ++i) {
        if (text.lines.at(i).end.isEmpty())
            text.lines[i].end = text.newLineEnd;
    }
}

} // namespace

TIniFile::TIniFile(QString fileName) : FFileName(std::move(fileName)) { }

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
    if (text.size() >= 3 && (text.startsWith(QLatin1String("0x")) || text.startsWith(QLatin1String("0X")))) {
        const QStringView digits = QStringView(text).mid(2);
        const bool plainDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        });
        if (!plainDigits)
            return defaultValue;
        // Leading zeros do not count; the value itself must fit 32 bits.
        const qulonglong value = digits.toULongLong(&ok, 16);
        return ok && value <= 0xFFFFFFFFULL ? static_cast<int>(static_cast<quint32>(value)) : defaultValue;
    }
    const int value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString &section) const
{
    const IniText::Text text = LoadForReading(FFileName);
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
    for (const SectionValues &section : ReadAllSectionValues())
        sections.append(section.name);
    return sections;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    const IniText::Text text = LoadForReading(FFileName);
    for (const Entry &entry : Entries(text.lines, FindSection(text.lines, section)))
        keys.append(IniText::Clean(entry.key));
    return keys;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    const IniText::Text text = LoadForReading(FFileName);
    return ValueLines(Entries(text.lines, FindSection(text.lines, section)));
}

QList<TIniFile::SectionValues> TIniFile::ReadAllSectionValues() const
{
    const IniText::Text text = LoadForReading(FFileName);
    QList<SectionValues> sections;
    QSet<QString> seen;
    // Only the first section of a name counts, as for every other read.
    EntryCollector current;
    bool collecting = false;
    auto finish = [&] {
        if (collecting)
            sections.back().values = ValueLines(current.Entries());
        current = EntryCollector();
        collecting = false;
    };
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        const std::optional<QString> name = SectionOfLine(text.lines.at(i).text);
        if (!name) {
            if (collecting)
                current.Add(text.lines.at(i).text, i);
            continue;
        }
        finish();
        const QString folded = name->toCaseFolded();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        sections.append({IniText::Clean(*name), {}});
        collecting = true;
    }
    finish();
    return sections;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    const QString fullPath = QFileInfo(FFileName).absoluteFilePath();
    const Exception failure(QStringLiteral("Unable to write to %1").arg(fullPath));
    IniText::Text text;
    if (!Load(FFileName, text))
        throw failure;

    const QString line = OneLine(key) + u'=' + OneLine(value);
    const SectionRange range = FindSection(text.lines, section);
    if (range.header < 0) {
        InsertLine(text, text.lines.size(), u'[' + OneLine(section) + u']');
        InsertLine(text, text.lines.size(), line);
    } else {
        const QList<Entry> entries = Entries(text.lines, range);
        const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                        [&](const Entry &entry) { return SameName(entry.key, key); });
        if (found != entries.cend()) {
            // A value written back as it reads keeps its line as the file
            // has it: reading and writing back changes nothing, not even
            // bytes that read as U+FFFD or the spelling of the line.
            IniText::Line &changed = text.lines[found->line];
            if (ValueText(found->value) != OneLine(value))
                changed = {line, changed.end};
        } else {
            // After the section's last non-blank line, so that a blank line
            // separating it from the next section stays where it was.
            qsizetype at = range.end;
            while (at > range.header + 1 && text.lines.at(at - 1).text.trimmed().isEmpty())
                --at;
            InsertLine(text, at, line);
        }
    }

    QSaveFile file(FFileName);
    // A file that is writable in a folder that is not is still written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(IniText::Serialize(text)) < 0 || !file.commit())
        throw failure;
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
