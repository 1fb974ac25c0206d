// Gives the forms that a handler shows a Qt window of their own: a modal show
// waits in an event loop of its own until the form is hidden or unloaded.
#pragma once

#include <QHash>
#include <QPointer>

#include "forms/form.h"

class QEventLoop;

namespace mv::gui {

class FormWindow;

class QtWindowHost : public WindowHost {
  public:
    static QtWindowHost& instance();
    void opened(Form& form, bool modal) override;
    void closed(Form& form) override;
    void raise(Form& form) override;

  private:
    struct Open {
        QPointer<FormWindow> window;
        QEventLoop* loop = nullptr;  // while a modal show waits
    };
    QHash<Form*, Open> open_;
};

}  // namespace mv::gui
