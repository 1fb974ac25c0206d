/*
 * Ties a button and a menu item of the main window to the one handler that opens the AD243 window,
 * then passes on to the printing handlers.
 */
#include "output/output_form.h"

#include "main/V1ravudS.h"
#include "output/EDITaD234.h"
#include "output/print_form.h"

namespace mv {

void registerOutputHandlers(V1ravudS& w, EDITaD234& window) {
    w.on(w.Command68, Event::Click, [&w, &window] { Command68_Click(w, window); });
    w.on(w.mnuVAAtxt, Event::Click, [&w, &window] { Command68_Click(w, window); });
    registerPrintHandlers(w);
}

void Command68_Click(V1ravudS& w, EDITaD234& window) {
    w.setChosenKind(0, 0);
    if (window.isLoaded()) window.showAgain();
    window.show(w, true);
}

}  // namespace mv
