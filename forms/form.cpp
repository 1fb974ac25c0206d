/*
 * Keeps controls and menus in lists and handlers in a map keyed by target pointer and event; the
 * form itself is the target of its own events. bind accepts only targets that owns finds, so a
 * handler can attach only to a registered control or menu. load fires Load once, show loads the
 * form and then tells the host, and unload fires Unload with a cancel argument before hiding.
 */
#include "forms/form.h"

namespace mv {

// A linear search over controls first, then menus; with duplicate names, the first registered
// wins.
Control* Form::control(const QString& controlName) const {
    for (const auto& e : controls_)
        if (e.control->name == controlName) return e.control;
    for (Menu* m : menus_)
        if (m->name == controlName) return m;
    return nullptr;
}

bool Form::menuShown(const Menu& m) const {
    if (!m.visible) return false;
    if (m.separator) return true;
    // A leaf entry shows when it has a Click handler or is disabled; a menu shows when any
    // non-separator entry under it shows.
    if (m.items.isEmpty()) return handles(m, Event::Click) || !m.enabled;
    for (const Menu* item : m.items)
        if (!item->separator && menuShown(*item)) return true;
    return false;
}

Menu& Form::addMenu(Menu& m, const QString& menuName, const QString& menuCaption, Menu* parent) {
    m.name = menuName;
    m.caption = menuCaption;
    if (parent) {
        // A parent must be added before its entries.
        if (!menus_.contains(parent))
            throw std::logic_error("menu entry under a menu the form does not have");
        parent->items.append(&m);
    } else {
        menuBar_.append(&m);
    }
    menus_.append(&m);
    return m;
}

bool Form::owns(const void* target) const {
    if (target == this) return true;
    for (const auto& e : controls_)
        if (e.control == target) return true;
    for (const Menu* m : menus_)
        if (m == target) return true;
    return false;
}

void Form::bind(const void* target, Event e, Handler h) {
    if (!owns(target)) throw std::logic_error("handler bound to a control the form does not have");
    // Binding again to the same target and event replaces the earlier handler.
    handlers_[{target, e}] = std::move(h);
}

bool Form::fire(Control& c, Event e, int& arg) {
    auto it = handlers_.find({&c, e});
    if (it == handlers_.end()) return false;
    // The argument passes by reference so the handler can change it, e.g. set a KeyPress code to
    // 0.
    it->second(arg);
    return true;
}

bool Form::fire(Control& c, Event e) {
    int unused = 0;
    return fire(c, e, unused);
}

bool Form::fire(Event e, int& arg) {
    auto it = handlers_.find({this, e});
    if (it == handlers_.end()) return false;
    it->second(arg);
    return true;
}

bool Form::fire(Event e) {
    int unused = 0;
    return fire(e, unused);
}

void Form::load() {
    if (loaded_) return;
    loaded_ = true;
    fire(Event::Load);
}

void Form::show(Form& owner, bool modal) {
    // A host set on the form itself takes precedence over the owner's.
    if (!host_) host_ = owner.host_;
    load();
    // The Load handler may have called unload, which clears loaded_.
    if (!loaded_) return;  // the load handler unloaded it again
    // A form already on screen keeps how it was shown.
    if (shown_) return;
    shown_ = true;
    modal_ = modal;
    if (host_) host_->opened(*this, modal);
}

void Form::hide() {
    if (!shown_) return;
    shown_ = false;
    modal_ = false;
    if (host_) host_->closed(*this);
}

bool Form::unload() {
    // An unloaded form returns true without firing Unload.
    if (!loaded_) return true;
    int cancel = 0;
    fire(Event::Unload, cancel);
    if (cancel != 0) return false;
    // Cleared before hide(), so the host's closed() sees the form already unloaded.
    loaded_ = false;
    hide();
    return true;
}

}  // namespace mv
