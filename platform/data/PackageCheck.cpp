/*
 * Checks that a zip package on disk holds every XML part whole. Fault opens or maps the file, and
 * CheckParts walks the central directory from the end record. For each .xml or .rels part it finds
 * the local header and the data that follows it. A sheet named in the rows list is judged by its
 * uncompressed size against its head, its known row bytes and the closing tags. Every other part
 * is inflated through Inflate into TEnds, and XmlComplete then compares the root's opening tag
 * with the text's last bytes.
 */
#include "PackageCheck.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Signatures of the zip end record, central directory entries and local headers, read as
// little-endian 32-bit words.
constexpr quint32 kEndOfDirectory = 0x06054b50;
constexpr quint32 kDirectoryEntry = 0x02014b50;
constexpr quint32 kLocalHeader = 0x04034b50;
constexpr qsizetype kEndRecordSize = 22;
constexpr qsizetype kDirectoryEntrySize = 46;
constexpr qsizetype kLocalHeaderSize = 30;
constexpr std::size_t kKeptHead = 1024;
constexpr std::size_t kKeptTail = 64;

// Read-only view over the package bytes; U16 and U32 read little-endian and do no bounds checks,
// so callers test ranges with Has first.
class TBytes
{
public:
    TBytes(const uchar *data, qsizetype size) : FData(data), FSize(size) { }
    // Written as at <= FSize - count so that at + count cannot overflow; for example Has(10, 5) on
    // 12 bytes is false.
    bool Has(qsizetype at, qsizetype count) const { return at >= 0 && count >= 0 && at <= FSize - count; }
    quint32 U16(qsizetype at) const { return FData[at] | quint32(FData[at + 1]) << 8; }
    quint32 U32(qsizetype at) const { return U16(at) | U16(at + 2) << 16; }
    const uchar *At(qsizetype at) const { return FData + at; }
    qsizetype Size() const { return FSize; }

private:
    const uchar *FData;
    qsizetype FSize;
};

// The first and last bytes of a part's text.
struct TEnds
{
    std::string head;
    std::string tail;

    // Keeps at most the first kKeptHead and the last kKeptTail bytes of all the chunks passed in,
    // in order, however many there are.
    void Add(const char *data, std::size_t size)
    {
        if (head.size() < kKeptHead)
            head.append(data, std::min(size, kKeptHead - head.size()));
        // Only the last bytes of a chunk can end the part.
        if (size >= kKeptTail) {
            tail.assign(data + size - kKeptTail, kKeptTail);
            return;
        }
        // A short chunk joins the old tail: 60 kept bytes plus 10 new ones make 70, and the first
        // 6 are erased.
        tail.append(data, size);
        if (tail.size() > kKeptTail)
            tail.erase(0, tail.size() - kKeptTail);
    }
};

// Feeds a part's data into ends and reports whether it came out at exactly the expected size;
// stored data (method 0) is taken as it is.
bool Inflate(const uchar *data, qsizetype size, int method, quint32 expected, std::vector<char> &buffer,
             TEnds &ends)
{
    if (method == 0) {
        ends.Add(reinterpret_cast<const char *>(data), static_cast<std::size_t>(size));
        return static_cast<quint32>(size) == expected;
    }
    if (method != Z_DEFLATED)
        return true; // not ours to judge
    z_stream stream{};
    // Negative window bits select raw deflate without a zlib header, which is how zip stores a
    // deflated part.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef *>(data);
    stream.avail_in = static_cast<uInt>(size);
    int result = Z_OK;
    // The buffer is refilled on each pass; inflate returns Z_STREAM_END at the true end and an
    // error or Z_BUF_ERROR when the data stops short, which ends the loop with whole false.
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        ends.Add(buffer.data(), buffer.size() - stream.avail_out);
    }
    const bool whole = result == Z_STREAM_END && stream.total_out == expected;
    inflateEnd(&stream);
    return whole;
}

// The length of a sheet part's head, up to where its rows start, from its
// first bytes; -1 when they do not show it.
qsizetype SheetHead(const uchar *data, qsizetype size, int method)
{
    static const QByteArray start = QByteArrayLiteral("<sheetData>");
    constexpr qsizetype kLongestHead = 65536;
    QByteArray head;
    if (method == 0) {
        head = QByteArray(reinterpret_cast<const char *>(data), qMin(size, kLongestHead));
    } else if (method == Z_DEFLATED) {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            return -1;
        stream.next_in = const_cast<Bytef *>(data);
        stream.avail_in = static_cast<uInt>(size);
        int result = Z_OK;
        // A little at a time: the head is mostly a few hundred bytes.
        while (result == Z_OK && head.size() < kLongestHead && !head.contains(start)) {
            char chunk[1024];
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            result = inflate(&stream, Z_NO_FLUSH);
            head.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
        }
        inflateEnd(&stream);
    }
    const qsizetype at = head.indexOf(start);
    // The offset just past the opening tag: "<sheetData>" found at 300 gives 311.
    return at < 0 ? -1 : at + start.size();
}

// Whether an XML text ends with the end of its root element.
bool XmlComplete(const TEnds &ends)
{
    std::size_t at = 0;
    const std::string &head = ends.head;
    // Past the declaration, comments and blanks before the root.
    for (;;) {
        at = head.find('<', at);
        if (at == std::string::npos || at + 1 >= head.size())
            return false;
        if (head[at + 1] != '?' && head[at + 1] != '!')
            break;
        ++at;
    }
    // The root's name ends at a blank, a slash or '>'; a head without one of these cannot show the
    // name.
    const std::size_t nameEnd = head.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string::npos)
        return false;
    const std::string end = "</" + head.substr(at + 1, nameEnd - at - 1) + ">";
    std::string tail = ends.tail;
    // Trailing newlines and other bytes up to a space are dropped, so "</worksheet>\r\n" still
    // matches.
    while (!tail.empty() && static_cast<uchar>(tail.back()) <= ' ')
        tail.pop_back();
    if (tail.size() >= end.size() && tail.compare(tail.size() - end.size(), end.size(), end) == 0)
        return true;
    // A root without content: <root ... />.
    const std::size_t close = head.find('>', nameEnd);
    // The '>' ending the root's opening tag must follow a '/' and the text must end in "/>".
    return close != std::string::npos && head[close - 1] == '/' && tail.size() >= 2 &&
           tail.compare(tail.size() - 2, 2, "/>") == 0;
}

bool IsXmlPart(const QByteArray &name)
{
    return name.endsWith(".xml") || name.endsWith(".rels");
}

QString CheckParts(const TBytes &zip, const std::vector<PackageCheck::TSheetRows> &rows)
{
    // The shortest end after a sheet's rows.
    static const qint64 kLeastEnd = qstrlen("</sheetData></worksheet>");
    const QString damaged = QStringLiteral("the package is damaged");
    qsizetype end = zip.Size() - kEndRecordSize;
    while (end >= 0 && zip.U32(end) != kEndOfDirectory)
        --end;
    if (end < 0)
        return damaged;
    // Offset 10 of the end record holds the entry count, and offset 16 holds where the central
    // directory starts.
    const quint32 entries = zip.U16(end + 10);
    std::vector<char> buffer(std::size_t(1) << 18);
    qsizetype entry = zip.U32(end + 16);
    for (quint32 i = 0; i < entries; ++i) {
        if (!zip.Has(entry, kDirectoryEntrySize) || zip.U32(entry) != kDirectoryEntry)
            return damaged;
        const int method = static_cast<int>(zip.U16(entry + 10));
        const quint32 packed = zip.U32(entry + 20);
        const quint32 size = zip.U32(entry + 24);
        const qsizetype nameLength = zip.U16(entry + 28);
        const qsizetype next =
                entry + kDirectoryEntrySize + nameLength + zip.U16(entry + 30) + zip.U16(entry + 32);
        const qsizetype local = zip.U32(entry + 42);
        if (!zip.Has(entry + kDirectoryEntrySize, nameLength))
            return damaged;
        const QByteArray name(reinterpret_cast<const char *>(zip.At(entry + kDirectoryEntrySize)),
                              nameLength);
        entry = next;
        // Parts other than .xml and .rels are skipped, and so are those whose sizes are marked
        // 0xFFFFFFFF, the zip64 marker.
        if (!IsXmlPart(name) || packed == 0xFFFFFFFFu || size == 0xFFFFFFFFu)
            continue;
        if (!zip.Has(local, kLocalHeaderSize) || zip.U32(local) != kLocalHeader)
            return damaged;
        // The local header's own name and extra lengths, at 26 and 28, can differ from the central
        // entry's, so the data offset is taken from them.
        const qsizetype data = local + kLocalHeaderSize + zip.U16(local + 26) + zip.U16(local + 28);
        if (!zip.Has(data, packed))
            return damaged;
        const auto sheet = std::find_if(rows.begin(), rows.end(), [&name](const PackageCheck::TSheetRows &r) {
            return r.Part == name;
        });
        if (sheet != rows.end() && sheet->Bytes > 0) {
            const qsizetype head = SheetHead(zip.At(data), packed, method);
            if (head >= 0) {
                // With a head of 311, 1,000,000 row bytes and the 24 bytes of kLeastEnd, the part
                // must be at least 1,000,335 bytes. When SheetHead returns -1 the part is inflated
                // like the others instead.
                if (size < head + sheet->Bytes + kLeastEnd)
                    return QString::fromUtf8(name);
                continue;
            }
        }
        TEnds ends;
        if (!Inflate(zip.At(data), packed, method, size, buffer, ends) || !XmlComplete(ends))
            return QString::fromUtf8(name);
    }
    return QString();
}

} // namespace

namespace PackageCheck {

// Returns the open error, the damaged-package text for files shorter than an end record, or what
// CheckParts finds. A file that cannot be mapped is read whole into memory instead.
QString Fault(const QString &fileName, const std::vector<TSheetRows> &rows)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (file.size() < kEndRecordSize)
        return QStringLiteral("the package is damaged");
    const uchar *mapped = file.map(0, file.size());
    if (mapped)
        return CheckParts(TBytes(mapped, file.size()), rows);
    const QByteArray bytes = file.readAll();
    return CheckParts(TBytes(reinterpret_cast<const uchar *>(bytes.constData()), bytes.size()), rows);
}

} // namespace PackageCheck
