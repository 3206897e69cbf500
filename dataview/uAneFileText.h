#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <deque>

// Reading an "ane" file's bytes into its text: a UTF-8 or UTF-16 signature
// is honoured, other valid UTF-8 is taken as such and anything else is read
// in the locale's legacy code page (LegacyCodePage), or in the one given;
// CR LF, CR and LF each end a line and a NUL character ends the text.
namespace uAneFile {

// A file's bytes, taken in as they are read, and its text handed out again a
// run of whole lines at a time. The bytes go back to the system a few MiB at
// a time as their text is handed out, so that reading a file never holds its
// bytes and its whole text at once, and the bytes left shrink as the table
// grows. The bytes are looked at as they arrive: the signature
// chooses the encoding, a NUL ends the text (nothing after it is kept), line
// ends are counted, and a file without a signature is checked for UTF-8.
class TFileText
{
public:
    // A file of the user's locale, whose legacy code page is read once here.
    TFileText();
    // A file of another locale, `legacyCodePage` being its iconv name.
    explicit TFileText(const QByteArray &legacyCodePage);
    ~TFileText();
    TFileText(const TFileText &) = delete;
    TFileText &operator=(const TFileText &) = delete;

    // Takes in the bytes that follow those before; false once the text has
    // ended, when no more bytes are needed.
    bool Add(QByteArrayView bytes);
    // Reads the device through to its end or to the end of the text; false
    // with the reason when reading fails.
    bool Read(QIODevice &device, QString &reason);
    // After the last bytes: settles what only the whole file tells (UTF-8 or
    // the legacy code page; the odd last byte of a UTF-16 file is left out,
    // as it is no character and would change the last field's reading).
    void Finish();

    // Lines of the text: a line end at the very end starts no new line.
    qsizetype LineCount() const;
    // The text of the next run of whole lines, the last perhaps without its
    // line end; false once the whole text has been handed out.
    bool Next(QString &text);

private:
    enum class TEncoding { Undecided, Utf8, Utf16LE, Utf16BE, Guessed, Legacy };
    // Bytes in memory of their own, handed back to the system when dropped.
    struct TChunk
    {
        char *data = nullptr;
        qsizetype capacity = 0;
        qsizetype size = 0;
        qsizetype scanned = 0; // looked at for NULs, line ends and UTF-8
    };

    TChunk &Room(qsizetype wanted);
    void Decide(bool final);
    void Scan(bool final);
    void ScanUnits(TChunk &chunk, qsizetype to);
    void CheckUtf8(QByteArrayView bytes, bool final);
    char16_t UnitAt(const TChunk &chunk, qsizetype at) const;
    // Past the line end that begins at `at`; -1 for a CR at the very end of
    // a chunk that others follow, whose LF may still come.
    qsizetype PastLineEnd(const TChunk &chunk, qsizetype at, bool lastChunk) const;
    // Past the last line end in [from, to) or the first from `from` on; -1
    // when there is none.
    qsizetype LastLineEnd(const TChunk &chunk, qsizetype from, qsizetype to, bool lastChunk) const;
    qsizetype FirstLineEnd(const TChunk &chunk, qsizetype from, bool lastChunk) const;
    void Decode(QByteArrayView bytes, QString &text) const;
    void DropFront();

    QByteArray FLegacyCodePage;
    std::deque<TChunk> FChunks;
    TEncoding FEncoding = TEncoding::Undecided;
    qsizetype FUnit = 1; // bytes per code unit
    bool FEnded = false; // a NUL ended the text
    bool FFinished = false;
    bool FValidUtf8 = true;
    QByteArray FUtf8Tail; // a sequence cut off at the end of the bytes so far
    qsizetype FLineEnds = 0;
    char16_t FLastUnit = 0; // the last code unit of the text so far
    bool FHasText = false;
    qsizetype FPosition = 0; // in the front chunk, of what is not handed out yet
    QByteArray FCarry; // the start of a line whose end is in a later chunk
};

// The text of a file's bytes, of the user's locale or of the legacy code
// page given.
QString DecodeText(const QByteArray &bytes);
QString DecodeText(const QByteArray &bytes, const QByteArray &legacyCodePage);

} // namespace uAneFile
