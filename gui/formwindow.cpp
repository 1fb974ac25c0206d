#include "gui/formwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <limits>

#include "gui/gridwidget.h"
#include "gui/qtcommon.h"

namespace mv::gui {

namespace {

const char* const kControlProperty = "mvControl";
const char* const kKindProperty = "mvKind";
const QColor kFaceColor(212, 208, 200);  // the window's background

QList<FormWindow*>& openWindows() {
    static QList<FormWindow*> windows;
    return windows;
}

// The forms write line ends as CR LF; the widgets want LF.
QString toScreenText(const QString& s) {
    QString out = s;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}
QString fromScreenText(const QString& s) {
    QString out = s;
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

void setColors(QWidget* w, QPalette::ColorRole back, Color b, QPalette::ColorRole fore, Color f) {
    QPalette pal = w->palette();
    if (pal.color(back) == toQColor(b) && pal.color(fore) == toQColor(f)) return;
    pal.setColor(back, toQColor(b));
    pal.setColor(fore, toQColor(f));
    w->setPalette(pal);
}

}  // namespace

FormWindow::FormWindow(Form& form, const QString& formName, QWidget* parent)
    : QWidget(parent), form_(form), formName_(formName) {
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kFaceColor);
    setPalette(pal);
    setAutoFillBackground(true);
    // In list order, so that frames, listed first, stay behind what stands on them.
    for (const ControlEntry& entry : form_.controls()) {
        QWidget* w = createWidget(entry);
        shown_.append({entry, w});
        widgets_.insert(entry.control->name, w);
        watch(w, entry.control->name);
        w->setProperty(kKindProperty, int(entry.kind));
    }
    openWindows().append(this);
    refresh();
}

FormWindow::~FormWindow() { openWindows().removeAll(this); }

GridWidget* FormWindow::gridWidget(const QString& controlName) const {
    return qobject_cast<GridWidget*>(widget(controlName));
}

FormWindow* FormWindow::find(const QString& formName) {
    for (FormWindow* w : openWindows())
        if (w->formName_ == formName) return w;
    return nullptr;
}

void FormWindow::refreshAll() {
    const QList<FormWindow*> windows = openWindows();
    for (FormWindow* w : windows) w->refresh();
}

QWidget* FormWindow::createWidget(const ControlEntry& entry) {
    Control* c = entry.control;
    switch (entry.kind) {
        case ControlKind::Grid: {
            auto* g = new GridWidget(*static_cast<Grid*>(c), form_, this);
            connect(g, &GridWidget::formEvent, this, &FormWindow::afterFormEvent);
            return g;
        }
        case ControlKind::TextBox: {
            auto* box = static_cast<TextBox*>(c);
            if (box->multiLine) {
                textBoxes_.insert(c->name, box);
                auto* edit = new QPlainTextEdit(this);
                connect(edit, &QPlainTextEdit::textChanged, this, [this, box, edit] {
                    if (!refreshing_) box->text = fromScreenText(edit->toPlainText());
                });
                return edit;
            }
            auto* edit = new QLineEdit(this);
            // Qt cuts even the text set from code to the maximum length: the box
            // shows whatever the form holds, and the form's own limit stops typing
            // (see forwardKey).
            edit->setMaxLength(std::numeric_limits<int>::max());
            connect(edit, &QLineEdit::textEdited, this,
                    [box](const QString& text) { box->text = text; });
            textBoxes_.insert(c->name, box);
            return edit;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(this);
            auto* box = static_cast<ListBox*>(c);
            const QString name = c->name;
            // A click, or a selection moved with the keyboard, selects and then runs the
            // handler; a selection set by the form itself runs nothing.
            connect(list, &QListWidget::currentRowChanged, this, [this, box, name](int row) {
                if (refreshing_ || listMouseDown_ || row < 0) return;
                box->listIndex = row;
                form_.click(name);
                afterFormEvent();
            });
            connect(list, &QListWidget::itemClicked, this,
                    [this, box, list, name](QListWidgetItem* item) {
                        box->listIndex = list->row(item);
                        form_.click(name);
                        afterFormEvent();
                    });
            return list;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(this);
            button->setAutoDefault(false);
            button->setFocusPolicy(Qt::StrongFocus);
            const QString name = c->name;
            connect(button, &QPushButton::clicked, this, [this, name] {
                form_.click(name);
                afterFormEvent();
            });
            return button;
        }
        case ControlKind::Frame: return new QGroupBox(this);
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(this);
            bar->setTextVisible(false);
            return bar;
        }
    }
    return new QWidget(this);
}

void FormWindow::watch(QWidget* w, const QString& name) {
    w->setProperty(kControlProperty, name);
    w->setMouseTracking(true);
    w->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        area->viewport()->setProperty(kControlProperty, name);
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(this);
    }
}

void FormWindow::refresh() {
    refreshing_ = true;
    if (windowTitle() != form_.caption) setWindowTitle(form_.caption);
    const QSize size(toPixels(form_.rect.width), toPixels(form_.rect.height));
    if (this->size() != size || minimumSize() != size) setFixedSize(size);
    for (const Shown& s : shown_) refreshControl(s);
    refreshing_ = false;
}

void FormWindow::refreshControl(const Shown& s) {
    Control* c = s.entry.control;
    QWidget* w = s.widget;
    if (s.entry.kind == ControlKind::Grid) {
        static_cast<GridWidget*>(w)->refresh();
        return;
    }
    const QRect r = toPixels(c->rect);
    if (w->geometry() != r) w->setGeometry(r);
    const QFont f = screenFont(*c);
    if (w->font() != f) w->setFont(f);
    if (w->isEnabled() != c->enabled) w->setEnabled(c->enabled);

    switch (s.entry.kind) {
        case ControlKind::Grid: break;
        case ControlKind::TextBox: {
            auto* box = static_cast<TextBox*>(c);
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                if (edit->text() != box->text) edit->setText(box->text);
                if (edit->isReadOnly() != box->locked) edit->setReadOnly(box->locked);
            } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
                const QString text = toScreenText(box->text);
                if (edit->toPlainText() != text) edit->setPlainText(text);
                if (edit->isReadOnly() != box->locked) edit->setReadOnly(box->locked);
            }
            setColors(w, QPalette::Base, box->backColor, QPalette::Text, box->foreColor);
            break;
        }
        case ControlKind::Label: {
            auto* label = static_cast<Label*>(c);
            auto* l = static_cast<QLabel*>(w);
            const QString text = toScreenText(label->caption);
            if (l->text() != text) l->setText(text);
            setColors(w, QPalette::Window, label->backColor, QPalette::WindowText,
                      label->foreColor);
            if (l->autoFillBackground() == label->transparent)
                l->setAutoFillBackground(!label->transparent);
            break;
        }
        case ControlKind::ListBox: {
            auto* box = static_cast<ListBox*>(c);
            auto* list = static_cast<QListWidget*>(w);
            bool same = list->count() == box->items.size();
            for (int i = 0; same && i < list->count(); ++i)
                same = list->item(i)->text() == box->items[i];
            if (!same) {
                list->clear();
                list->addItems(box->items);
            }
            const int index = box->listIndex < list->count() ? box->listIndex : -1;
            if (list->currentRow() != index) list->setCurrentRow(index);
            break;
        }
        case ControlKind::Button: {
            auto* b = static_cast<QPushButton*>(w);
            const QString& caption = static_cast<Button*>(c)->caption;
            if (b->text() != caption) b->setText(caption);
            break;
        }
        case ControlKind::Frame: {
            auto* g = static_cast<QGroupBox*>(w);
            const QString& caption = static_cast<Frame*>(c)->caption;
            if (g->title() != caption) g->setTitle(caption);
            break;
        }
        case ControlKind::ProgressBar: {
            auto* bar = static_cast<QProgressBar*>(w);
            auto* p = static_cast<ProgressBar*>(c);
            // A maximum of 0 would turn Qt's bar into a busy indicator.
            const int max = qMax(1, p->max);
            if (bar->maximum() != max) bar->setRange(0, max);
            if (bar->value() != p->value()) bar->setValue(p->value());
            break;
        }
    }
    if (w->isHidden() == c->visible) w->setVisible(c->visible);
}

void FormWindow::afterFormEvent() {
    refreshAll();
    const QList<FormWindow*> windows = openWindows();
    for (FormWindow* w : windows) emit w->formEvent();
}

bool FormWindow::forwardKey(QObject* target, const QString& name, QKeyEvent* e) {
    if (replayingKey_) return false;
    const int code = characterCode(e);
    if (code == 0) return false;
    int key = code;
    if (form_.hasKeyPress(name)) {
        form_.keyPress(name, key);
        afterFormEvent();
    }
    if (key == 0) return true;  // the handler swallowed it
    // The handler hears the key of a full box too; only then is the character refused.
    if (key >= 32 && !takesTypedCharacter(target, name)) return true;
    if (key == code) return false;  // the control gets the key as typed
    // The handler changed the character: the control gets the new one instead.
    Qt::Key qtKey = Qt::Key_unknown;
    QString text;
    if (key == 8) {
        qtKey = Qt::Key_Backspace;
    } else if (key == 13) {
        qtKey = Qt::Key_Return;
    } else if (key == 27) {
        qtKey = Qt::Key_Escape;
    } else if (key >= 32) {
        text = QString(QChar(char16_t(key)));
    } else {
        return true;  // another control character has no effect on a box
    }
    QKeyEvent replay(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    replayingKey_ = true;
    QCoreApplication::sendEvent(target, &replay);
    replayingKey_ = false;
    return true;
}

bool FormWindow::takesTypedCharacter(QObject* target, const QString& name) const {
    const TextBox* box = textBoxes_.value(name);
    if (!box) return true;
    int selected = 0;
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        selected = int(edit->selectedText().size());
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(target))
        selected = int(edit->textCursor().selectedText().size());
    return box->takesTypedCharacter(selected);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    const QString name = watched->property(kControlProperty).toString();
    if (name.isEmpty()) return QWidget::eventFilter(watched, event);
    // The kind is set on the control's widget; a list's viewport asks its parent.
    QObject* controlObject = watched->property(kKindProperty).isValid() ? watched : watched->parent();
    const auto kind = ControlKind(controlObject->property(kKindProperty).toInt());

    switch (event->type()) {
        case QEvent::MouseMove:
            // A disabled control hears nothing; its moves fall through to the window.
            if (static_cast<QWidget*>(controlObject)->isEnabled() && form_.mouseMove(name))
                afterFormEvent();
            break;
        case QEvent::KeyPress:
            if (kind != ControlKind::Grid)
                return forwardKey(watched, name, static_cast<QKeyEvent*>(event));
            break;
        case QEvent::MouseButtonPress:
            if (kind == ControlKind::ListBox) listMouseDown_ = true;
            break;
        case QEvent::MouseButtonRelease: {
            if (kind == ControlKind::ListBox) listMouseDown_ = false;
            // Grids, buttons and lists report their own clicks.
            if (kind != ControlKind::Label && kind != ControlKind::Frame &&
                kind != ControlKind::TextBox && kind != ControlKind::ProgressBar)
                break;
            auto* me = static_cast<QMouseEvent*>(event);
            auto* w = static_cast<QWidget*>(watched);
            if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint()) &&
                form_.click(name))
                afterFormEvent();
            break;
        }
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormWindow::mouseMoveEvent(QMouseEvent* e) {
    // A move that a control let through reaches the window too: it belongs to the
    // control, unless the control is disabled, which leaves its moves to the window.
    QWidget* child = childAt(e->position().toPoint());
    while (child && child->parentWidget() != this) child = child->parentWidget();
    if (child && child->isEnabled()) return;
    if (form_.mouseMove(formName_)) afterFormEvent();
}

void FormWindow::closeEvent(QCloseEvent* e) {
    if (closeRequested && !closeRequested()) {
        e->ignore();
        return;
    }
    e->accept();
}

}  // namespace mv::gui
