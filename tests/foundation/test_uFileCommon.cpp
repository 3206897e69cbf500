#include "uCommon.h"
#include "uFileCommon.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace {

QString Q(const char *text)
{
    return QString::fromUtf8(text);
}

// Succeeds only when the file opens and every byte is written; a failed open short-circuits before
// any write.
bool Put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// ---- a small ELF file of our own making ---------------------------------------

template<class T> T Target(T value, bool bigEndian)
{
    // Converts a host value into the byte order the generated file declares, so the struct bytes
    // copied out later read back correctly whatever the host order.
    return bigEndian ? qToBigEndian(value) : qToLittleEndian(value);
}

// Sections: the null section, the section names, and one section `name`
// holding `content`; the section headers come last, as linkers place them.
template<class Ehdr, class Shdr>
QByteArray BuildElf(unsigned char elfClass, bool bigEndian, const char *name, const QByteArray &content)
{
    // Name table: a leading NUL (offset 0, the empty name of the null section), then ".shstrtab"
    // at offset 1 and the given name at offset 11, each NUL-terminated; 1 + 9 + 1 = 11 gives that
    // second offset.
    const QByteArray names = QByteArray("\0.shstrtab\0", 11) + name + '\0';
    // Parts follow the file header with no padding: a 64-bit header is 64 bytes, so a 16-character
    // name gives a 28-byte name table at 64, the 12-byte content at 92 and the section table at
    // 104.
    const quint64 namesOffset = sizeof(Ehdr);
    const quint64 contentOffset = namesOffset + static_cast<quint64>(names.size());
    const quint64 tableOffset = contentOffset + static_cast<quint64>(content.size());

    // Value-initialised, so every field not set below, such as the program header fields, is zero;
    // the e_ident bytes are single bytes and need no byte-order conversion.
    Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = elfClass;
    header.e_ident[EI_DATA] = bigEndian ? ELFDATA2MSB : ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = Target<decltype(header.e_type)>(ET_EXEC, bigEndian);
    header.e_ehsize = Target<decltype(header.e_ehsize)>(sizeof(Ehdr), bigEndian);
    header.e_shoff = Target<decltype(header.e_shoff)>(tableOffset, bigEndian);
    header.e_shentsize = Target<decltype(header.e_shentsize)>(sizeof(Shdr), bigEndian);
    // Three entries: the null section, the name table at index 1 (hence e_shstrndx) and the
    // content section.
    header.e_shnum = Target<decltype(header.e_shnum)>(3, bigEndian);
    header.e_shstrndx = Target<decltype(header.e_shstrndx)>(1, bigEndian);

    // All zero at first, so index 0 stays the empty null section that ELF requires, and fields
    // such as sh_flags and sh_link stay zero in the others.
    Shdr sections[3] = {};
    sections[1].sh_name = Target<decltype(sections[1].sh_name)>(1, bigEndian);
    sections[1].sh_type = Target<decltype(sections[1].sh_type)>(SHT_STRTAB, bigEndian);
    sections[1].sh_offset = Target<decltype(sections[1].sh_offset)>(namesOffset, bigEndian);
    sections[1].sh_size = Target<decltype(sections[1].sh_size)>(names.size(), bigEndian);
    sections[2].sh_name = Target<decltype(sections[2].sh_name)>(11, bigEndian);
    sections[2].sh_type = Target<decltype(sections[2].sh_type)>(SHT_PROGBITS, bigEndian);
    sections[2].sh_offset = Target<decltype(sections[2].sh_offset)>(contentOffset, bigEndian);
    sections[2].sh_size = Target<decltype(sections[2].sh_size)>(content.size(), bigEndian);

    // The raw struct bytes go out as they are; their fields already hold the file's byte order.
    QByteArray file(reinterpret_cast<const char *>(&header), sizeof header);
    file += names;
    file += content;
    file += QByteArray(reinterpret_cast<const char *>(sections), sizeof sections);
    return file;
}

// Version 7.8.9.65535 as the build stores it.
const QByteArray kVersionContent("QVER\x07\x00\x08\x00\x09\x00\xFF\xFF", 12);

// Each test gets its own temporary folder, which QTemporaryDir removes with its contents when the
// test ends.
class FileCommonTest : public ::testing::Test
{
protected:
    QString PathOf(const QString &name) const { return FDir.filePath(name); }
    QString PutFile(const QString &name, const QByteArray &bytes) const
    {
        // A failed write is reported without stopping the test, and the path is returned either
        // way.
        EXPECT_TRUE(Put(PathOf(name), bytes));
        return PathOf(name);
    }
    QTemporaryDir FDir;
};

} // namespace

// ---- versions -----------------------------------------------------------------

TEST_F(FileCommonTest, RunningProgramReadsItsOwnEmbeddedVersion)
{
    // The test binary carries its own version section, so reading its own file must give the
    // version stored at build time.
    const QString self = uCommon::ModuleFileName();
    EXPECT_EQ(uFileCommon::GetFileVersionString(self), QStringLiteral("2.5.10.300"));

    TFileVersion version;
    uFileCommon::GetFileVersion(self, version);
    const auto [first, second, third, fourth] = version;
    EXPECT_EQ(first, 5); // Minor
    EXPECT_EQ(second, 2); // Major
    EXPECT_EQ(third, 300); // Build
    EXPECT_EQ(fourth, 10); // Release
}

TEST_F(FileCommonTest, FilesWithoutVersionGiveZeros)
{
    // A text file, a path that does not exist, a folder, an empty path and an empty file; none
    // holds an ELF version section.
    const QString names[] = {PutFile(QStringLiteral("readme.txt"), "no version here\n"),
                             PathOf(QStringLiteral("missing.exe")), FDir.path(), QString(),
                             PutFile(QStringLiteral("empty"), QByteArray())};
    for (const QString &name : names) {
        // Starting from nonzero values catches a call that leaves the version untouched instead of
        // clearing it.
        TFileVersion version{1, 2, 3, 4};
        uFileCommon::GetFileVersion(name, version);
        EXPECT_EQ(version.Major + version.Minor + version.Release + version.Build, 0) << name.toStdString();
        EXPECT_EQ(uFileCommon::GetFileVersionString(name), QStringLiteral("0.0.0.0"));
    }
}

TEST_F(FileCommonTest, ElfFilesOfEveryClassAndByteOrderAreRead)
{
    // The same content in both ELF classes and both byte orders must give the same numbers, so the
    // reader has to honour the declared class and byte order.
    const QByteArray files[] = {
            BuildElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, false, ".quorvel_version", kVersionContent),
            BuildElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, true, ".quorvel_version", kVersionContent),
            BuildElf<Elf32_Ehdr, Elf32_Shdr>(ELFCLASS32, false, ".quorvel_version", kVersionContent),
            BuildElf<Elf32_Ehdr, Elf32_Shdr>(ELFCLASS32, true, ".quorvel_version", kVersionContent)};
    for (const QByteArray &bytes : files)
        EXPECT_EQ(uFileCommon::GetFileVersionString(PutFile(QStringLiteral("prog"), bytes)),
                  QStringLiteral("7.8.9.65535"));
}

TEST_F(FileCommonTest, ElfFileWithoutTheVersionSectionGivesZeros)
{
    // A name one character too long, one too short, content one byte short, and content with
    // different first four bytes: the lookup needs the exact name, 12 bytes of content and those
    // leading bytes.
    const QByteArray files[] = {
            BuildElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, false, ".quorvel_versions", kVersionContent),
            BuildElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, false, ".quorvel_versio", kVersionContent),
            BuildElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, false, ".quorvel_version", kVersionContent.left(11)),
            BuildElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, false, ".quorvel_version",
                                             "QVEX" + kVersionContent.mid(4))};
    for (const QByteArray &bytes : files)
        EXPECT_EQ(uFileCommon::GetFileVersionString(PutFile(QStringLiteral("prog"), bytes)),
                  QStringLiteral("0.0.0.0"));

    // The program's own file with the section renamed.
    QFile self(uCommon::ModuleFileName());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    QByteArray copy = self.readAll();
    // The last one is in the section names, which follow the program's data.
    const qsizetype at = copy.lastIndexOf(QByteArray(".quorvel_version\0", 17));
    ASSERT_GE(at, 0);
    // at points at the dot, so this upper-cases the next letter. The version data is still in the
    // copy, so the zero result shows that the section is found by a case-sensitive name match, not
    // by its content.
    copy[at + 1] = 'Q';
    EXPECT_EQ(uFileCommon::GetFileVersionString(PutFile(QStringLiteral("renamed"), copy)),
              QStringLiteral("0.0.0.0"));
}

TEST_F(FileCommonTest, TruncatedProgramFileGivesZeros)
{
    QFile self(uCommon::ModuleFileName());
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    // Cuts of 4 bytes (the magic only), 16 (the identification bytes), 63 and 64 (either side of a
    // 64-bit ELF header), half the file, and all but its last byte.
    const QByteArray whole = self.readAll();
    // The section headers sit at the end, so every cut loses them.
    for (qsizetype size : {qsizetype(4), qsizetype(16), qsizetype(63), qsizetype(64), qsizetype(4096),
                           whole.size() / 2, whole.size() - 1})
        EXPECT_EQ(uFileCommon::GetFileVersionString(PutFile(QStringLiteral("cut"), whole.left(size))),
                  QStringLiteral("0.0.0.0"))
                << size;
}

TEST_F(FileCommonTest, HostileElfHeadersGiveZerosWithoutReadingOutside)
{
    using Patch = void (*)(Elf64_Ehdr &, Elf64_Shdr *);
    // Each patch spoils one field of an otherwise valid file: a table offset whose end wraps past
    // 2^64, a table over the header, too many entries, entry sizes 0 and 8, name-table index 3
    // (past three sections) or SHN_XINDEX, a zero count with section 0's sh_size huge, unknown
    // class or byte order, name-table or content offsets and sizes past the end, NOBITS sections
    // with no file bytes, a name offset far outside the table or 14 (three characters into the
    // section's own name), and content cut to 4 bytes.
    const Patch patches[] = {
            [](Elf64_Ehdr &h, Elf64_Shdr *) { h.e_shoff = ~0ULL - 8; },
            [](Elf64_Ehdr &h, Elf64_Shdr *) { h.e_shoff = 0; },
            [](Elf64_Ehdr &h, Elf64_Shdr *) { h.e_shnum = 0xFFFF; },
            [](Elf64_Ehdr &h, Elf64_Shdr *) { h.e_shentsize = 0; },
            [](Elf64_Ehdr &h, Elf64_Shdr *) { h.e_shentsize = 8; },
            [](Elf64_Ehdr &h, Elf64_Shdr *) { h.e_shstrndx = 3; },
            [](Elf64_Ehdr &h, Elf64_Shdr *) { h.e_shstrndx = SHN_XINDEX; },
            [](Elf64_Ehdr &h, Elf64_Shdr *s) { h.e_shnum = 0, s[0].sh_size = ~0ULL; },
            [](Elf64_Ehdr &h, Elf64_Shdr *) { h.e_ident[EI_CLASS] = 7; },
            [](Elf64_Ehdr &h, Elf64_Shdr *) { h.e_ident[EI_DATA] = 0; },
            [](Elf64_Ehdr &, Elf64_Shdr *s) { s[1].sh_offset = ~0ULL - 2; },
            [](Elf64_Ehdr &, Elf64_Shdr *s) { s[1].sh_size = ~0ULL; },
            [](Elf64_Ehdr &, Elf64_Shdr *s) { s[1].sh_type = SHT_NOBITS; },
            [](Elf64_Ehdr &, Elf64_Shdr *s) { s[2].sh_name = 0xFFFFFFF0; },
            [](Elf64_Ehdr &, Elf64_Shdr *s) { s[2].sh_name = 14; },
            [](Elf64_Ehdr &, Elf64_Shdr *s) { s[2].sh_offset = ~0ULL - 4; },
            [](Elf64_Ehdr &, Elf64_Shdr *s) { s[2].sh_size = 4; },
            [](Elf64_Ehdr &, Elf64_Shdr *s) { s[2].sh_type = SHT_NOBITS; },
    };
    const QByteArray good =
            BuildElf<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, false, ".quorvel_version", kVersionContent);
    for (size_t index = 0; index < std::size(patches); ++index) {
        QByteArray bad = good;
        Elf64_Ehdr header;
        // Header and table are copied out into aligned structs, patched there and copied back,
        // rather than cast in place inside the byte array.
        std::memcpy(&header, bad.constData(), sizeof header);
        Elf64_Shdr sections[3];
        // BuildElf puts the three-entry section table at the very end of the file.
        const qsizetype table = bad.size() - static_cast<qsizetype>(sizeof sections);
        std::memcpy(sections, bad.constData() + table, sizeof sections);
        patches[index](header, sections);
        std::memcpy(bad.data(), &header, sizeof header);
        std::memcpy(bad.data() + table, sections, sizeof sections);
        EXPECT_EQ(uFileCommon::GetFileVersionString(PutFile(QStringLiteral("bad"), bad)),
                  QStringLiteral("0.0.0.0"))
                << index;
    }

    // Random damage anywhere: any answer will do, as long as there is one.
    std::mt19937 random(20240229);
    // 300 rounds, each overwriting four bytes at random positions; the fixed seed damages the same
    // bytes on every run.
    for (int round = 0; round < 300; ++round) {
        QByteArray bad = good;
        for (int flips = 0; flips < 4; ++flips)
            bad[static_cast<qsizetype>(random() % static_cast<unsigned>(bad.size()))] =
                    static_cast<char>(random());
        const QString text = uFileCommon::GetFileVersionString(PutFile(QStringLiteral("fuzz"), bad));
        // Three dots means a full four-part string came back, whatever its numbers.
        EXPECT_EQ(text.count(u'.'), 3);
    }
}

// ---- finding files ------------------------------------------------------------

namespace {

// The tree under data/ has files in both letter cases, a folder named old.ini, a file named ini
// with no dot, a hidden file, a hidden folder, and nested and sibling subfolders.
class FindFilesTest : public FileCommonTest
{
protected:
    void SetUp() override
    {
        QDir root(FDir.path());
        for (const char *folder : {"data/old.ini", "data/sub/deep", "data/.hidden", "data/sub2"})
            ASSERT_TRUE(root.mkpath(Q(folder)));
        for (const char *file :
             {"data/a.ini", "data/B.INI", "data/c.txt", "data/.secret.ini", "data/ini", "data/sub/x.ini",
              "data/sub/deep/z.ini", "data/.hidden/y.ini", "data/sub2/w.ini"})
            ASSERT_TRUE(Put(PathOf(Q(file)), "x"));
        // Absolute path of data/ without a trailing slash; Under joins expected names to it with
        // one slash.
        Data = PathOf(QStringLiteral("data"));
    }

    // Each call starts a fresh list, so its results never merge with earlier calls.
    QStringList Find(const QString &dir, const QString &mask, bool recursive) const
    {
        QStringList list;
        uFileCommon::FindFiles(&list, dir, mask, recursive);
        return list;
    }

    // Sorting makes comparisons ignore the order FindFiles returns; QStringList::sort is
    // case-sensitive, so "B.INI" sorts before "a.ini".
    static QStringList Sorted(QStringList list)
    {
        list.sort();
        return list;
    }

    QStringList Under(std::initializer_list<const char *> names) const
    {
        QStringList list;
        for (const char *name : names)
            list.append(Data + u'/' + Q(name));
        return Sorted(list);
    }

    QString Data;
};

} // namespace

TEST_F(FindFilesTest, FindsMatchesOfOneFolderWithOrWithoutTrailingSlash)
{
    // The folder old.ini matches like a file, while the hidden .secret.ini and the dotless ini do
    // not; a trailing slash must neither double the separator nor change the result.
    const QStringList expected = Under({"B.INI", "a.ini", "old.ini"});
    EXPECT_EQ(Sorted(Find(Data, QStringLiteral("*.ini"), false)), expected);
    EXPECT_EQ(Sorted(Find(Data + u'/', QStringLiteral("*.ini"), false)), expected);
}

// A mask, and the names directly under data/ that it must return.
struct MaskCase
{
    const char *mask;
    std::initializer_list<const char *> names;
};

TEST_F(FindFilesTest, MasksMatchLikeTheWindowsWildcards)
{
    // Matching ignores letter case (?.ini finds B.INI, A.INI finds a.ini); names starting with a
    // dot never match; *.* also matches names without a dot, such as ini and sub; ? stands for
    // exactly one character, so sub? finds sub2 but not sub.
    const MaskCase cases[] = {
            {"?.ini", {"a.ini", "B.INI"}},
            {"A.INI", {"a.ini"}},
            {"*", {"B.INI", "a.ini", "c.txt", "ini", "old.ini", "sub", "sub2"}},
            {"*.*", {"B.INI", "a.ini", "c.txt", "ini", "old.ini", "sub", "sub2"}},
            {"*i*", {"B.INI", "a.ini", "ini", "old.ini"}},
            {"*.ini*", {"B.INI", "a.ini", "old.ini"}},
            {"sub?", {"sub2"}},
            {"*.xml", {}},
    };
    for (const MaskCase &c : cases)
        EXPECT_EQ(Sorted(Find(Data, Q(c.mask), false)), Under(c.names)) << c.mask;
}

TEST_F(FindFilesTest, RecursiveSearchListsAFolderBeforeItsSubfoldersAndEntersHiddenOnes)
{
    // The hidden folder .hidden is searched, while the hidden file .secret.ini is still left out.
    const QStringList found = Find(Data, QStringLiteral("*.ini"), true);
    EXPECT_EQ(Sorted(found), Under({"B.INI", "a.ini", "old.ini", "sub/x.ini", "sub/deep/z.ini",
                                    ".hidden/y.ini", "sub2/w.ini"}));
    // The three top-level matches take the first three places, so a folder's own matches come
    // before anything from its subfolders.
    for (const char *top : {"a.ini", "B.INI", "old.ini"})
        EXPECT_LT(found.indexOf(Data + u'/' + Q(top)), 3) << top;
    EXPECT_LT(found.indexOf(Data + QStringLiteral("/sub/x.ini")),
              found.indexOf(Data + QStringLiteral("/sub/deep/z.ini")));
}

TEST_F(FindFilesTest, NamesAlreadyListedInAnyCaseAreNotAddedAgain)
{
    QStringList list{QStringLiteral("first"), (Data + QStringLiteral("/A.INI")).toUpper()};
    uFileCommon::FindFiles(&list, Data, QStringLiteral("*.ini"), false);
    // The list holds "first", the capitalised a.ini, then B.INI and old.ini; a.ini itself is
    // skipped because the comparison ignores case, which gives 4.
    EXPECT_EQ(list.size(), 4);
    const QStringList once = list;
    // Recursion adds sub/x.ini, sub/deep/z.ini, .hidden/y.ini and sub2/w.ini for 8. The repeat
    // call without a slash adds nothing, and earlier entries keep their places.
    uFileCommon::FindFiles(&list, Data + u'/', QStringLiteral("*.ini"), true);
    uFileCommon::FindFiles(&list, Data, QStringLiteral("*.ini"), true);
    EXPECT_EQ(list.mid(0, 4), once);
    EXPECT_EQ(list.size(), 8);
}

TEST_F(FindFilesTest, NothingToSearchAddsNothing)
{
    uFileCommon::FindFiles(nullptr, Data, QStringLiteral("*"), true);
    EXPECT_TRUE(Find(QString(), QStringLiteral("*"), true).isEmpty());
    EXPECT_TRUE(Find(PathOf(QStringLiteral("missing")), QStringLiteral("*"), true).isEmpty());
    // A file given as the folder lists nothing, even with recursion.
    EXPECT_TRUE(Find(PathOf(QStringLiteral("data/a.ini")), QStringLiteral("*"), true).isEmpty());
}

TEST_F(FindFilesTest, FolderLinkLoopEnds)
{
    // Two cycles: data/sub/back points to data, and data/sub/deep/up points back to data/sub.
    ASSERT_TRUE(QFile::link(Data, Data + QStringLiteral("/sub/back")));
    ASSERT_TRUE(QFile::link(Data + QStringLiteral("/sub"), Data + QStringLiteral("/sub/deep/up")));
    const QStringList found = Find(Data, QStringLiteral("*.ini"), true);
    // Each real file appears once under its own path. Copies reached through links carry other
    // paths and are allowed, but the bound of 16 shows the walk stops.
    for (const char *name : {"a.ini", "sub/x.ini", "sub/deep/z.ini"})
        EXPECT_EQ(found.count(Data + u'/' + Q(name)), 1) << name;
    EXPECT_LE(found.size(), 16);
}

// ---- file times ---------------------------------------------------------------

TEST_F(FileCommonTest, FileTimesAreLocalWithTwoSecondSteps)
{
    const QString path = PutFile(QStringLiteral("f.txt"), "x");
    const QDateTime written(QDate(2024, 3, 5), QTime(14, 7, 33, 900));
    const QDateTime accessed(QDate(1975, 6, 1), QTime(10, 0, 4));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
        ASSERT_TRUE(file.setFileTime(accessed, QFileDevice::FileAccessTime));
    }
    // The write time 14:07:33.900 comes back as 14:07:32: the fraction is dropped and the seconds
    // go down to an even number.
    const TDateTime expectedWrite = DateTime::FromQDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 32)));
    // Kinds 1, 3, 7 and 255 all give the write time.
    for (quint8 kind : {quint8(1), quint8(7), quint8(3), quint8(255)})
        EXPECT_DOUBLE_EQ(uFileCommon::GetFileDateTime(path, kind), expectedWrite) << int(kind);
    // Before 1980 a DOS date cannot hold it; the real time is given all the same.
    EXPECT_DOUBLE_EQ(uFileCommon::GetFileDateTime(path, 2), DateTime::FromQDateTime(accessed));

    // Creation: the birth time, or the change time, both just now.
    const TDateTime created = uFileCommon::GetFileDateTime(path, 0);
    // Creation must be within a second of now and differ from the write time that was set.
    EXPECT_LT(std::abs(created - DateTime::Now()), 1.0);
    EXPECT_NE(created, expectedWrite);
}

TEST_F(FileCommonTest, MissingFileHasNoTime)
{
    for (quint8 kind : {quint8(0), quint8(1), quint8(2)}) {
        EXPECT_EQ(uFileCommon::GetFileDateTime(PathOf(QStringLiteral("missing")), kind), 0.0);
        EXPECT_EQ(uFileCommon::GetFileDateTime(QString(), kind), 0.0);
    }
    // A folder has a write time, so only a missing or empty path gives zero.
    EXPECT_GT(uFileCommon::GetFileDateTime(FDir.path(), 1), 0.0);
}
