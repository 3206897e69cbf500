#include "uAneFile.h"

#include "uPublic.h"

#include <QStringDecoder>

namespace {

QStringView Trimmed(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

QString DecodeWith(QStringDecoder::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QString DecodeLegacy(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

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

QString DecodeText(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    QString text;
    if (view.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(view.sliced(3));
    } else if (view.startsWith("\xFF\xFE")) {
        text = DecodeWith(QStringDecoder::Utf16LE, view.sliced(2));
    } else if (view.startsWith("\xFE\xFF")) {
        text = DecodeWith(QStringDecoder::Utf16BE, view.sliced(2));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(view);
        if (utf8.hasError())
            text = DecodeLegacy(bytes);
    }
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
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

qsizetype TLineReader::LineCount() const
{
    qsizetype lines = 0;
    for (qsizetype position = 0; position < FText.size(); ++lines)
        position = SkipLineEnd(FText.data(), FText.size(), LineEnd(FText.data(), FText.size(), position));
    return lines;
}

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
    const QStringView s = Trimmed(line);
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
        fields[static_cast<std::size_t>(k)] = Trimmed(s.mid(start, comma - start));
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
