// What the desktop gives the program: message, question and input boxes, the file
// chooser, the beep, the clipboard, the properties sheet of a file, the
// repaint of a busy window and the text editor. The Qt layer
// implements it; tests use a scripted double.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace mv::platform {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { Ok, OkCancel, YesNoCancel, YesNo, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct FileRequest {
    QString dialogTitle;
    QString filter;  // pairs "description|pattern|description|pattern"
    QString initDir;
    QString fileName;  // proposed name
};

// Why the desktop's opener, once started, did not open a file in an editor.
struct EditorFailure {
    enum Kind {
        NoEditor,      // the desktop has no program for the file
        EditorFailed,  // the program it found could not open it
        Other,         // the opener ended otherwise: `code` says how
    };
    Kind kind = Other;
    int code = 0;  // the opener's exit status; -1 when it crashed
};
using EditorFailed = std::function<void(const EditorFailure&)>;

class Desktop {
  public:
    virtual ~Desktop() = default;
    // A modal message box; returns the button pressed (Cancel also for Escape or
    // the close box of a box that has Cancel).
    virtual Answer message(const QString& text, const QString& title, Icon icon,
                           Buttons buttons) = 0;
    // The same box with a longer text behind its details button (a tool's own
    // output, for whoever helps the user); empty details: a plain box.
    virtual Answer messageWithDetails(const QString& text, const QString& details,
                                      const QString& title, Icon icon, Buttons buttons) {
        (void)details;
        return message(text, title, icon, buttons);
    }
    // A modal input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText) = 0;
    // The open and save dialogs: the chosen full path, nullopt when cancelled.
    virtual std::optional<QString> chooseOpenFile(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseSaveFile(const FileRequest& request) = 0;
    virtual void beep() = 0;
    virtual void clearClipboard() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() = 0;
    // The properties sheet of a file (its path, size and dates) over the program's
    // window. Nothing is reported when it cannot be shown.
    virtual void showProperties(const QString& path) = 0;
    // Shows what the forms changed while a long operation keeps the window busy,
    // without handling user input.
    virtual void repaint() = 0;
    // Opens a text file in the desktop's text editor, without waiting for it;
    // false when no program could be started for it. The desktop's opener
    // may still find no editor, or its editor fail, after this returns:
    // `failed` hears it then, from the event loop, outside any handler.
    virtual bool openTextEditor(const QString& path, EditorFailed failed = {}) = 0;
};

}  // namespace mv::platform
