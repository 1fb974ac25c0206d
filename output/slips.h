// Where the bet-slip window takes its slips from: an AD243 file (one 123-byte
// record a slip after the header) or a text file of bets (one value a bet, eight
// values a slip). A text file is counted once when it opens, keeping where each
// slip starts, so that any slip is read without going through the file again.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

#include "base/outcome.h"
#include "base/progress.h"

namespace mv {

constexpr int kSlipBets = 8;
constexpr int kBetSigns = 14;
constexpr int kSlipTextLength = kSlipBets * kBetSigns;  // 112

// One slip as read: its eight bets of 14 signs, bet 1 first, padded with blanks
// when it holds fewer; and its 15th sign ("1" when the source leaves it empty).
struct SlipText {
    QByteArray bets;
    char sign15 = '1';
};

// What reading a slip gave: the slip, no slip since the file holds no such one,
// or why it could not be read. The failure's reason is the whole sentence the
// window shows: Read (the file could not be opened or read), Damaged (`column`
// the slip whose record or bets are not whole, 0 for an AD243 header), or
// Refused (the file changed since it was opened).
struct SlipRead {
    bool beyond = false;
    Failure failure;
    bool ok() const { return !beyond && !failure; }
};

class SlipSource {
  public:
    enum Kind { Ad243 = 1, TextFile = 2 };

    // Counts the bets and slips of the file at `path`; false, with failure(),
    // when it cannot be read (Read) or, for an AD243 file, is not one (Damaged).
    bool open(const QString& path, Kind kind, const Progress& progress = {});
    // The same over bytes held in memory.
    bool openBytes(const QByteArray& bytes, Kind kind, const Progress& progress = {});
    // Why the last opening failed; its reason is the sentence the window shows.
    const Failure& failure() const { return failure_; }

    Kind kind() const { return kind_; }
    // The counts found when opening: an AD243 file's from its length (8 bets a
    // slip), a text file's from its values (a last slip of fewer than 8 bets).
    qint64 bets() const { return bets_; }
    qint64 slips() const { return slips_; }

    // Reads slip `slip` (from 1). An AD243 file also gives the bet and slip
    // counts of its header.
    SlipRead read(qint64 slip, SlipText* out);
    qint64 headerBets() const { return headerBets_; }
    qint64 headerSlips() const { return headerSlips_; }

  private:
    bool openDevice(QIODevice& device, const Progress& progress);
    bool countValues(QIODevice& device, const Progress& progress);
    SlipRead readAd243(QIODevice& device, qint64 slip, SlipText* out);
    SlipRead readText(QIODevice& device, qint64 slip, SlipText* out) const;
    std::unique_ptr<QIODevice> device(Failure* failure) const;

    Kind kind_ = Ad243;
    QString path_;
    QByteArray bytes_;  // when reading from memory
    qint64 size_ = 0;
    QDateTime modified_;
    Failure failure_;
    qint64 bets_ = 0, slips_ = 0;
    qint64 headerBets_ = 0, headerSlips_ = 0;
    // Where each slip of a text file starts: the offset of its first value,
    // times two, plus one when a comma stands just before it.
    QVector<quint64> starts_;
};

// The values of a text of bets as the slip window counts them: a value ends at
// a comma or a line end, quotes around one are dropped, an empty line has none.
qint64 countSlipValues(const QByteArray& bytes);

}  // namespace mv
