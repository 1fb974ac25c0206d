// The Qt window of a headless form: its menu bar, and one widget per control
// placed at the control's position (15 twips a pixel) below it. Events of the
// widgets go to the handlers bound to their controls; after each one every open
// form window copies its form's state into its widgets, so handlers never touch Qt.
#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

class QAction;
class QMenu;
class QMenuBar;
class QPainter;
#include <functional>

#include "forms/form.h"

namespace mv::gui {

class GridWidget;

class FormWindow : public QWidget {
    Q_OBJECT
  public:
    explicit FormWindow(Form& form, QWidget* parent = nullptr);
    ~FormWindow() override;

    Form& form() const { return form_; }
    QMenuBar* menuBar() const { return menuBar_; }
    // The action of a menu entry, nullptr for an unknown name.
    QAction* action(const QString& menuName) const;
    // The widget that shows a control, nullptr for an unknown name.
    QWidget* widget(const QString& controlName) const { return widgets_.value(controlName); }
    GridWidget* gridWidget(const QString& controlName) const;

    // Copies the state of every control (texts, captions, colours, items, values,
    // positions, visibility) into its widget, and the caption and size into the window.
    void refresh();
    // The window's image, without its menu bar: its size in twips, and its
    // drawing and visible controls painted through `painter`, whose unit becomes
    // 1/unitsPerTwip of a twip. Texts stay texts, so paper gets them sharp.
    QSize imageTwips() const;
    void renderImage(QPainter& painter, double unitsPerTwip);
    // Refreshes every open form window: a handler of one form may change another's controls.
    static void refreshAll();
    // The repaint of a long run that works inside a handler: every window shows
    // its form, and the events waiting are handled except the user's input. A
    // close that comes meanwhile is held until the run has ended, then handled,
    // so that no handler runs inside another.
    static void repaintDuringRun();
    // Whether a long run is repainting now (events reach the windows from inside it).
    static bool inRun() { return runDepth_ > 0; }
    // The open window of a form, by form name; nullptr when none.
    static FormWindow* find(const QString& formName);
    static FormWindow* find(const Form& form);
    // The window is going: it is no longer found, refreshed or told of events,
    // even before Qt deletes it.
    void retire();
    // The window a newly opened form window stands over: the active one if it
    // is a live form window, else the first live one shown.
    static QWidget* ownerForNewWindow();

    // Asked when the user closes the window; returning false keeps it open.
    // Without it the window closes.
    std::function<bool()> closeRequested;

  signals:
    // A widget event went to the form and the windows have been refreshed.
    void formEvent();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    struct Shown {
        ControlEntry entry;
        QWidget* widget;
        // What a virtual list's widget shows: the list's change marks then.
        quint64 content = ~quint64(0);
        quint64 selection = ~quint64(0);
    };
    QWidget* createWidget(const ControlEntry& entry);
    void createMenus(QMenu* parent, const QList<Menu*>& entries);
    void refreshMenus();
    void watch(QWidget* w, const ControlEntry& entry);
    void refreshControl(Shown& s);
    void refreshVirtualList(Shown& s);
    // Runs after every event that reached the form.
    void afterFormEvent();
    // A character key goes to the form's key handler, if any, and then to the
    // control as the handler left it; a full text box refuses it.
    bool forwardKey(QObject* target, const ControlEntry& entry, QKeyEvent* e);
    bool takesTypedCharacter(QObject* target, const ControlEntry& entry) const;
    void clientMouseMove(QMouseEvent* e);
    // A close held during a run comes back once the run has ended.
    void retryHeldClose();

    static int runDepth_;

    Form& form_;
    QMenuBar* menuBar_ = nullptr;
    QWidget* client_ = nullptr;  // the controls stand on it, below the menu bar
    QList<Shown> shown_;
    QHash<QString, QWidget*> widgets_;
    QHash<const QObject*, ControlEntry> watched_;  // a widget (or its viewport) and its control
    QList<QPair<Menu*, QAction*>> actions_;
    quint64 drawingRevision_ = 0;  // of the drawing the window shows
    bool refreshing_ = false;
    bool replayingKey_ = false;
    bool listMouseDown_ = false;
    bool swallowListRelease_ = false;  // a double click's handler ran on a virtual list
    bool closeHeld_ = false;           // a close came during a run and waits for its end
};

}  // namespace mv::gui
