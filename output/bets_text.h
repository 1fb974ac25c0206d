// The text file of bets: one bet of 15 signs per line, plain or between double
// quotes, every line ended by CR LF. Written from a development file, read back
// into one, and counted.
#pragma once

#include <QIODevice>
#include <QString>
#include <functional>

#include "base/outcome.h"
#include "base/progress.h"

namespace mv {

inline const QString kBetsTextFileName = QStringLiteral("morvalen.TXT");

struct BetsExport {
    qint64 bets = 0;  // the lines written
    // Read: the development; Damaged: `column` is its first holding a byte that
    // is not a sign code; Write or Put: the text file.
    Failure failure;
};
// Writes every column of the development at `development` as a line of
// `target`, which is replaced only when the whole file is written. It is not
// synced to the disk: it is made again from the development at will.
BetsExport exportBetsText(const QString& development, const QString& target, bool quoted,
                          const Progress& progress = {});

// What reading a text file of bets found.
struct BetsTextRead {
    qint64 records = 0;
    qint64 shortRecords = 0;  // records of fewer than 15 sign codes
    qint64 firstShortLine = 0;
    QString firstShortText;
    bool anyCode = false;  // some record holds a sign code
    Failure failure;       // Read, or Refused for a file that is not text
};
// Reads the items of a text file of bets, an item ending at a comma or a line
// end (CR LF, LF or CR alone), one between double quotes taken without them; each item gives the
// record of its first 15 characters: a "1", "X" or "2" (either case) at position k gives the code
// of that sign for match k, the codes follow each other and blanks fill the rest. An empty line
// gives nothing. A file holding a NUL byte is not text: refused. `onRecords` gets the 15-byte
// records in order, many at a time; false from it stops the reading (and gives false). The records
// handed over stay as they are until the next call of `onRecords` has returned.
bool readBetsText(QIODevice& in,
                  const std::function<bool(const char* records, qint64 count)>& onRecords,
                  BetsTextRead* read);

struct BetsImport {
    BetsTextRead read;
    // Read: the text file; Refused: it is not text or holds no sign; Write or
    // Put: the development.
    Failure failure;
};
// Writes the records of the text file `source` as the development `target`:
// 14 zero bytes, then one record per item. The old target stays whole unless
// the new one is complete; a file without a single sign is refused.
BetsImport importBetsText(const QString& source, const QString& target,
                          const Progress& progress = {});

// The lines of a text file (ended by CR LF, LF or CR alone; a last line
// without its end counts).
struct BetLineCount {
    qint64 lines = 0;
    Failure failure;  // Read, or Refused for a file that is not text (no lines then)
};
BetLineCount countBetLines(QIODevice& in);
BetLineCount countBetLines(const QString& path);

}  // namespace mv
