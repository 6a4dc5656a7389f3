#pragma once

// Plain text files: Windows-1251 bytes with no header and no conversion. On reading, each
// CR LF, lone CR and lone LF ends a line, and the text ends at the first zero byte. On writing,
// lines are separated by CR LF, with a CR LF after the last one only when the text ended with
// a line break.

#include "common/TextMeasure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

struct TextContent {
    QList<QByteArray> lines;
    bool endsWithBreak = false; // the text is not empty and its last character is a line break
    bool operator==(const TextContent&) const = default;
};

// The most bytes that can come before a file's first zero byte while its text stays that
// small: every character but the last one from a CR LF pair (a text of empty lines). A regular
// file longer than this is refused before it is read.
inline constexpr int64_t kMaxTextBytes = 2 * (kMaxTextChars - 1);
// "Текст слишком большой: ..." with the limit.
QString textTooLargeMessage();
// "Не удается создать файл ..." with the name as shown and the reason.
QString cannotCreateFileMessage(const QString& shownName, const QString& reason);

// The first CR or LF in [p, end), or end.
const char* findLineBreak(const char* p, const char* end);

// Copies whole lines, each ended by its CR LF, CR or LF, into `out` (room for n bytes) with
// each line break made one CR. Returns the bytes written; *lines gets the lines.
qsizetype copyLinesEndingInCr(const char* data, qsizetype n, char* out, int64_t* lines);

// What wholeLines() took in: its lines and their characters, line breaks left out.
struct LineRun {
    int64_t lines = 0;
    int64_t chars = 0;
};

// What a LineSplitter hands its lines to, a piece at a time.
class LineSink {
public:
    virtual ~LineSink() = default;
    virtual void chars(const char* data, qsizetype n) = 0; // more of the current line
    virtual void lineEnd() = 0;                            // the current line is complete
    virtual bool stopped() const { return false; }         // nothing more is wanted
    // Lines as they came, each ended by its CR LF, CR or LF, with no zero byte; the first one
    // goes on with the current line. Here they go through chars() and lineEnd() one by one; a
    // sink that can take many lines at once does better.
    virtual LineRun wholeLines(const char* data, qsizetype n);
};

// Splits a text that arrives in blocks into lines, as the whole text would be split: CR LF,
// a lone CR and a lone LF each end a line (also across the end of a block), and the first
// zero byte ends the text.
class LineSplitter {
public:
    explicit LineSplitter(LineSink& sink) : sink_(sink) {}
    // False once the zero byte has been seen; nothing after it is looked at.
    bool feed(const char* data, qsizetype n);
    // Ends the last line if no line break did. True when the text ended with a line break.
    bool finish();
    // 1 plus each line's length + 1 over what has come so far (0 for nothing).
    int64_t totalChars() const { return recordChars(lines_ + (open_ ? 1 : 0), chars_); }
    LineSink& sink() { return sink_; }

private:
    LineSink& sink_;
    bool ended_ = false;   // the zero byte was seen
    bool afterCr_ = false; // the last block ended with a CR, whose LF may come next
    bool open_ = false;    // the current line has characters and no line break yet
    int64_t chars_ = 0;
    int64_t lines_ = 0; // lines ended by a line break
};

enum class TextRead { Ok, Failed, TooLarge };
// Reads an open descriptor in blocks into `splitter` up to the text's first zero byte, the end
// of the input or the sink's stop, whichever comes first. TooLarge as soon as the bytes come to
// more than `maxChars` characters, and before anything is read for a regular file of more than
// `maxBytes`; an endless input therefore ends too. Failed with the system's text in *reason.
// The caller calls finish().
TextRead readTextBlocks(int fd, LineSplitter& splitter, QString* reason,
                        int64_t maxBytes = kMaxTextBytes, int64_t maxChars = kMaxTextChars);

TextContent parseText(const QByteArray& bytes);
QByteArray formatText(const TextContent& text);

// Each returns false with a description of the failure in *error. Saving goes through
// SafeFile (common/SafeWrite.h): a failed save leaves the old file as it was. Loading reads in
// blocks straight into the lines, refuses a text larger than kMaxTextChars and never waits for
// a FIFO to be opened by a writer.
bool loadTextFile(const QString& path, TextContent* text, QString* error);
// The two halves of loadTextFile, for a reader that takes the lines as they come: the file
// opened for reading (-1 with the failure worded in *error, also for a regular file larger
// than any text, refused unread), then read into `splitter` up to its text's end (false with
// the failure worded in *error). The caller closes the file and calls finish().
int openTextFile(const QString& path, QString* error);
bool readTextFile(int fd, const QString& path, LineSplitter& splitter, QString* error);
bool saveTextFile(const QString& path, const TextContent& text, QString* error);
