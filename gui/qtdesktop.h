// The desktop services with Qt: message, input and file dialogs in Spanish, the
// beep, the clipboard, a file's properties sheet and the repaint of a busy window.
#pragma once

#include <QString>

#include "platform/desktop.h"

namespace mv::gui {

// Turns "description|pattern|description|pattern" into Qt's name filters
// "description (pattern);;...". Patterns match letters of either case, as the
// file names the program meets come in both; "*.*" matches any name.
QString qtNameFilters(const QString& filter);

// The rows of a file's properties sheet, caption and value; empty when the file
// is not there.
QList<QPair<QString, QString>> fileProperties(const QString& path);

class QtDesktop : public platform::Desktop {
  public:
    platform::Answer message(const QString& text, const QString& title, platform::Icon icon,
                             platform::Buttons buttons) override;
    platform::Answer messageWithDetails(const QString& text, const QString& details,
                                        const QString& title, platform::Icon icon,
                                        platform::Buttons buttons) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> chooseOpenFile(const platform::FileRequest& request) override;
    std::optional<QString> chooseSaveFile(const platform::FileRequest& request) override;
    void beep() override;
    void clearClipboard() override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override;
    void showProperties(const QString& path) override;
    void repaint() override;
    // Through the desktop's opener (xdg-open), whose exit status tells whether
    // an editor took the file; without it, through Qt's desktop services.
    bool openTextEditor(const QString& path, platform::EditorFailed failed = {}) override;

  private:
    std::optional<QString> chooseFile(const platform::FileRequest& request, bool save);
};

}  // namespace mv::gui
