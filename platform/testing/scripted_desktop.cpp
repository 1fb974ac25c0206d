/*
 * Answers the desktop from the test's queues: a message box takes the next queued answer or a
 * default chosen by its buttons, while input and file dialogs take the next queued string, where a
 * queued nullopt plays a cancel. Each box is handed to onMessage before it is recorded.
 */
#include "platform/testing/scripted_desktop.h"

namespace mv::platform {

namespace {
// The caller must check that the queue is not empty.
std::optional<QString> takeFront(std::deque<std::optional<QString>>& queue) {
    const bool chosen = queue.front().has_value();
    const QString value = chosen ? *queue.front() : QString();
    queue.pop_front();
    if (!chosen) return std::nullopt;
    return value;
}
}  // namespace

Answer ScriptedDesktop::message(const QString& text, const QString& title, Icon icon,
                                Buttons buttons) {
    // Plain boxes go through messageWithDetails with empty details, so both kinds share one answer
    // queue and one record list.
    return messageWithDetails(text, QString(), title, icon, buttons);
}

Answer ScriptedDesktop::messageWithDetails(const QString& text, const QString& details,
                                           const QString& title, Icon icon, Buttons buttons) {
    Answer a;
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    } else {
        switch (buttons) {
            case Buttons::YesNo:
            case Buttons::YesNoCancel:
                a = Answer::Yes;
                break;
            case Buttons::RetryCancel:
                a = Answer::Retry;
                break;
            default:
                a = Answer::Ok;
                break;
        }
    }
    MessageRecord r{text, title, icon, buttons, a, details};
    if (onMessage) onMessage(r);
    messages.append(r);
    return a;
}

std::optional<QString> ScriptedDesktop::input(const QString&, const QString&,
                                              const QString& defaultText) {
    // An empty input queue accepts the default text, as an Ok would.
    if (inputs.empty()) return defaultText;
    return takeFront(inputs);
}

std::optional<QString> ScriptedDesktop::chooseOpenFile(const FileRequest& request) {
    fileRequests.append(request);
    // The request is recorded either way; with no file queued the dialog counts as cancelled.
    if (files.empty()) return std::nullopt;
    return takeFront(files);
}

std::optional<QString> ScriptedDesktop::chooseSaveFile(const FileRequest& request) {
    // The save dialog shares the open dialog's queue and request list.
    return chooseOpenFile(request);
}

QStringList ScriptedDesktop::messageTexts() const {
    QStringList out;
    for (const auto& m : messages) out.append(m.text);
    return out;
}

}  // namespace mv::platform
