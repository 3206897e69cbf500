/*
 * Loads a zip file whole into memory and unpacks every entry named in its central directory into a
 * map from entry name to bytes: stored entries as they are, the rest through zlib's raw inflate. A
 * file that cannot be opened, or one with no end-of-central-directory record, gives an empty map.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QMap>
#include <QString>

#include <zlib.h>

// Reads the parts of a zip package (stored or deflated), enough to look into
// a written workbook.
inline QMap<QString, QByteArray> ReadZip(const QString &fileName)
{
    QMap<QString, QByteArray> parts;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return parts;
    const QByteArray zip = file.readAll();
    // Little-endian reads; the cast to uchar keeps bytes above 0x7F from sign-extending, so the
    // bytes 0x34 0x12 give 0x1234.
    auto u16 = [&zip](qsizetype at) {
        return static_cast<quint32>(static_cast<uchar>(zip[at])) |
               static_cast<quint32>(static_cast<uchar>(zip[at + 1])) << 8;
    };
    auto u32 = [&u16](qsizetype at) {
        return u16(at) | u16(at + 2) << 16;
    };
    // Searched from the end, where the 22-byte end record sits before any archive comment.
    const qsizetype end = zip.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    if (end < 0 || end + 22 > zip.size())
        return parts;
    const quint32 entries = u16(end + 10);
    qsizetype at = u32(end + 16);
    for (quint32 i = 0; i < entries && at + 46 <= zip.size() && u32(at) == 0x02014b50; ++i) {
        const quint32 method = u16(at + 10);
        const quint32 compressed = u32(at + 20);
        const quint32 size = u32(at + 24);
        const quint32 nameLength = u16(at + 28);
        const quint32 extra = u16(at + 30);
        const quint32 comment = u16(at + 32);
        const quint32 local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        at += 46 + nameLength + extra + comment;
        // The name and extra lengths come from the local header, since they need not match the
        // directory's.
        const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
        const QByteArray packed = zip.mid(data, compressed);
        if (method == 0) {
            parts.insert(name, packed);
            continue;
        }
        QByteArray unpacked(static_cast<qsizetype>(size), '\0');
        z_stream stream{};
        // Negative window bits mean raw deflate with no zlib header, which is how zip stores it.
        inflateInit2(&stream, -MAX_WBITS);
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
        stream.avail_in = compressed;
        stream.next_out = reinterpret_cast<Bytef *>(unpacked.data());
        stream.avail_out = size;
        inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        parts.insert(name, unpacked);
    }
    return parts;
}
