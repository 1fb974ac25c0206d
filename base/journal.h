// The journal of a put of several files as one set. Every new file of the set
// is written beside the one it replaces under a staged name and finished; the
// old ones get a second name; then the journal lists every step and reaches
// the disk before the first file is put, and it goes only once every target
// is settled and the folders synced. Whatever fails, however often, and
// wherever the program is cut off, settling the journal leaves every target
// old, or every target new: the journal alone says what to do, and each of
// its steps may run again any number of times.
//
// The journal's file:
//   Morvalen diario 1
//   sentido adelante | sentido atras
//   poner SIZE STAGED SECOND TARGET    a staged file of SIZE bytes takes TARGET's place
//   borrar 0 - SECOND TARGET           TARGET goes
//   fin N                              N steps: the journal is whole
// SECOND is the old file's second name beside its target, or "-" when the
// target had no old file, or "?" when the disk gives no second names (a FAT
// stick): that old file goes with the put, and the set can no longer go back
// once its step is taken. "sentido atras" says that the set is going back to
// its old files: once that is on the disk, nothing goes forward again.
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
    Unknown,   // the journal cannot be read, or the set can go neither way: the
               // files stay as they are and nothing vouches for them
};

struct JournalStep {
    bool remove = false;  // "borrar"; else "poner"
    qint64 size = -1;     // the new file's bytes
    QString staged;       // the staged file's name beside the target, "-" for a removal
    QString second;       // the old file's second name beside the target, "-" or "?"
    QString target;       // the full path
};

struct Journal {
    bool valid = false;  // read whole
    bool back = false;   // "sentido atras"
    QVector<JournalStep> steps;
    static Journal read(const QString& path);
    QByteArray toBytes() const;
};

// How a put or a settling ended.
struct SetOutcome {
    SetOnDisk onDisk = SetOnDisk::New;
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
};

// Puts the finished staged `files` in place and removes `removals` as one set
// under the journal at `journalPath`. An earlier set whose journal is still
// there is settled first; while it cannot be, nothing of this set is put
// (Old). A step that fails is settled there and then as a start would settle
// it. Without a journal path the files are put one after the other.
SetOutcome putSet(const QString& journalPath, const std::vector<StagedFile*>& files,
                  const QStringList& removals = {});

// Settles the set of the journal at `journalPath`, if one is there: before the
// first target was taken, back (the journal goes and the targets were never
// touched); after it, forward when every new file is whole, else back when
// every old file taken is still held, else Unknown (the journal stays). `found`
// says whether there was a journal; `targets` are its targets' paths.
struct Settling {
    bool found = false;
    SetOutcome outcome;
    QStringList targets;
};
Settling settleJournal(const QString& journalPath);

// Lets go of a journal that cannot be settled (Unknown): it goes, and what it
// listed is left to the next start's tidying as any staged leftover.
Failure dropJournal(const QString& journalPath);

// Removes the staged files that a run that never ended (a power cut, a killed
// program) left in `folder`: only names the program can prove are its own,
// and none that the journal at `journalPath` lists while it is there (all are
// kept when it cannot be read), nor the files `keep` (staged files the program
// holds now). Only the holder of the data folder's lock may call it.
void removeStagedLeftovers(const QString& folder, const QString& journalPath,
                           const QStringList& keep = {});

}  // namespace mv
