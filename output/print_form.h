// The main window's printing of developments and of the combination sheet, the
// mail of the sheet, and the import of a text file of bets.
#pragma once

#include <QStringList>

#include "output/listing.h"

namespace mv {

class V1ravudS;

// Prints the development of kind `figu` (1..9), the combination sheet (20), or
// mails the sheet when the send request is set.
void ICD(V1ravudS& w, int figu);
void mnuIDesarrollo_Click(V1ravudS& w);
void mnuICombina_Click(V1ravudS& w);
void mnuEnviar_Click(V1ravudS& w);
void mnuimptxt_Click(V1ravudS& w);

// What the combination sheet reads of the window, with today's date.
SheetSource sheetSource(V1ravudS& w);

void registerPrintHandlers(V1ravudS& w);

}  // namespace mv
