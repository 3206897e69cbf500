/*
 * Reads the four 16-bit version numbers stored in a named section of an ELF file on disk, without
 * mapping or loading the file. Read checks the identification bytes for class and byte order, then
 * picks the 32- or 64-bit ElfFile. Its FindSection walks the section header table and the section
 * name table to find where the section lies. Read then takes the tag and the numbers from the
 * section's first kContentSize bytes. Every read goes through Reader::ReadAt, which bounds it by
 * the file size taken in Open, so Open must succeed before any read.
 */
#include "VersionResource.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>
#include <cstring>
#include <elf.h>

namespace {

constexpr char kSectionName[] = ".quorvel_version";
constexpr char kTag[] = "QVER";
// Four bytes of tag and four 16-bit numbers; a longer section is accepted, and only these bytes
// are read.
constexpr qsizetype kContentSize = 12;
// Far more than any real section header or name table needs.
constexpr quint64 kMaxTableSize = 64 << 20;

// Every offset and size comes from the file, so each read is checked against
// its size first; a damaged or hostile file yields nothing, never a read
// outside it.
class Reader
{
public:
    explicit Reader(const QString &fileName) : FFile(fileName) { }

    bool Open()
    {
        if (!FFile.open(QIODevice::ReadOnly))
            return false;
        // The size is taken once; every later ReadAt is bounded by it.
        FSize = static_cast<quint64>(FFile.size());
        return true;
    }

    bool ReadAt(quint64 offset, quint64 size, QByteArray &bytes)
    {
        // Comparing size with FSize - offset, once offset <= FSize is known, avoids the overflow
        // that offset + size could hit: with FSize 100, offset 90 and size 20, 20 > 10 fails.
        if (offset > FSize || size > FSize - offset || !FFile.seek(static_cast<qint64>(offset)))
            return false;
        bytes = FFile.read(static_cast<qint64>(size));
        // A read returning fewer bytes than asked fails, so callers may copy `size` bytes from the
        // result.
        return static_cast<quint64>(bytes.size()) == size;
    }

    quint64 Size() const { return FSize; }

private:
    QFile FFile;
    quint64 FSize = 0;
};

template<class Ehdr, class Shdr> class ElfFile
{
public:
    ElfFile(Reader &reader, bool bigEndian) : FReader(reader), FBigEndian(bigEndian) { }

    bool FindSection(quint64 &offset, quint64 &size)
    {
        Ehdr header;
        QByteArray bytes;
        if (!FReader.ReadAt(0, sizeof header, bytes))
            return false;
        // Copied out rather than cast, as the QByteArray's data need not be aligned for the
        // header's fields; fields stay in file byte order until passed through Host.
        std::memcpy(&header, bytes.constData(), sizeof header);
        const quint64 tableOffset = Host(header.e_shoff);
        const quint64 entrySize = Host(header.e_shentsize);
        quint64 count = Host(header.e_shnum);
        quint64 namesIndex = Host(header.e_shstrndx);
        // An offset of 0 means there is no section header table; an entry smaller than Shdr would
        // make each memcpy below read past its entry.
        if (tableOffset == 0 || entrySize < sizeof(Shdr))
            return false;

        // Many sections: the real count and names index live in section 0.
        if (count == 0 || namesIndex == SHN_XINDEX) {
            Shdr first;
            if (!Section(tableOffset, entrySize, 0, first))
                return false;
            if (count == 0)
                count = Host(first.sh_size);
            if (namesIndex == SHN_XINDEX)
                namesIndex = Host(first.sh_link);
        }
        // Dividing the file size by entrySize keeps count * entrySize from overflowing or passing
        // the file's end; a count still 0 after section 0 leaves nothing to search.
        if (count == 0 || count > FReader.Size() / entrySize || count * entrySize > kMaxTableSize ||
            namesIndex >= count)
            return false;

        QByteArray table;
        if (!FReader.ReadAt(tableOffset, count * entrySize, table))
            return false;
        Shdr namesSection;
        std::memcpy(&namesSection, table.constData() + namesIndex * entrySize, sizeof namesSection);
        QByteArray names;
        // A SHT_NOBITS section has no bytes in the file.
        if (Host(namesSection.sh_type) == SHT_NOBITS || Host(namesSection.sh_size) > kMaxTableSize ||
            !FReader.ReadAt(Host(namesSection.sh_offset), Host(namesSection.sh_size), names))
            return false;

        for (quint64 i = 0; i < count; ++i) {
            Shdr section;
            std::memcpy(&section, table.constData() + i * entrySize, sizeof section);
            // The first entry whose name matches and that has bytes in the file wins; its offset
            // and size are checked only when Read reads the content.
            if (!NameIs(names, Host(section.sh_name)) || Host(section.sh_type) == SHT_NOBITS)
                continue;
            offset = Host(section.sh_offset);
            size = Host(section.sh_size);
            return true;
        }
        return false;
    }

private:
    template<class T> T Host(T value) const
    {
        // ELF stores each field in the byte order named by the identification bytes, whatever the
        // host's.
        return FBigEndian ? qFromBigEndian(value) : qFromLittleEndian(value);
    }

    bool Section(quint64 tableOffset, quint64 entrySize, quint64 index, Shdr &section)
    {
        QByteArray bytes;
        if (!FReader.ReadAt(tableOffset + index * entrySize, sizeof section, bytes))
            return false;
        std::memcpy(&section, bytes.constData(), sizeof section);
        return true;
    }

    static bool NameIs(const QByteArray &names, quint64 offset)
    {
        // Comparing the NUL too matches only the exact name, not a longer one that starts with it;
        // offset < size is tested first, so the subtraction cannot wrap.
        constexpr quint64 length = sizeof kSectionName; // with its NUL
        return offset < static_cast<quint64>(names.size()) &&
               length <= static_cast<quint64>(names.size()) - offset &&
               std::memcmp(names.constData() + offset, kSectionName, length) == 0;
    }

    Reader &FReader;
    bool FBigEndian;
};

} // namespace

namespace VersionResource {

bool Read(const QString &fileName, Parts &parts)
{
    Reader reader(fileName);
    QByteArray ident;
    // The first EI_NIDENT bytes hold the magic, class and byte order; a shorter file, or one
    // without the magic, is rejected.
    if (!reader.Open() || !reader.ReadAt(0, EI_NIDENT, ident) || !ident.startsWith(ELFMAG))
        return false;
    const char elfClass = ident.at(EI_CLASS);
    const char data = ident.at(EI_DATA);
    if (data != ELFDATA2LSB && data != ELFDATA2MSB)
        return false;
    const bool bigEndian = data == ELFDATA2MSB;

    quint64 offset = 0;
    quint64 size = 0;
    bool found = false;
    if (elfClass == ELFCLASS64)
        found = ElfFile<Elf64_Ehdr, Elf64_Shdr>(reader, bigEndian).FindSection(offset, size);
    else if (elfClass == ELFCLASS32)
        found = ElfFile<Elf32_Ehdr, Elf32_Shdr>(reader, bigEndian).FindSection(offset, size);
    QByteArray content;
    // A section shorter than kContentSize, or one whose offset and size run past the file, fails
    // here; parts are written only after every check has passed.
    if (!found || size < kContentSize || !reader.ReadAt(offset, kContentSize, content) ||
        !content.startsWith(kTag))
        return false;

    // The numbers follow the four tag bytes and are little-endian whatever the ELF file's byte
    // order: bytes 02 00 give 2.
    const auto *numbers = reinterpret_cast<const uchar *>(content.constData()) + 4;
    parts.major = qFromLittleEndian<quint16>(numbers);
    parts.minor = qFromLittleEndian<quint16>(numbers + 2);
    parts.release = qFromLittleEndian<quint16>(numbers + 4);
    parts.build = qFromLittleEndian<quint16>(numbers + 6);
    return true;
}

} // namespace VersionResource
