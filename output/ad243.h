// The official bet file the betting agency validates: a 123-byte header, then
// one 123-byte record per slip of eight bets that share the 15th sign. Its
// reader (one for every use), its generator from a development file and its
// scrutiny against a result column.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "base/journal.h"
#include "base/outcome.h"
#include "base/progress.h"

namespace mv {

inline const QString kAd243FileName = QStringLiteral("ad243");
inline const QString kOrderedFileName = QStringLiteral("ordenado.qub");
constexpr int kAd243Record = 123;
constexpr int kBetsPerSlip = 8;
// The most bets the six digits of the header can count.
constexpr qint64 kMaxAd243Bets = 999999;
// The fewest bets worth a file: six slips.
constexpr qint64 kMinAd243Bets = 48;

// The header the typed fields are laid over.
inline const QByteArray kAd243Template = QByteArrayLiteral("C012430004049989892600007400100009100");

// The four texts the user types for a new file.
struct Ad243Fields {
    QString jornada, fecha, delegacion, receptor;
};
enum class FieldsCheck { Ok, Missing, Incorrect };
// All four are required; digits only, jornada 1 or 2, fecha 6, delegación 2, receptor 5.
FieldsCheck checkFields(const Ad243Fields& f);
// The check digits of the seven characters of delegación and receptor: the sum of
// k·d(k) mod 11, a digit its value and anything else 0, in two digits.
QByteArray ad243Crc(const QByteArray& delegacionReceptor);
// The header of a file of `bets` bets in `slips` slips; the fields must have
// passed checkFields (a one-digit jornada gets its leading "0").
QByteArray ad243Header(const Ad243Fields& f, qint64 bets, qint64 slips);

// Reads and checks an AD243 file: the header and the length when it opens, each
// slip record as it is read. An empty file counts as no file.
class Ad243Reader {
  public:
    // True when the file holds a valid header and whole records. False when it
    // is missing or empty (missing(), with no failure), or cannot be read or is
    // damaged (failure()).
    bool open(const QString& path);
    // Reads `device` (kept by the caller; a closed one is opened for reading).
    bool open(QIODevice& device);
    bool missing() const { return missing_; }
    // Why the file could not be read (Read, with the system's error where it
    // was told) or is not an AD243 file (Damaged: `column` is the first damaged
    // slip, 0 for the header or the length). Its reason says it in plain Spanish
    // ("la cabecera indica 7 boletos y el archivo tiene 6").
    const Failure& failure() const { return failure_; }
    bool good() const { return !missing_ && !failure_; }
    const QByteArray& header() const { return header_; }
    QByteArray field(int from, int length) const { return header_.mid(from - 1, length); }
    qint64 bets() const { return bets_; }  // 0 when the header leaves the count blank
    qint64 slips() const { return slips_; }
    // Slip records first..first+count-1 (from 1), cut at the last slip, each
    // checked; empty with the failure set when one is not a valid slip.
    QByteArray readSlips(qint64 first, qint64 count);
    // Every slip record in order, each block checked before its slips are
    // handed on; false at the first damaged one.
    bool forEachSlip(const std::function<void(qint64 slip, const char* record)>& f);

    // The records a block at a time, not yet checked, for a caller that checks
    // them as it goes over them: `f` returns how many of the `count` records
    // from slip `first` on are valid slips (fewer than `count` at a damaged
    // one, which ends the reading). 16 readable bytes follow the last record
    // of every block. `parts` threads read at once, each over its own stretch
    // of slips (part t the t-th of `parts` equal stretches, in order) through
    // a file handle of its own, and `f` runs on those threads; a device that
    // is not a file opened by its name is read as one part. False, with the
    // failure of the first damaged or unreadable slip of the file, when one is.
    bool forEachRawBlockInParts(
        int parts,
        const std::function<qint64(int part, qint64 first, const char* records, qint64 count)>& f);

  private:
    bool fail(FailureKind kind, const QString& why, qint64 slip = 0, int systemError = 0);
    bool failReading(const QIODevice& device, const QString& why, qint64 slip = 0);
    std::unique_ptr<QIODevice> owned_;
    QIODevice* device_ = nullptr;
    QString path_;  // the file's name, when it has one
    bool missing_ = true;
    Failure failure_;
    QByteArray header_;
    qint64 bets_ = 0, slips_ = 0;
    bool betsBlank_ = false;
};

// ---- Generation ----
struct Ad243Outcome {
    // When nothing failed: the files were written, or none was, since the bets
    // kept were too few or too many for the file.
    enum Kind { Written, TooFew, TooMany };
    Kind kind = Written;
    qint64 developmentBets = 0;  // columns of the development
    qint64 leftOut = 0;          // bets whose 15th sign the general column does not play
    qint64 bets = 0, slips = 0;  // of the new file
    QByteArray header;
    // Read: the development; Damaged: `column` is its first bet that is not made
    // of sign codes; Refused: no memory for the work; Write or Put: the file
    // that could not be written or put in place.
    Failure failure;
    // Written, but files of the same name in other spellings, which the new
    // one replaces, could not be removed: one failure for each, in the order of
    // their names, whose `file` names it; each stays as it was.
    QList<Failure> notRemoved;
    // How the put of the two files ended. With the new ones in place (New)
    // a failure of the put is told here alone, and the files are written.
    SetOutcome put;
    bool written() const { return !failure && kind == Written; }
};
// The order of the groups by the cell of match 15: "1", "X", "2" as it plays
// them (as sign indexes); all three when the cell is empty or blank.
QByteArray groupOrder(const QString& cell15);
// Sorts the bets of `development` by their 15th sign into whole slips and
// writes "ordenado.qub" and "ad243" to `orderedPath` and `ad243Path` through
// staged files, both put in place only when both are complete, as one set
// under the journal at `journalPath` (base/journal.h; without one they are put
// one after the other): a refusal or a failure leaves the old files as they
// were. `progress` hears the bets read.
Ad243Outcome generateAd243(QIODevice& development, const QString& cell15, const Ad243Fields& f,
                           const QString& orderedPath, const QString& ad243Path,
                           const Progress& progress = {}, const QString& journalPath = {});
Ad243Outcome generateAd243(const QString& development, const QString& cell15, const Ad243Fields& f,
                           const QString& orderedPath, const QString& ad243Path,
                           const Progress& progress = {}, const QString& journalPath = {});

// ---- Scrutiny ----
// A prize-winning bet as it is found; `running` is its number in its class.
struct Ad243Prize {
    qint64 slip;
    int bet;   // 1..8 on the slip
    int hits;  // 10..14, or 15 for a Pleno al 15 (reported after its 14)
    qint64 running;
};
struct Ad243Totals {
    std::array<qint64, 6> t{};  // 15, 14, 13, 12, 11, 10 hits
};
// Counts the bets of a checked file against the result (15 signs, any other
// character matching nothing); the slip's 15th sign counts only for a bet with
// 14 hits. The whole file is checked before the first prize is reported: false,
// with the reader's failure, and no call, when a slip is not valid.
bool scrutinizeAd243(Ad243Reader& reader, const QByteArray& result,
                     const std::function<void(const Ad243Prize&)>& onPrize, Ad243Totals* totals);

}  // namespace mv
