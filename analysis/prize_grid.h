// The prize code file as the prize viewer shows it: one display code per
// scrutinised column, kept as one byte each, laid out in numbered rows of 121
// between a header line and a legend; its filters, search, jumps and the text
// of copied lines.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "base/outcome.h"

namespace mv {

inline constexpr int kPrizeRowCodes = 121;
// A copy buffer never grows past this many characters.
inline constexpr qint64 kCopyBufferLimit = 16'000'000;

// The codes of a prize code file, read whole or refused.
struct PrizeCodes {
    QString header;      // the first field: "FP", the end of the development's path and its count
    QByteArray display;  // one display code per column, in file order
};

// Reads a prize code file piece by piece, so that a large one is never held
// twice. The file is refused when its header does not start with "FP" or does
// not end in its count, when a field holds more than one character, or when the
// codes do not number the count.
class PrizeCodeReader {
  public:
    // Room at once for the codes of a file of `bytes` bytes, which feeding
    // would otherwise grow to step by step.
    void expect(qint64 bytes);
    void feed(const char* data, qsizetype size);
    void feed(const QByteArray& bytes) { feed(bytes.constData(), bytes.size()); }
    // Ends the reading; Damaged, with the reason, when the file is refused
    // (`column` is the code that holds more than one character, when that is why).
    Failure finish(PrizeCodes* out);

  private:
    void endField();
    bool inHeader_ = true;
    QByteArray header_;
    int fieldLength_ = 0;  // characters of the open field so far (counted up to 2)
    char fieldFirst_ = 0;  // its first character
    QByteArray display_;   // the codes so far: `used_` bytes, room behind them
    qsizetype used_ = 0;
    bool tooLong_ = false;
    qint64 tooLongAt_ = 0;  // the field (from 1) that held more than one character
};

// The display code of a code of the file: the two lowest prizes in lower case,
// 9 hits as no prize, anything else as it is; an empty field shows a blank.
char displayCode(char code);
// `out` changes only when the file is read whole.
Failure readPrizeCodeBytes(const QByteArray& bytes, PrizeCodes* out);
// The file at `path`, read in large blocks; Read when it cannot be (the reason
// names the file: "No existe el archivo …" or "No se puede leer el archivo …").
Failure readPrizeCodeFile(const QString& path, PrizeCodes* out);

// The lines of the viewer's list: the prize grid of the codes, or the lines
// that a paste put there.
class PrizeList {
  public:
    // The grid of `codes`; `signs` the result signs of matches 1 to 14 as the
    // header shows them (each followed by a blank).
    void setGrid(const PrizeCodes& codes, const QString& signs);
    // Pasted lines: every line counts as a row.
    void setLines(const QStringList& lines);
    void clear();

    bool isGrid() const { return grid_; }
    qint64 lineCount() const;
    QString line(qint64 i) const;
    // The last row that search and copy go over: a grid's header and legend
    // are left out, pasted lines are all rows.
    qint64 lastRow() const { return grid_ ? rows() : lineCount() - 1; }
    // Complete rows of 121 codes (the load's `nfilas`), and all rows.
    qint64 completeRows() const { return grid_ ? qint64(display_.size()) / kPrizeRowCodes : 0; }
    qint64 rows() const { return grid_ ? completeRows() + 1 : 0; }

    // Blanks every code among `letters` (compared exactly) in the rows.
    void blank(const QByteArray& letters);
    // The rows that hold `text` anywhere (row number included), in order; an
    // empty text finds every row.
    std::vector<qint64> search(const QString& text) const;

  private:
    // Row r (1..rows) as the bytes of its line, into `out`; its length (127
    // while the row numbers have six digits).
    int rowBytes(qint64 r, char* out) const;
    bool grid_ = false;
    QByteArray display_;
    QString headerLine_;
    QStringList lines_;
};

// The text of each jump: the line count's quarter, half and three quarters,
// each a blank and the number, as the rows are numbered.
enum class Jump { Quarter, Half, ThreeQuarters };
QString jumpText(qint64 lineCount, Jump jump);

// The viewer's copy buffer: the blocks copied so far, in order, each its
// lines followed by CR LF.
class CopyBuffer {
  public:
    // Adds a block; false, adding nothing, when it would take the buffer past
    // kCopyBufferLimit characters.
    bool add(const QStringList& lines);
    void clear();
    bool isEmpty() const { return blocks_.isEmpty(); }
    qint64 size() const { return size_; }
    QString text() const;
    // The lines a paste shows: each block's lines as copied, then an empty line.
    QStringList pasteLines() const;

  private:
    QList<QStringList> blocks_;
    qint64 size_ = 0;
};

}  // namespace mv
