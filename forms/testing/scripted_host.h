// A headless host of form windows for tests: it records what opened and
// closed, and while a form is shown modal it plays the test's part, as a user
// would act on the window before closing it.
#pragma once

#include <QList>
#include <functional>

#include "forms/form.h"

namespace mv::testing {

struct ScriptedHost : WindowHost {
    struct Step {
        Form* form;
        bool opened;  // false: closed
        bool modal;
    };
    QList<Step> steps;
    // Runs while `form` is shown modal; it should hide or unload the form.
    std::function<void(Form&)> whileModal;

    void opened(Form& form, bool modal) override {
        steps.append({&form, true, modal});
        if (modal && whileModal) whileModal(form);
    }
    void closed(Form& form) override { steps.append({&form, false, false}); }
    QList<Form*> raised;  // forms brought to the front, in order
    void raise(Form& form) override { raised.append(&form); }
};

}  // namespace mv::testing
