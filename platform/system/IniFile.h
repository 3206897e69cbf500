#pragma once

#include <QString>
#include <QStringList>

// An INI file with the semantics of the Windows profile functions, which
// "Config.ini" and the language files have always been written for:
// - every call works on the file itself (read, change, write back); nothing
//   is cached between calls, so a missing file is no error;
// - sections and keys are found without regard to letter case; where a
//   section or key occurs twice, the first one counts;
// - blanks around keys and values are dropped, a value enclosed in a pair of
//   quotes loses them, lines starting with ';' are comments;
// - values are read with at most 2047 characters;
// - a write replaces the key's line or appends the key at the end of its
//   section (creating file and section), keeps every other line byte for
//   byte, the file's line ends and its encoding; a new file is UTF-8 without
//   a signature; writing back the value a key reads keeps its line as it is;
// - a failed write throws Exception("Unable to write to <full path>").
// Reading accepts a UTF-8 or UTF-16 signature; without one the text is UTF-8
// when it is valid UTF-8, and otherwise in the locale's legacy code page
// (LegacyCodePage), in which changed lines are written back too: settings
// and language files of the Windows program keep their company and font
// names.
// A damaged file still reads predictably: bytes that no decoding accepts read
// as U+FFFD (and are written back unchanged), NUL characters are ignored, and
// CR LF, LF and a lone CR all end a line.
class TIniFile
{
public:
    explicit TIniFile(QString fileName);

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // Section names in file order, each once.
    QStringList ReadSections() const;
    // Keys of the section in file order, each once.
    QStringList ReadSection(const QString &section) const;
    // "key=value" for every key of the section, in file order.
    QStringList ReadSectionValues(const QString &section) const;

    struct SectionValues
    {
        QString name;
        QStringList values; // as ReadSectionValues(name)
    };
    // ReadSectionValues for every name of ReadSections, in one reading of
    // the file (a language file is read whole).
    QList<SectionValues> ReadAllSectionValues() const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    static constexpr int MaxValueLength = 2047;

private:
    QString FFileName;
};
