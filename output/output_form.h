// The main window's way into the AD243 window.
#pragma once

namespace mv {

class V1ravudS;
class EDITaD234;

// Opens the AD243 window modally, the pure development chosen.
void Command68_Click(V1ravudS& w, EDITaD234& window);

// Binds the handlers of printing and the official bet files to the main window;
// `window` is the one AD243 window, which lives as long as the main window.
void registerOutputHandlers(V1ravudS& w, EDITaD234& window);

}  // namespace mv
