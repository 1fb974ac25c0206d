// What every headless window shares: its caption and size, the list of its
// controls for the Qt layer to draw, and the table of its event handlers.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

#include "base/controls.h"

namespace mv {

enum class ControlKind { Grid, TextBox, Label, ListBox, Button, Frame, ProgressBar };

struct ControlEntry {
    ControlKind kind;
    Control* control;
};

class Form {
public:
    virtual ~Form() = default;
    QString caption;
    Rect rect;  // twips

    // Every control, in the order they are drawn (frames first).
    const QList<ControlEntry>& controls() const { return controls_; }
    Control* control(const QString& name) const;

    // Events from the user, by control name ("tabla", "Text4(3)"). Unknown names
    // and controls without that handler are ignored. `key` is the character code;
    // a key handler may set it to 0 to swallow the key.
    bool click(const QString& name);
    bool keyPress(const QString& name, int& key);
    bool mouseMove(const QString& name);
    bool hasClick(const QString& name) const { return clicks_.contains(name); }
    bool hasKeyPress(const QString& name) const { return keys_.contains(name); }

protected:
    template <typename T>
    T& add(ControlKind kind, T& c, const QString& name) {
        c.name = name;
        controls_.append({kind, &c});
        return c;
    }
    template <typename T>
    void addArray(ControlKind kind, ControlArray<T>& a, const QString& name) {
        for (int i = a.lower(); i <= a.upper(); ++i)
            add(kind, a(i), name + QLatin1Char('(') + QString::number(i) + QLatin1Char(')'));
    }
    void onClick(const QString& name, std::function<void()> f) { clicks_[name] = std::move(f); }
    void onKey(const QString& name, std::function<void(int&)> f) { keys_[name] = std::move(f); }
    void onMouseMove(const QString& name, std::function<void()> f) {
        moves_[name] = std::move(f);
    }

private:
    QList<ControlEntry> controls_;
    QHash<QString, std::function<void()>> clicks_;
    QHash<QString, std::function<void(int&)>> keys_;
    QHash<QString, std::function<void()>> moves_;
};

}  // namespace mv
