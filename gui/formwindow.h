// The Qt window of a headless form: one widget per control, placed at the
// control's position (15 twips a pixel). Events of the widgets go to the form's
// handlers by control name; after each one every open form window copies its
// form's control state into its widgets, so handlers never touch Qt.
#pragma once

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>

#include "main/form.h"

namespace mv::gui {

class GridWidget;

class FormWindow : public QWidget {
    Q_OBJECT
public:
    // `formName` is the form's class name, the target of mouse moves over the bare window.
    FormWindow(Form& form, const QString& formName, QWidget* parent = nullptr);
    ~FormWindow() override;

    Form& form() const { return form_; }
    const QString& formName() const { return formName_; }
    // The widget that shows a control, nullptr for an unknown name.
    QWidget* widget(const QString& controlName) const { return widgets_.value(controlName); }
    GridWidget* gridWidget(const QString& controlName) const;

    // Copies the state of every control (texts, captions, colours, items, values,
    // positions, visibility) into its widget, and the caption and size into the window.
    void refresh();
    // Refreshes every open form window: a handler of one form may change another's controls.
    static void refreshAll();
    // The open window of a form, by form name; nullptr when none.
    static FormWindow* find(const QString& formName);

    // Asked when the user closes the window; returning false keeps it open.
    // Without it the window closes.
    std::function<bool()> closeRequested;

signals:
    // A widget event went to the form and the windows have been refreshed.
    void formEvent();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct Shown {
        ControlEntry entry;
        QWidget* widget;
    };
    QWidget* createWidget(const ControlEntry& entry);
    void watch(QWidget* w, const QString& name);
    void refreshControl(const Shown& s);
    // Runs after every event that reached the form.
    void afterFormEvent();
    // A character key goes to the form's key handler, if any, and then to the
    // control as the handler left it; a full text box refuses it.
    bool forwardKey(QObject* target, const QString& name, QKeyEvent* e);
    bool takesTypedCharacter(QObject* target, const QString& name) const;

    Form& form_;
    QString formName_;
    QList<Shown> shown_;
    QHash<QString, QWidget*> widgets_;
    QHash<QString, const TextBox*> textBoxes_;
    bool refreshing_ = false;
    bool replayingKey_ = false;
    bool listMouseDown_ = false;
};

}  // namespace mv::gui
