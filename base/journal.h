// The journal of a put of several files as one set. Every new file of the set
// is written beside the one it replaces under a staged name and finished; the
// old ones get a second name; then the journal lists every step and reaches
// the disk before the first file is put, and it goes only once every target
// is settled and the folder synced. Whatever fails, however often, and
// wherever the program is cut off, settling the journal leaves every target
// old, or every target new: the journal alone says what to do, and each of
// its steps may run again any number of times.
//
// The journal is read back as any file the program did not write: a journal
// that names anything but the set's own files beside it, or holds a folder or
// a link where a file should be, touches nothing; it is set aside under a name
// that says so, and what it names stays where it is.
//
// The journal's file:
//   Morvalen diario 2
//   sentido adelante | sentido atras
//   poner SIZE SUM STAGED SECOND NAME   the staged file, SIZE bytes of sum SUM,
//                                       takes the place of the file NAME
//   borrar 0 - - SECOND NAME            the file NAME goes
//   fin N                               N steps: the journal is whole
// NAME is a file of the journal's own folder. SUM is the new file's content
// sum in 16 hexadecimal digits: a target holds its new file only when its
// bytes give that sum, whatever names are there or missing. SECOND is the old
// file's second name beside its target, or "-" when the target had no old
// file, or "?" when the disk gives no second names (a FAT stick): that old
// file goes with the put, and the set can no longer go back once its step is
// taken. "sentido atras" says that the set is going back to its old files:
// once that is on the disk, nothing goes forward again.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <vector>

#include "base/outcome.h"

namespace mv {

class StagedFile;

// What the targets of a set are.
enum class SetOnDisk {
    Old,       // every target holds its old file (or none, where it had none)
    New,       // every target holds its new file (or none, where it goes)
    HalfDone,  // neither yet: the journal stays, and the next settling finishes it
    Unknown,   // the set can go neither way, or nothing can finish it: the files
               // stay as they are and nothing vouches for them
};

struct JournalStep {
    bool remove = false;  // "borrar"; else "poner"
    qint64 size = -1;     // the new file's bytes
    quint64 sum = 0;      // the new file's content sum
    QString staged;       // the staged file's name beside the target, "-" for a removal
    QString second;       // the old file's second name beside the target, "-" or "?"
    QString target;       // the full path
};

struct Journal {
    bool valid = false;  // read whole, and naming only what a set may name
    bool back = false;   // "sentido atras"
    QVector<JournalStep> steps;
    static Journal read(const QString& path);
    QByteArray toBytes() const;
};

// What one target of a settled set holds, as the disk shows it.
enum class FileOnDisk { Old, New, Neither };

// How a put or a settling ended. It starts as nothing done: every target old.
struct SetOutcome {
    SetOnDisk onDisk = SetOnDisk::Old;
    // The journal, and every staged file and second name it lists, are gone.
    // With Old or New and not cleared, the targets are settled all the same:
    // the rest is tidied by the next settling.
    bool cleared = true;
    // What went wrong first (the put's failure, about the file in the way),
    // none when nothing did. Unconfirmed alone: the set is in place, but a
    // folder could not be synced after it.
    Failure failure;
    // The settling's own failure, when it met one.
    Failure settling;
    // The targets of the set, when a journal listed them.
    QStringList targets;
    // Unknown: what each target holds, in the order of `targets`.
    QVector<FileOnDisk> states;
    // Unknown: the journal could not be read, or named what no set may.
    bool damaged = false;
    // Unknown: the name the journal was set aside under, empty when it could
    // not be moved (it is then tried again at the next settling).
    QString setAsideAs;
};

// Which file names may be the targets of a set, beside its journal; `removal`
// for a file the set removes. A journal naming any other file is not played.
// Without a rule, any plain name but the journal's own and the staged names.
using SetFileRule = bool (*)(const QString& fileName, bool removal);
void setSetFileRule(SetFileRule rule);

// Puts the finished staged `files` in place and removes `removals` as one set
// under the journal at `journalPath`; every target must be a file of the
// journal's folder that the rule allows, or nothing is put. An earlier set
// whose journal is still there is settled first; while it cannot be, nothing
// of this set is put (Old). A step that fails is settled there and then as a
// start would settle it. Without a journal path the files are put one after
// the other, and a failure part-way leaves them Unknown.
SetOutcome putSet(const QString& journalPath, const std::vector<StagedFile*>& files,
                  const QStringList& removals = {});

// Settles the set of the journal at `journalPath`, if one is there: before the
// first target was taken, back (the journal goes and the targets were never
// touched); after it, forward when every new file is whole, else back when
// every old file taken is still held. A journal that can go neither way, or
// that cannot be read or names what it may not, is set aside untouched
// (Unknown), and so is everything it names.
struct Settling {
    bool found = false;
    SetOutcome outcome;
    // Whether this settling changed a target: false when they were all old, or
    // all new, already, and only the tidying was left.
    bool targetsChanged = false;
};
Settling settleJournal(const QString& journalPath);

// The journals set aside beside `journalPath`, as paths.
QStringList setAsideJournals(const QString& journalPath);
// Whether the set-aside journal at `path` may name `fileName` as a target:
// true when it names it, or when it cannot be read.
bool setAsideMayName(const QString& path, const QString& fileName);

// Removes the staged files that a run that never ended (a power cut, a killed
// program) left in `folder`: only names the program can prove are its own,
// and none that the journal at `journalPath` or a journal set aside beside it
// may list (all are kept while the journal cannot be read), nor the files
// `keep` (staged files the program holds now). Only the holder of the data
// folder's lock may call it.
void removeStagedLeftovers(const QString& folder, const QString& journalPath,
                           const QStringList& keep = {});

}  // namespace mv
