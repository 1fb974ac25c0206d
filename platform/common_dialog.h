// The file dialog control of a window: its properties outlive the dialog, so
// FileName and FileTitle keep the last chosen file, also after a cancel.
#pragma once

#include <QString>

#include "platform/desktop.h"

namespace mv::platform {

class CommonDialog {
  public:
    QString FileName;   // full path of the last chosen file
    QString FileTitle;  // its name without the folder
    QString DialogTitle;
    QString Filter;
    QString InitDir;
    int Flags = 0;

    // True when a file was chosen; a cancel leaves every property as it was.
    bool ShowOpen(Desktop& desktop) { return show(desktop, false); }
    bool ShowSave(Desktop& desktop) { return show(desktop, true); }

  private:
    bool show(Desktop& desktop, bool save);
};

}  // namespace mv::platform
