#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <array>

// The "ane" reading file: one reading per line, eight fields joined by commas
// without quoting (date, time, measured value, unit, mode, area, temperature,
// temperature unit), every line ending in CR LF, written as UTF-8 without a
// signature, the measured value with '.' whatever the locale. Reading honours
// a UTF-8 or UTF-16 signature, takes other valid UTF-8 as such and anything
// else in the locale's legacy code page; CR LF, CR and LF each end a line and
// a NUL character ends the text. Nothing here needs a window.
namespace uAneFile {

constexpr int FieldCount = 8;
enum TAneField : int { afDate, afTime, afMeaValue, afUnit, afMode, afArea, afTemperature, afTempUnit };

// The fields of one line, each trimmed of blanks and control characters.
using TAneFields = std::array<QStringView, FieldCount>;

// The text of a file's bytes.
QString DecodeText(const QByteArray &bytes);

// Decodes a file's bytes a piece at a time, so that the caller can let
// events run in between.
class TTextDecoder
{
public:
    explicit TTextDecoder(const QByteArray &bytes);
    // Decodes the next piece; false once the whole text is there.
    bool Step();
    QString TakeText() { return std::move(FText); }

private:
    qsizetype PieceEnd() const;

    const QByteArray &FBytes;
    qsizetype FPosition = 0;
    QStringDecoder FDecoder;
    bool FUtf8 = false; // pieces end on whole characters
    bool FGuessed = false; // no signature: legacy code page unless valid UTF-8
    bool FLegacy = false; // decoding from the legacy code page
    bool FDone = false;
    QString FText;
};

// Line ends (CR LF, CR or LF) that finish in text[from .. to).
qsizetype CountLineEnds(QStringView text, qsizetype from, qsizetype to);
// Lines of a text that holds that many line ends: a line end at the very end
// starts no new line.
qsizetype LineCount(QStringView text, qsizetype lineEnds);

// The lines of a decoded text, one after the other, as views into it.
class TLineReader
{
public:
    explicit TLineReader(QStringView text) : FText(text) { }
    // The next line, false past the last one.
    bool Next(QStringView &line);

private:
    QStringView FText;
    qsizetype FPosition = 0;
};

// A line's fields; false for a line to skip (blank, or without a comma).
// Field k is the text between comma k and comma k + 1; a field beyond the
// last comma is empty, and items after the eighth are ignored.
bool SplitLine(QStringView line, TAneFields &fields);
// The measured value of its field, read in the standard form; 0 for a field
// that is no number.
double ReadMeaValue(QStringView field);
// "°F" for "F", "f", "℉" or "°F"; "°C" for anything else.
QStringView ReadTempUnit(QStringView field);

// Appends one line (with its CR LF) in the file's encoding.
void AppendLine(QByteArray &out, const TAneFields &fields);
// The measured value as the file holds it.
QString MeaValueText(double value);

} // namespace uAneFile
