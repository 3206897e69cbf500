#include "uAneFileText.h"

#include "LegacyCodePage.h"

#include <QStringDecoder>
#include <QtEndian>

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace {

// Bytes of one chunk at most; chunks are whole pages, so that no UTF-16
// code unit is cut in two.
constexpr qsizetype kChunkBytes = 4 << 20;
constexpr qsizetype kPageBytes = 4096;
// Bytes of a run of lines handed out at once: the run's text stays in the
// processor's cache while its lines are taken apart.
constexpr qsizetype kRunBytes = 256 << 10;

bool IsLineEnd(char16_t unit)
{
    return unit == u'\r' || unit == u'\n';
}

// Length of the UTF-8 sequence that a lead byte starts (1 for a byte that
// starts none, which the check then rejects).
qsizetype SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// Where a sequence that the bytes cut off begins; their size when none is.
qsizetype CutSequenceStart(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(bytes[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        return byte >= 0xC0 && SequenceLength(byte) > back ? size - back : size;
    }
    return size;
}

// Line ends among the bytes: every CR, and every LF that does not come right
// after a CR. Eight bytes at a time, since a file holds a line end every few
// dozen bytes.
qsizetype CountLineEnds(const char *data, qsizetype size, bool afterCr)
{
    constexpr quint64 kLow = 0x7F7F7F7F7F7F7F7FULL;
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    // The top bit of every byte of the word that is zero, and no other bit.
    const auto zeroBytes = [](quint64 word) {
        return ~(((word & kLow) + kLow) | word | kLow);
    };
    qsizetype ends = 0;
    quint64 crBefore = afterCr ? 1 : 0;
    qsizetype at = 0;
    for (; at + 8 <= size; at += 8) {
        const quint64 word = qFromLittleEndian<quint64>(data + at);
        const quint64 cr = zeroBytes(word ^ (kOnes * '\r'));
        const quint64 lf = zeroBytes(word ^ (kOnes * '\n'));
        const quint64 crLf = ((cr << 8) | (crBefore << 7)) & lf;
        // The bytes' flags summed by one multiplication (at most 16).
        ends += static_cast<qsizetype>((((cr >> 7) + (lf >> 7) - (crLf >> 7)) * kOnes) >> 56);
        crBefore = cr >> 63;
    }
    for (; at < size; ++at) {
        if (data[at] == '\r' || (data[at] == '\n' && !crBefore))
            ++ends;
        crBefore = data[at] == '\r';
    }
    return ends;
}

} // namespace

namespace uAneFile {

TFileText::TFileText() : TFileText(LegacyCodePage::Name()) { }

TFileText::TFileText(const QByteArray &legacyCodePage) : FLegacyCodePage(legacyCodePage) { }

TFileText::~TFileText()
{
    while (!FChunks.empty())
        DropFront();
}

void TFileText::DropFront()
{
    // Mapped memory of its own goes back to the system at once, whichever
    // thread read it and whatever the allocator keeps for itself.
    ::munmap(FChunks.front().data, static_cast<size_t>(FChunks.front().capacity));
    FChunks.pop_front();
    FPosition = 0;
}

TFileText::TChunk &TFileText::Room(qsizetype wanted)
{
    if (FChunks.empty() || FChunks.back().size == FChunks.back().capacity) {
        // Whole pages, so that the room is even; faulted in at once, which
        // costs less than a page at a time.
        const qsizetype capacity =
                qBound(kPageBytes, (wanted + kPageBytes - 1) / kPageBytes * kPageBytes, kChunkBytes);
        void *memory = ::mmap(nullptr, static_cast<size_t>(capacity), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (memory == MAP_FAILED)
            throw std::bad_alloc();
        try {
            FChunks.push_back(TChunk{static_cast<char *>(memory), capacity, 0, 0});
        } catch (...) {
            ::munmap(memory, static_cast<size_t>(capacity));
            throw;
        }
    }
    return FChunks.back();
}

bool TFileText::Add(QByteArrayView bytes)
{
    while (!FEnded && !bytes.isEmpty()) {
        TChunk &chunk = Room(bytes.size());
        const qsizetype count = qMin(bytes.size(), chunk.capacity - chunk.size);
        std::memcpy(chunk.data + chunk.size, bytes.data(), static_cast<size_t>(count));
        chunk.size += count;
        bytes = bytes.sliced(count);
        Scan(false);
    }
    return !FEnded;
}

bool TFileText::Read(QIODevice &device, QString &reason)
{
    while (!FEnded) {
        // The rest of a file, or a whole chunk where the size is unknown.
        const qint64 left = device.isSequential() ? 0 : device.size() - device.pos();
        TChunk &chunk = Room(left > 0 ? left + 1 : kChunkBytes);
        const qint64 count = device.read(chunk.data + chunk.size, chunk.capacity - chunk.size);
        if (count < 0) {
            reason = device.errorString();
            return false;
        }
        if (count == 0)
            break;
        chunk.size += count;
        Scan(false);
    }
    return true;
}

void TFileText::Decide(bool final)
{
    const TChunk &first = FChunks.front();
    if (first.size < 3 && !final && FChunks.size() == 1)
        return; // a signature may still be coming
    const QByteArrayView head(first.data, first.size);
    qsizetype start = 0;
    if (head.startsWith("\xEF\xBB\xBF")) {
        FEncoding = TEncoding::Utf8;
        start = 3;
    } else if (head.startsWith("\xFF\xFE")) {
        FEncoding = TEncoding::Utf16LE;
        start = 2;
    } else if (head.startsWith("\xFE\xFF")) {
        FEncoding = TEncoding::Utf16BE;
        start = 2;
    } else {
        FEncoding = TEncoding::Guessed;
    }
    FUnit = FEncoding == TEncoding::Utf16LE || FEncoding == TEncoding::Utf16BE ? 2 : 1;
    FChunks.front().scanned = FPosition = start;
}

void TFileText::Scan(bool final)
{
    if (FChunks.empty())
        return;
    if (FEncoding == TEncoding::Undecided) {
        Decide(final);
        if (FEncoding == TEncoding::Undecided)
            return;
    }
    for (TChunk &chunk : FChunks) {
        if (FEnded)
            break;
        // Whole code units only; a chunk holds an even number of bytes
        // unless it is the last.
        const qsizetype to = chunk.scanned + (chunk.size - chunk.scanned) / FUnit * FUnit;
        if (to > chunk.scanned)
            ScanUnits(chunk, to);
    }
}

char16_t TFileText::UnitAt(const TChunk &chunk, qsizetype at) const
{
    if (FUnit == 1)
        return static_cast<unsigned char>(chunk.data[at]);
    return FEncoding == TEncoding::Utf16BE ? qFromBigEndian<char16_t>(chunk.data + at)
                                           : qFromLittleEndian<char16_t>(chunk.data + at);
}

void TFileText::ScanUnits(TChunk &chunk, qsizetype to)
{
    const qsizetype from = chunk.scanned;
    qsizetype end = to;
    if (FUnit == 1) {
        const void *nul = std::memchr(chunk.data + from, 0, static_cast<size_t>(to - from));
        if (nul)
            end = static_cast<const char *>(nul) - chunk.data;
    } else {
        for (qsizetype at = from; at < to; at += 2) {
            if (chunk.data[at] == 0 && chunk.data[at + 1] == 0) {
                end = at;
                break;
            }
        }
    }
    if (FUnit == 1) {
        // Line-end bytes stand for themselves in every encoding read here.
        const char *data = chunk.data;
        if (end > from) {
            FLineEnds += CountLineEnds(data + from, end - from, FLastUnit == u'\r');
            FLastUnit = static_cast<unsigned char>(data[end - 1]);
        }
        if (FEncoding == TEncoding::Guessed)
            CheckUtf8(QByteArrayView(data + from, end - from), false);
    } else {
        for (qsizetype at = from; at < end; at += 2) {
            const char16_t unit = UnitAt(chunk, at);
            if (unit == u'\r' || (unit == u'\n' && FLastUnit != u'\r'))
                ++FLineEnds;
            FLastUnit = unit;
        }
    }
    FHasText = FHasText || end > from;
    chunk.scanned = end;
    if (end < to) {
        // The text ends at the NUL; nothing after it is kept.
        FEnded = true;
        chunk.size = end;
    }
}

void TFileText::CheckUtf8(QByteArrayView bytes, bool final)
{
    if (!FValidUtf8)
        return;
    if (!FUtf8Tail.isEmpty()) {
        // Complete the sequence cut off before with these bytes.
        const qsizetype need = SequenceLength(static_cast<unsigned char>(FUtf8Tail[0]));
        const qsizetype take = qMin(need - FUtf8Tail.size(), bytes.size());
        FUtf8Tail.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (FUtf8Tail.size() < need && !final)
            return;
        if (!QByteArrayView(FUtf8Tail).isValidUtf8()) {
            FValidUtf8 = false;
            return;
        }
        FUtf8Tail.clear();
    }
    const qsizetype cut = final ? bytes.size() : CutSequenceStart(bytes);
    if (!bytes.first(cut).isValidUtf8()) {
        FValidUtf8 = false;
        return;
    }
    FUtf8Tail = bytes.sliced(cut).toByteArray();
}

void TFileText::Finish()
{
    if (FFinished)
        return;
    FFinished = true;
    Scan(true);
    if (FEncoding == TEncoding::Undecided)
        return; // no bytes at all
    TChunk &last = FChunks.back();
    if (!FEnded && FUnit == 2 && last.scanned < last.size) {
        // An odd last byte is no character: most often a single byte added
        // to the file by a tool that knows nothing of UTF-16 (an "echo >>").
        // Read as a character it would join the last field and change its
        // reading ("F" and a U+FFFD is no Fahrenheit unit), so it is left out.
        last.size = last.scanned;
    }
    if (FEncoding == TEncoding::Guessed) {
        CheckUtf8(QByteArrayView(), true);
        FEncoding = FValidUtf8 ? TEncoding::Utf8 : TEncoding::Legacy;
    }
}

qsizetype TFileText::LineCount() const
{
    return FLineEnds + (FHasText && !IsLineEnd(FLastUnit) ? 1 : 0);
}

qsizetype TFileText::PastLineEnd(const TChunk &chunk, qsizetype at, bool lastChunk) const
{
    if (UnitAt(chunk, at) == u'\n')
        return at + FUnit;
    // A CR takes an LF right after it along.
    if (at + FUnit < chunk.size)
        return at + FUnit + (UnitAt(chunk, at + FUnit) == u'\n' ? FUnit : 0);
    return lastChunk ? at + FUnit : -1;
}

qsizetype TFileText::LastLineEnd(const TChunk &chunk, qsizetype from, qsizetype to, bool lastChunk) const
{
    for (qsizetype at = to - FUnit; at >= from; at -= FUnit) {
        if (IsLineEnd(UnitAt(chunk, at))) {
            const qsizetype end = PastLineEnd(chunk, at, lastChunk);
            if (end >= 0)
                return end;
        }
    }
    return -1;
}

qsizetype TFileText::FirstLineEnd(const TChunk &chunk, qsizetype from, bool lastChunk) const
{
    for (qsizetype at = from; at < chunk.size; at += FUnit) {
        if (IsLineEnd(UnitAt(chunk, at)))
            return PastLineEnd(chunk, at, lastChunk);
    }
    return -1;
}

void TFileText::Decode(QByteArrayView bytes, QString &text) const
{
    // Into the text's own room where it can: one buffer serves every run.
    switch (FEncoding) {
    case TEncoding::Utf16LE:
    case TEncoding::Utf16BE: {
        text.resize(bytes.size() / 2);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = FEncoding == TEncoding::Utf16BE ? qFromBigEndian<char16_t>(bytes.data() + 2 * i)
                                                     : qFromLittleEndian<char16_t>(bytes.data() + 2 * i);
        return;
    }
    case TEncoding::Legacy:
        text = LegacyCodePage::Decode(QByteArray::fromRawData(bytes.data(), bytes.size()), FLegacyCodePage);
        return;
    default: {
        // A U+FEFF at the start of a run is text like anywhere else.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        text.resize(utf8.requiredSpace(bytes.size()));
        const QChar *end = utf8.appendToBuffer(text.data(), bytes);
        text.truncate(end - text.constData());
        return;
    }
    }
}

bool TFileText::Next(QString &text)
{
    while (!FChunks.empty()) {
        const TChunk &chunk = FChunks.front();
        const bool lastChunk = FChunks.size() == 1;
        if (FPosition >= chunk.size) {
            DropFront();
            continue;
        }
        if (!FCarry.isEmpty()) {
            // First the line begun in an earlier chunk.
            const qsizetype end = FirstLineEnd(chunk, FPosition, lastChunk);
            if (end < 0) {
                FCarry.append(chunk.data + FPosition, chunk.size - FPosition);
                DropFront();
                continue;
            }
            FCarry.append(chunk.data + FPosition, end - FPosition);
            FPosition = end;
            Decode(FCarry, text);
            FCarry.clear();
            return true;
        }
        const qsizetype limit = qMin(FPosition + kRunBytes, chunk.size);
        qsizetype end = LastLineEnd(chunk, FPosition, limit, lastChunk);
        if (end < 0 && limit < chunk.size)
            end = FirstLineEnd(chunk, limit, lastChunk);
        if (end < 0) {
            // No line ends in the rest of this chunk.
            if (lastChunk) {
                end = chunk.size;
            } else {
                FCarry.append(chunk.data + FPosition, chunk.size - FPosition);
                DropFront();
                continue;
            }
        }
        Decode(QByteArrayView(chunk.data + FPosition, end - FPosition), text);
        FPosition = end;
        return true;
    }
    if (FCarry.isEmpty())
        return false;
    Decode(FCarry, text);
    FCarry.clear();
    return true;
}

QString DecodeText(const QByteArray &bytes)
{
    return DecodeText(bytes, LegacyCodePage::Name());
}

QString DecodeText(const QByteArray &bytes, const QByteArray &legacyCodePage)
{
    TFileText file(legacyCodePage);
    file.Add(bytes);
    file.Finish();
    QString text;
    QString run;
    while (file.Next(run))
        text += run;
    return text;
}

} // namespace uAneFile
