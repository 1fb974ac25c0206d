// What every headless window shares: its caption and size, its controls and
// menus as data for the Qt layer to draw, the handlers bound to them, and its
// life as a window (loaded, shown modal or modeless, hidden, unloaded).
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "forms/controls.h"
#include "forms/drawing.h"

namespace mv {

// The events a window hears. A handler with an argument gets it by reference:
// the character code for KeyPress (0 swallows the key), Cancel for Unload
// (not 0 keeps the window loaded). The others carry none.
enum class Event { Click, DblClick, KeyPress, MouseMove, Load, Unload };

enum class ControlKind {
    Grid,
    TextBox,
    Label,
    ListBox,
    Button,
    Frame,
    ProgressBar,
    Line,
    VirtualList
};

template <typename T>
constexpr ControlKind kindOf() {
    if constexpr (std::is_same_v<T, Grid>)
        return ControlKind::Grid;
    else if constexpr (std::is_same_v<T, TextBox>)
        return ControlKind::TextBox;
    else if constexpr (std::is_same_v<T, Label>)
        return ControlKind::Label;
    else if constexpr (std::is_same_v<T, ListBox>)
        return ControlKind::ListBox;
    else if constexpr (std::is_same_v<T, Button>)
        return ControlKind::Button;
    else if constexpr (std::is_same_v<T, Frame>)
        return ControlKind::Frame;
    else if constexpr (std::is_same_v<T, ProgressBar>)
        return ControlKind::ProgressBar;
    else if constexpr (std::is_same_v<T, Line>)
        return ControlKind::Line;
    else if constexpr (std::is_same_v<T, VirtualList>)
        return ControlKind::VirtualList;
    else
        static_assert(sizeof(T) == 0, "not a control type");
}

struct ControlEntry {
    ControlKind kind;
    Control* control;
    // The control as its own type, nullptr when it is of another kind.
    template <typename T>
    T* as() const {
        return kind == kindOf<T>() ? static_cast<T*>(control) : nullptr;
    }
};

// An entry of the menu bar or of one of its menus. `caption` marks its access
// key with "&"; a separator has no caption and no handler.
struct Menu : Control {
    QString caption;
    bool checked = false;
    bool separator = false;
    QList<Menu*> items;  // a menu's entries; empty for an entry that runs a handler
};

class Form;

// Opens and closes the windows of forms. The Qt layer gives each form a window;
// without a host a form lives headless, and a modal show returns at once.
class WindowHost {
  public:
    virtual ~WindowHost() = default;
    // `form` has been shown. For a modal show this returns only once the form
    // is hidden or unloaded, as the caller of a modal window waits for it.
    virtual void opened(Form& form, bool modal) = 0;
    // `form` has been hidden or unloaded: its window goes.
    virtual void closed(Form& form) = 0;
    // `form`, already shown, comes in front of the other windows.
    virtual void raise(Form& /*form*/) {}
};

class Form {
  public:
    Form() = default;
    virtual ~Form() = default;
    // A form holds pointers to its own members, and handlers that capture it.
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    QString name;  // the form's name, the target of its own events ("V1ravudS")
    QString caption;
    Rect rect;  // twips
    // What handlers draw on the window itself, under its controls.
    DrawingSurface drawing;

    // Every control, in the order they are drawn: a later one stands in front of
    // an earlier one it overlaps, and what stands on a frame in front of the frame.
    const QList<ControlEntry>& controls() const { return controls_; }
    Control* control(const QString& controlName) const;
    // The menu bar, in order.
    const QList<Menu*>& menuBar() const { return menuBar_; }
    // Whether an entry is on screen: a visible entry that runs a handler, a
    // separator, or a menu with such an entry. An entry that would do nothing is
    // not shown, unless it is disabled: then it stands greyed in its place, as an
    // entry that is there and does nothing, without passing for a command.
    bool menuShown(const Menu& m) const;

    // ---- Handlers ----
    // Binds a handler to a control of this form (or to a menu entry); binding
    // one to a control the form does not have throws std::logic_error, so a
    // form that gets it wrong fails as it is built. `f` takes nothing or the
    // event's argument (int&).
    template <typename F>
    void on(Control& c, Event e, F f) {
        bind(&c, e, wrap(std::move(f)));
    }
    // The same handler for every element of a control array; `f` takes the index
    // first, then the event's argument if it wants it.
    template <typename T, typename F>
    void on(ControlArray<T>& a, Event e, F f) {
        for (int i = a.lower(); i <= a.upper(); ++i) {
            if constexpr (std::is_invocable_v<F, int, int&>)
                bind(&a(i), e, [f, i](int& arg) { f(i, arg); });
            else
                bind(&a(i), e, [f, i](int&) { f(i); });
        }
    }
    // A handler of the form's own events (Load, Unload, MouseMove over the bare window).
    template <typename F>
    void on(Event e, F f) {
        bind(this, e, wrap(std::move(f)));
    }

    // Runs the handler of an event; false when there is none.
    bool fire(Control& c, Event e);
    bool fire(Control& c, Event e, int& arg);
    bool fire(Event e);
    bool fire(Event e, int& arg);
    bool handles(const Control& c, Event e) const { return handlers_.count({&c, e}) > 0; }
    bool handles(Event e) const { return handlers_.count({this, e}) > 0; }

    // ---- Life as a window ----
    // Fires Load the first time.
    void load();
    // Loads the form if needed and shows it; a modal show returns when the
    // form has been hidden or unloaded. `owner` lends the form its host.
    void show(Form& owner, bool modal);
    // Takes the form off the screen, keeping it loaded with its state.
    void hide();
    // A form on screen comes in front of the other windows; otherwise nothing.
    void bringToFront() {
        if (shown_ && host_) host_->raise(*this);
    }
    // Fires Unload; a handler that sets Cancel keeps the form loaded and returns false.
    bool unload();
    bool isLoaded() const { return loaded_; }
    bool isShown() const { return shown_; }
    bool isModal() const { return modal_; }
    WindowHost* host() const { return host_; }
    void setHost(WindowHost* h) { host_ = h; }

    // Asks the window to give `c` the keyboard focus once the running handler is
    // done; the window takes the request. The last request wins.
    void setFocus(Control& c) { focusRequest_ = &c; }
    Control* focusRequest() const { return focusRequest_; }
    Control* takeFocusRequest() { return std::exchange(focusRequest_, nullptr); }

  protected:
    template <typename T>
    T& add(T& c, const QString& controlName) {
        c.name = controlName;
        controls_.append({kindOf<T>(), &c});
        return c;
    }
    // A control that stands on `on`, at a place relative to it.
    template <typename T>
    T& add(T& c, const QString& controlName, Frame& on) {
        c.frame = &on;
        return add(c, controlName);
    }
    template <typename T>
    void add(ControlArray<T>& a, const QString& arrayName) {
        for (int i = a.lower(); i <= a.upper(); ++i)
            add(a(i), arrayName + QLatin1Char('(') + QString::number(i) + QLatin1Char(')'));
    }
    // An entry of the menu bar (no parent) or of the menu `parent`.
    Menu& addMenu(Menu& m, const QString& menuName, const QString& menuCaption,
                  Menu* parent = nullptr);

  private:
    using Handler = std::function<void(int&)>;
    template <typename F>
    static Handler wrap(F f) {
        if constexpr (std::is_invocable_v<F, int&>)
            return Handler(std::move(f));
        else
            return [f = std::move(f)](int&) { f(); };
    }
    void bind(const void* target, Event e, Handler h);
    bool owns(const void* target) const;

    QList<ControlEntry> controls_;
    QList<Menu*> menuBar_;
    QList<Menu*> menus_;  // every entry, at any depth
    std::map<std::pair<const void*, Event>, Handler> handlers_;
    WindowHost* host_ = nullptr;
    Control* focusRequest_ = nullptr;
    bool loaded_ = false;
    bool shown_ = false;
    bool modal_ = false;
};

}  // namespace mv
