#pragma once

#include "FloatText.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>

// The "ane" reading file: one reading per line, eight fields joined by commas
// without quoting (date, time, measured value, unit, mode, area, temperature,
// temperature unit), every line ending in CR LF, written as UTF-8 without a
// signature, the measured value with '.' whatever the locale. The file's
// bytes become its text in uAneFileText. Nothing here needs a window.
namespace uAneFile {

constexpr int FieldCount = 8;
enum TAneField : int { afDate, afTime, afMeaValue, afUnit, afMode, afArea, afTemperature, afTempUnit };

// The fields of one line, each trimmed of blanks and control characters.
using TAneFields = std::array<QStringView, FieldCount>;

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
    qsizetype FNextLf = -1;
};

// A line's fields; false for a line to skip (blank, or without a comma).
// Field k is the text between comma k and comma k + 1; a field beyond the
// last comma is empty, and items after the eighth are ignored.
bool SplitLine(QStringView line, TAneFields &fields);
// The measured value of its field, read in the standard form; 0 for a field
// that is no number or lies beyond the range of a double.
double ReadMeaValue(QStringView field);
// "°F" for "F", "f", "℉" or "°F"; "°C" for anything else.
QStringView ReadTempUnit(QStringView field);

// Appends one line (with its CR LF) in the file's encoding. A comma inside a
// field would shift the fields after it when the line is read, so none is
// written: a decimal comma between digits becomes '.', any other a ';'.
void AppendLine(QByteArray &out, const TAneFields &fields);
// The measured value as the file holds it.
QString MeaValueText(double value);

// MeaValueText of one value after the other, without a QString each: under
// separators that leave the standard text as it is (all but odd settings),
// the text is made straight from the number.
class TMeaValueTexts
{
public:
    TMeaValueTexts();
    // Valid until the next call.
    QStringView Text(double value);

private:
    bool FDirect;
    char16_t FChars[FloatText::GeneralMaxChars];
    QString FText;
};

} // namespace uAneFile
