#include "uAneFile.h"

#include "LegacyCodePage.h"
#include "uCommon.h"
#include "uPublic.h"

#include <QStringDecoder>

namespace {

constexpr qsizetype kPieceBytes = 1 << 20;

void AppendUtf8(QByteArray &out, QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            out += text.toUtf8();
            return;
        }
    }
    // Mostly ASCII: copied as it is.
    const qsizetype start = out.size();
    out.resize(start + text.size());
    char *target = out.data() + start;
    for (const QChar c : text)
        *target++ = static_cast<char>(c.unicode());
}

} // namespace

namespace uAneFile {

TTextDecoder::TTextDecoder(const QByteArray &bytes) : FBytes(bytes)
{
    const QByteArrayView view(bytes);
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    if (view.startsWith("\xEF\xBB\xBF")) {
        FPosition = 3;
    } else if (view.startsWith("\xFF\xFE")) {
        FPosition = 2;
        encoding = QStringDecoder::Utf16LE;
    } else if (view.startsWith("\xFE\xFF")) {
        FPosition = 2;
        encoding = QStringDecoder::Utf16BE;
    } else {
        FGuessed = true;
    }
    FUtf8 = encoding == QStringDecoder::Utf8;
    // UTF-8 pieces end on whole characters and are decoded on their own, so
    // that a sequence cut off at the end of the file counts as an error.
    FDecoder =
            QStringDecoder(encoding, FUtf8 ? QStringDecoder::Flag::Stateless : QStringDecoder::Flag::Default);
    FText.reserve(bytes.size() - FPosition);
}

qsizetype TTextDecoder::PieceEnd() const
{
    const qsizetype size = FBytes.size();
    const qsizetype end = qMin(FPosition + kPieceBytes, size);
    if (end >= size)
        return size;
    if (FLegacy) {
        // No byte of a multi-byte character of these code pages is a line
        // feed, so pieces end after one.
        const qsizetype feed = QByteArrayView(FBytes).sliced(FPosition, end - FPosition).lastIndexOf('\n');
        if (feed >= 0)
            return FPosition + feed + 1;
        const qsizetype next = FBytes.indexOf('\n', end);
        return next < 0 ? size : next + 1;
    }
    if (FUtf8) {
        qsizetype cut = end;
        while (cut > FPosition && (static_cast<uchar>(FBytes[cut]) & 0xC0) == 0x80)
            --cut;
        if (cut > FPosition)
            return cut;
    }
    return end;
}

bool TTextDecoder::Step()
{
    if (FDone)
        return false;
    const qsizetype end = PieceEnd();
    const QByteArrayView piece = QByteArrayView(FBytes).sliced(FPosition, end - FPosition);
    const qsizetype before = FText.size();
    if (FLegacy) {
        FText += LegacyCodePage::Decode(piece.toByteArray());
    } else {
        FText += FDecoder.decode(piece);
        if (FGuessed && FDecoder.hasError()) {
            // Not UTF-8 after all: read again from the start in the legacy
            // code page.
            FLegacy = true;
            FText.clear();
            FPosition = 0;
            return true;
        }
    }
    FPosition = end;
    const qsizetype nul = FText.indexOf(QChar(u'\0'), before);
    if (nul >= 0)
        FText.truncate(nul);
    FDone = nul >= 0 || FPosition >= FBytes.size();
    return !FDone;
}

QString DecodeText(const QByteArray &bytes)
{
    TTextDecoder decoder(bytes);
    while (decoder.Step()) { }
    return decoder.TakeText();
}

qsizetype CountLineEnds(QStringView text, qsizetype from, qsizetype to)
{
    qsizetype ends = 0;
    const QChar *data = text.data();
    for (qsizetype i = from; i < to; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\r' || (c == u'\n' && (i == 0 || data[i - 1] != u'\r')))
            ++ends;
    }
    return ends;
}

qsizetype LineCount(QStringView text, qsizetype lineEnds)
{
    if (text.isEmpty())
        return 0;
    const QChar last = text.back();
    return lineEnds + (last == u'\r' || last == u'\n' ? 0 : 1);
}

namespace {

// Past the line end at `position` (CR LF, CR or LF), if there is one.
qsizetype SkipLineEnd(const QChar *data, qsizetype size, qsizetype position)
{
    if (position < size && data[position] == u'\r') {
        ++position;
        if (position < size && data[position] == u'\n')
            ++position;
    } else if (position < size && data[position] == u'\n') {
        ++position;
    }
    return position;
}

qsizetype LineEnd(const QChar *data, qsizetype size, qsizetype position)
{
    while (position < size && data[position] != u'\r' && data[position] != u'\n')
        ++position;
    return position;
}

} // namespace

bool TLineReader::Next(QStringView &line)
{
    if (FPosition >= FText.size())
        return false;
    const qsizetype end = LineEnd(FText.data(), FText.size(), FPosition);
    line = FText.mid(FPosition, end - FPosition);
    FPosition = SkipLineEnd(FText.data(), FText.size(), end);
    return true;
}

bool SplitLine(QStringView line, TAneFields &fields)
{
    const QStringView s = uCommon::TrimControls(line);
    const qsizetype firstComma = s.indexOf(u',');
    if (firstComma < 0)
        return false;
    qsizetype start = 0;
    for (int k = 0; k < FieldCount; ++k) {
        if (start > s.size()) {
            fields[static_cast<std::size_t>(k)] = QStringView();
            continue;
        }
        qsizetype comma = k == 0 ? firstComma : s.indexOf(u',', start);
        if (comma < 0)
            comma = s.size();
        fields[static_cast<std::size_t>(k)] = uCommon::TrimControls(s.mid(start, comma - start));
        start = comma + 1;
    }
    return true;
}

double ReadMeaValue(QStringView field)
{
    long double value = 0;
    if (!uPublic::TryStrToFloat(TPublicHelper::ConvertNumberLocal(field.toString()), value))
        return 0;
    return static_cast<double>(value);
}

QStringView ReadTempUnit(QStringView field)
{
    if (field == u"F" || field == u"f" || field == u"\u2109" || field == u"\u00B0F")
        return u"\u00B0F";
    return u"\u00B0C";
}

void AppendLine(QByteArray &out, const TAneFields &fields)
{
    for (int k = 0; k < FieldCount; ++k) {
        if (k > 0)
            out += ',';
        AppendUtf8(out, fields[static_cast<std::size_t>(k)]);
    }
    out += "\r\n";
}

QString MeaValueText(double value)
{
    return TPublicHelper::ConvertNumberStandard(static_cast<long double>(value));
}

} // namespace uAneFile
