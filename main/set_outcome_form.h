// What a window says of a set of files put in place as one: which set is on
// disk, in the words of the files it is about. Every message about a set,
// in the session, at its end and at the next start, is made here.
#pragma once

#include <QString>

#include "base/journal.h"

namespace mv {

struct SetWords {
    QString put;     // "Los desarrollos se han puesto en su sitio"
    QString notPut;  // "No se pudieron poner en su sitio los desarrollos"
    QString kept;    // "Se han conservado los desarrollos anteriores."
};

// The message of a put that met a failure; empty when nothing failed. The new
// set in place (New) is done: the message says so, and how the disk failed.
QString setOutcomeText(const SetOutcome& o, const SetWords& words);

// When a set left from before is settled: before a command of the session
// reads its files, at the end of the session, or at the start of the next.
enum class SetMoment { Session, End, Start };
// What a settling of the data folder's journal found, for the player; empty
// when there is nothing he needs to know.
QString settlingText(const Settling& found, SetMoment when);

// Whether the new set is in place: the work is done and its figures hold.
inline bool setInPlace(const SetOutcome& o) {
    return o.onDisk == SetOnDisk::New;
}

// The lines said in the session of a set left half-done, or whose tidying is
// left.
QString halfDoneText();
QString tidyingLeftText();

}  // namespace mv
