/*
 * Runs the desktop's open or save dialog with the control's properties; only a non-empty choice
 * updates FileName and FileTitle.
 */
#include "platform/common_dialog.h"

#include <QFileInfo>

namespace mv::platform {

bool CommonDialog::show(Desktop& desktop, bool save) {
    const FileRequest request{DialogTitle, Filter, InitDir, FileName};
    const auto chosen = save ? desktop.chooseSaveFile(request) : desktop.chooseOpenFile(request);
    if (!chosen || chosen->isEmpty()) return false;
    FileName = *chosen;
    FileTitle = QFileInfo(*chosen).fileName();
    return true;
}

}  // namespace mv::platform
