/*
 * Finds a control by name and runs the click, key or mouse-move handler registered under a control
 * name, returning false when no handler is registered.
 */
#include "main/form.h"

namespace mv {

Control* Form::control(const QString& name) const {
    // A linear scan in drawing order; if two controls share a name, the first one added is
    // returned.
    for (const auto& e : controls_)
        if (e.control->name == name) return e.control;
    return nullptr;
}

bool Form::click(const QString& name) {
    auto it = clicks_.find(name);
    if (it == clicks_.end()) return false;
    it.value()();
    return true;
}

bool Form::keyPress(const QString& name, int& key) {
    auto it = keys_.find(name);
    if (it == keys_.end()) return false;
    it.value()(key);
    return true;
}

bool Form::mouseMove(const QString& name) {
    auto it = moves_.find(name);
    if (it == moves_.end()) return false;
    it.value()();
    return true;
}

}  // namespace mv
