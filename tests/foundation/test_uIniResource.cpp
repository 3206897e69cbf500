/*
 * Tests for TIniResource, which loads a language file of [section] headers and key=value lines
 * when SetFileName receives a new name. LoadCounter counts loads. A name that equals the current
 * one apart from letter case does not reload, while any other name loads again and drops the old
 * sections, even an empty or missing one. Section and key lookups are case-sensitive. A
 * parameterised table feeds damaged or unusual files and checks what is still read.
 */
#include "uIniResource.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniResourceTest : public ::testing::Test
{
protected:
    // QFile closes when it goes out of scope, so the bytes are on disk before the path is
    // returned; writing to an existing name replaces its content.
    QString Put(const QString &name, const QByteArray &bytes) const
    {
        QFile file(FDir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    QTemporaryDir FDir;
    // A fresh resource for each test, empty until SetFileName is called.
    TIniResource FResource;
};

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Two sections: one value is non-ASCII UTF-8, one holds a second '=', and one is empty.
const char kLanguage[] = "[TfrmMain]\n"
                         "Caption=\xE9\xA3\x8E\xE9\x80\x9F\xE8\xAE\xA1\n"
                         "actOpen.Caption=Open\n"
                         "Message.Confirm=Sure? a=b\n"
                         "String.Empty=\n"
                         "[PUBLIC]\n"
                         "Message.Caption=Quorvel\n";

} // namespace

TEST_F(IniResourceTest, NewResourceIsEmpty)
{
    EXPECT_EQ(FResource.SectionCount(), 0);
    EXPECT_EQ(FResource.LoadCounter(), 0);
    EXPECT_EQ(FResource.FileName(), QString());
    EXPECT_FALSE(FResource.SectionExits(QString()));
    EXPECT_FALSE(FResource.SectionExits(QStringLiteral("PUBLIC")));
    EXPECT_EQ(FResource.GetSection(QStringLiteral("PUBLIC")), nullptr);
    EXPECT_FALSE(FResource.ValueExits(QStringLiteral("PUBLIC"), QStringLiteral("Message.Caption")));
}

TEST_F(IniResourceTest, LanguageFileGivesSectionsKeyedExactly)
{
    FResource.SetFileName(Put(QStringLiteral("chinese.ini"), kLanguage));
    EXPECT_EQ(FResource.LoadCounter(), 1);
    EXPECT_EQ(FResource.SectionCount(), 2);
    EXPECT_TRUE(FResource.SectionExits(QStringLiteral("TfrmMain")));
    // Section and key names must match in letter case.
    EXPECT_FALSE(FResource.SectionExits(QStringLiteral("tfrmmain")));
    EXPECT_TRUE(FResource.ValueExits(QStringLiteral("PUBLIC"), QStringLiteral("Message.Caption")));
    EXPECT_FALSE(FResource.ValueExits(QStringLiteral("PUBLIC"), QStringLiteral("message.caption")));
    EXPECT_FALSE(FResource.ValueExits(QStringLiteral("public"), QStringLiteral("Message.Caption")));

    const TResourceSection *main = FResource.GetSection(QStringLiteral("TfrmMain"));
    ASSERT_NE(main, nullptr);
    // Only the first '=' splits a line, so "Sure? a=b" stays whole, and String.Empty is kept with
    // an empty value.
    const TResourceSection expected{{QStringLiteral("Caption"), Q("\xE9\xA3\x8E\xE9\x80\x9F\xE8\xAE\xA1")},
                                    {QStringLiteral("actOpen.Caption"), QStringLiteral("Open")},
                                    {QStringLiteral("Message.Confirm"), QStringLiteral("Sure? a=b")},
                                    {QStringLiteral("String.Empty"), QString()}};
    // Comparing whole sections also rules out extra or missing keys.
    EXPECT_EQ(*main, expected);
    EXPECT_TRUE(FResource.ValueExits(QStringLiteral("TfrmMain"), QStringLiteral("String.Empty")));
    EXPECT_EQ(FResource.GetSection(QStringLiteral("TFRMMAIN")), nullptr);
}

TEST_F(IniResourceTest, SameNameInOtherLetterCaseReadsNothing)
{
    const QString path = Put(QStringLiteral("lang.ini"), kLanguage);
    FResource.SetFileName(path);
    // Changes made to the file are not seen until the name changes.
    Put(QStringLiteral("lang.ini"), "[Other]\nx=1\n");
    // The exact path and its upper- and lower-case forms all count as the current name. On a
    // case-sensitive file system those forms name no file. None of them reloads, the first
    // spelling is kept, and the old content stays although the file now differs.
    for (const QString &name : {path, path.toUpper(), path.toLower()}) {
        FResource.SetFileName(name);
        EXPECT_EQ(FResource.LoadCounter(), 1);
        EXPECT_EQ(FResource.FileName(), path);
        EXPECT_TRUE(FResource.SectionExits(QStringLiteral("TfrmMain")));
    }
}

TEST_F(IniResourceTest, EveryOtherNameReloadsOnceEvenWhenNothingIsThere)
{
    FResource.SetFileName(Put(QStringLiteral("a.ini"), kLanguage));
    ASSERT_EQ(FResource.SectionCount(), 2);
    // An empty name, a missing file, a folder and a second real file: each differs from the
    // current name, so each one loads and clears TfrmMain.
    const QString others[] = {QString(), FDir.filePath(QStringLiteral("missing.ini")), FDir.path(),
                              Put(QStringLiteral("b.ini"), "[Only]\nk=v\n")};
    int expectedCounter = 1;
    for (const QString &name : others) {
        FResource.SetFileName(name);
        EXPECT_EQ(FResource.LoadCounter(), ++expectedCounter);
        EXPECT_FALSE(FResource.SectionExits(QStringLiteral("TfrmMain"))) << name.toStdString();
    }
    // After the loop only the single section of b.ini remains.
    EXPECT_EQ(FResource.SectionCount(), 1);
    EXPECT_TRUE(FResource.ValueExits(QStringLiteral("Only"), QStringLiteral("k")));
    // The empty name differs from the current b.ini, so this loads again and leaves no sections.
    FResource.SetFileName(QString());
    EXPECT_EQ(FResource.SectionCount(), 0);
}

TEST_F(IniResourceTest, SectionWithoutEntriesExistsAndIsEmpty)
{
    // [TfrmAbout] has no lines before the next header.
    FResource.SetFileName(Put(QStringLiteral("a.ini"), "[TfrmAbout]\n[TfrmHelp]\nk=v\n"));
    EXPECT_TRUE(FResource.SectionExits(QStringLiteral("TfrmAbout")));
    ASSERT_NE(FResource.GetSection(QStringLiteral("TfrmAbout")), nullptr);
    EXPECT_TRUE(FResource.GetSection(QStringLiteral("TfrmAbout"))->isEmpty());
    EXPECT_FALSE(FResource.ValueExits(QStringLiteral("TfrmAbout"), QStringLiteral("k")));
    // An empty key is not found, even in a section that exists.
    EXPECT_FALSE(FResource.ValueExits(QStringLiteral("TfrmAbout"), QString()));
}

// ---- damaged language files ---------------------------------------------------

struct BadFileCase
{
    const char *name;
    QByteArray bytes;
    // Section looked up after loading.
    QString section;
    QString key;
    QString value; // null: the key is not there
    // Expected SectionCount after loading.
    int sections;
};

// GoogleTest prints this for a failing case; printing only the name keeps it from dumping
// megabytes of bytes.
void PrintTo(const BadFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniResourceBadFile : public IniResourceTest, public ::testing::WithParamInterface<BadFileCase>
{
};

TEST_P(IniResourceBadFile, ReadsWhatItCanWithoutFailing)
{
    const BadFileCase &c = GetParam();
    FResource.SetFileName(Put(QStringLiteral("bad.ini"), c.bytes));
    EXPECT_EQ(FResource.SectionCount(), c.sections);
    const TResourceSection *section = FResource.GetSection(c.section);
    // A null expected value checks only that the key is absent, whether or not the section exists.
    if (c.value.isNull()) {
        EXPECT_FALSE(FResource.ValueExits(c.section, c.key));
        return;
    }
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->value(c.key), c.value);
}

// Encodes the text in the given UTF-16 byte order and puts the two signature bytes in front by
// hand.
QByteArray Utf16(const char *utf8, QStringConverter::Encoding codec, const char *signature)
{
    QStringEncoder encoder(codec);
    return QByteArray(signature, 2) + QByteArray(encoder(Q(utf8)));
}

// Every byte of the literal, NUL bytes included.
template<qsizetype N> QByteArray Bytes(const char (&data)[N])
{
    // N - 1 drops only the literal's terminating NUL; building from a bare pointer would stop at
    // the first inner NUL.
    return QByteArray(data, N - 1);
}

// Cases show that invalid UTF-8 after a signature becomes replacement characters without stopping
// the load, that NUL bytes are dropped, and that megabyte lines neither stop later sections nor
// keep their length (a value holds 2047 characters). A repeated section, even in another letter
// case, adds nothing; the first of repeated keys wins; CR alone ends lines; an unterminated last
// line is read; UTF-16 signatures work in both orders. The name field becomes the test name, so
// names keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
        Table, IniResourceBadFile,
        ::testing::Values(
                BadFileCase{"invalid_utf8_after_a_signature",
                            "\xEF\xBB\xBF[TfrmMain]\nCaption=\xB7\xE7\xCB\xD9\nx=1\n",
                            QStringLiteral("TfrmMain"), QStringLiteral("Caption"),
                            Q("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"), 1},
                BadFileCase{"nul_bytes", Bytes("[Tfrm\0Main]\nCap\0tion=A\0B\n"), QStringLiteral("TfrmMain"),
                            QStringLiteral("Caption"), QStringLiteral("AB"), 1},
                BadFileCase{"line_of_megabytes",
                            "[TfrmMain]\nCaption=" + QByteArray(4 << 20, 'z') + "\n" +
                                    QByteArray(3 << 20, '[') + "\n" + "[PUBLIC]\nMessage.Caption=Q\n",
                            QStringLiteral("PUBLIC"), QStringLiteral("Message.Caption"), QStringLiteral("Q"),
                            3},
                BadFileCase{"line_of_megabytes_is_cut",
                            "[TfrmMain]\nCaption=" + QByteArray(4 << 20, 'z') + "\n",
                            QStringLiteral("TfrmMain"), QStringLiteral("Caption"), QString(2047, u'z'), 1},
                BadFileCase{"duplicate_sections_first_counts",
                            "[PUBLIC]\na=1\n[TfrmMain]\n[PUBLIC]\na=2\nb=3\n", QStringLiteral("PUBLIC"),
                            QStringLiteral("b"), QString(), 2},
                BadFileCase{"duplicate_section_in_other_case", "[PUBLIC]\na=1\n[public]\na=2\n",
                            QStringLiteral("PUBLIC"), QStringLiteral("a"), QStringLiteral("1"), 1},
                BadFileCase{"duplicate_keys_first_counts",
                            "[PUBLIC]\nMessage.A=1\nmessage.a=2\nMessage.A=3\n", QStringLiteral("PUBLIC"),
                            QStringLiteral("Message.A"), QStringLiteral("1"), 1},
                BadFileCase{"cr_only_line_ends", "[TfrmMain]\rCaption=Main\r[PUBLIC]\rMessage.Caption=Q\r",
                            QStringLiteral("TfrmMain"), QStringLiteral("Caption"), QStringLiteral("Main"), 2},
                BadFileCase{"no_final_line_end", "[PUBLIC]\nMessage.Caption=Last", QStringLiteral("PUBLIC"),
                            QStringLiteral("Message.Caption"), QStringLiteral("Last"), 1},
                BadFileCase{"utf16le_signature",
                            Utf16("[TfrmMain]\r\nCaption=\xE9\xA2\xA8\xE9\x80\x9F\r\n",
                                  QStringConverter::Utf16LE, "\xFF\xFE"),
                            QStringLiteral("TfrmMain"), QStringLiteral("Caption"),
                            Q("\xE9\xA2\xA8\xE9\x80\x9F"), 1},
                BadFileCase{
                        "utf16be_signature",
                        Utf16("[TfrmMain]\nCaption=\xE9\xA2\xA8\n", QStringConverter::Utf16BE, "\xFE\xFF"),
                        QStringLiteral("TfrmMain"), QStringLiteral("Caption"), Q("\xE9\xA2\xA8"), 1},
                BadFileCase{"empty_file", "", QStringLiteral("PUBLIC"), QStringLiteral("a"), QString(), 0},
                BadFileCase{"binary_garbage",
                            Bytes("\x7F"
                                  "ELF\x02\x01\x01\0\0\0\xFF\xFE\r\r\n=\n["),
                            QStringLiteral(""), QStringLiteral("a"), QString(), 1}),
        [](const ::testing::TestParamInfo<BadFileCase> &info) { return std::string(info.param.name); });
