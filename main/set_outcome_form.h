// What a window says once a set of files it put in place has ended: which set
// is on disk, in the words of the files it is about.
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

// Whether the new set is in place: the work is done and its figures hold.
inline bool setInPlace(const SetOutcome& o) {
    return o.onDisk == SetOnDisk::New;
}

// The lines said of a set that is left half-done, or whose tidying is left.
QString halfDoneText();
QString tidyingLeftText();

}  // namespace mv
