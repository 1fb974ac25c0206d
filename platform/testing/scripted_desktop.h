// A desktop for tests: answers questions and dialogs from queues and records
// every message box, beep and clipboard change.
#pragma once

#include <QList>
#include <QStringList>
#include <deque>
#include <functional>

#include "platform/desktop.h"

namespace mv::platform {

struct MessageRecord {
    QString text;
    QString title;
    Icon icon;
    Buttons buttons;
    Answer answer;
    QString details;  // behind the details button
};

class ScriptedDesktop : public Desktop {
  public:
    // Answers in order; an empty queue answers Ok, Yes or Retry by the buttons shown.
    std::deque<Answer> answers;
    std::deque<std::optional<QString>> inputs;
    std::deque<std::optional<QString>> files;  // for both file dialogs

    QList<MessageRecord> messages;
    QList<FileRequest> fileRequests;
    int beeps = 0;
    int repaints = 0;
    QString clipboard;
    int clipboardClears = 0;
    // Called at every message box before it answers (tests look at the form then).
    std::function<void(const MessageRecord&)> onMessage;

    Answer message(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    Answer messageWithDetails(const QString& text, const QString& details, const QString& title,
                              Icon icon, Buttons buttons) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> chooseOpenFile(const FileRequest& request) override;
    std::optional<QString> chooseSaveFile(const FileRequest& request) override;
    void beep() override { ++beeps; }
    void clearClipboard() override {
        clipboard.clear();
        ++clipboardClears;
    }
    void setClipboardText(const QString& text) override { clipboard = text; }
    QString clipboardText() override { return clipboard; }
    QStringList propertiesShown;  // the files whose properties sheet was asked for
    void showProperties(const QString& path) override { propertiesShown.append(path); }
    void repaint() override { ++repaints; }
    QStringList editorFiles;    // the files the text editor was asked to open
    bool editorStarts = true;   // whether the editor starts
    EditorFailed editorFailed;  // told, by the test, that the last one did not open
    bool openTextEditor(const QString& path, EditorFailed failed) override {
        editorFiles.append(path);
        editorFailed = std::move(failed);
        return editorStarts;
    }

    QStringList messageTexts() const;
};

}  // namespace mv::platform
