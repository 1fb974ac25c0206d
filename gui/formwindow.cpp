#include "gui/formwindow.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPicture>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

#include "gui/drawingpainter.h"
#include "gui/gridwidget.h"
#include "gui/qtcommon.h"
#include "gui/qtwindowhost.h"

namespace mv::gui {

namespace {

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

// A caption as a button shows it: its own line breaks kept, and a line too wide
// for the button broken at its blanks, as a desktop button wraps its caption.
QString buttonText(const QString& caption, const QPushButton* b) {
    const QFontMetrics fm(b->font());
    const int room = b->width() - 8;
    QStringList lines;
    for (const QString& line : toScreenText(caption).split(QLatin1Char('\n'))) {
        if (fm.horizontalAdvance(QString(line).remove(QLatin1Char('&')).trimmed()) <= room) {
            lines.append(line);
            continue;
        }
        QString current;
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString wider = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
            if (!current.isEmpty() &&
                fm.horizontalAdvance(QString(wider).remove(QLatin1Char('&'))) > room) {
                lines.append(current);
                current = word;
            } else {
                current = wider;
            }
        }
        lines.append(current);
    }
    return lines.join(QLatin1Char('\n'));
}

// Whether a button shows its caption, as buttonText broke it, whole.
bool buttonFits(const QPushButton* b) {
    const QFontMetrics fm(b->font());
    const QStringList lines = QString(b->text()).remove(QLatin1Char('&')).split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines) widest = qMax(widest, fm.horizontalAdvance(line.trimmed()));
    return widest <= b->width() - 4 && int(lines.size()) * fm.height() <= b->height();
}

void setColors(QWidget* w, QPalette::ColorRole back, Color b, QPalette::ColorRole fore, Color f) {
    QPalette pal = w->palette();
    if (pal.color(back) == toQColor(b) && pal.color(fore) == toQColor(f)) return;
    pal.setColor(back, toQColor(b));
    pal.setColor(fore, toQColor(f));
    w->setPalette(pal);
}

// Whether `text`, wrapped at word boundaries, fits a label of `size`.
bool textFits(const QFont& font, const QString& text, const QSize& size) {
    const QRect needed = QFontMetrics(font).boundingRect(
        QRect(0, 0, size.width(), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return needed.height() <= size.height() && needed.width() <= size.width();
}

// No text is drawn smaller than this: below it a usual screen shows no letters.
constexpr int kSmallestPixels = 8;

int pixelsOf(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// The font for a text that must fit its place: the control's own; else the
// narrow face of the sans-serif family, at the same size and then smaller by
// whole pixels, never below `smallest` (8 unless the caller asks for more). A
// fixed-pitch text keeps its font, so that it still lines up with the texts it
// heads. What does not fit then is clipped, and the caller puts the whole text
// in the control's tip.
template <typename Fits>
QFont fittingFont(QFont font, Fits fits, int smallest = kSmallestPixels) {
    if (fits(font) || font.fixedPitch()) return font;
    font.setFamily(QStringLiteral("Liberation Sans Narrow"));
    while (!fits(font) && pixelsOf(font) > qMax(smallest, kSmallestPixels))
        font.setPixelSize(pixelsOf(font) - 1);
    return font;
}

// Whether a frame's title, in `font`, stands whole within a frame of `size`
// where the style puts it.
bool titleFits(const QGroupBox* g, const QFont& font, const QString& title, const QSize& size) {
    if (title.isEmpty()) return true;
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.rect = QRect(QPoint(), size);
    opt.fontMetrics = QFontMetrics(font);
    opt.text = title;
    opt.textAlignment = g->alignment();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect at =
        g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
    return opt.rect.contains(at) && at.width() > opt.fontMetrics.horizontalAdvance(title);
}

// The height of a list's rows in pixels: the one the form gives, or the
// style's for a line of text in `font`.
int naturalRowPixels(const QAbstractItemView* view, const QFont& font) {
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.font = font;
    opt.fontMetrics = QFontMetrics(font);
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("Xg");
    return qMax(
        1, view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), view).height());
}
int listRowPixels(const ListBox& box, const QAbstractItemView* view, const QFont& font) {
    if (box.rowHeight > 0) return qMax(1, toPixels(box.rowHeight));
    return naturalRowPixels(view, font);
}

// The height a list takes of the `height` its form gives it: whole rows of
// `rowPixels` and its frame, and the sideways bar when a line of `widest`
// pixels needs it. A list box does the same, so that no row is drawn cut at
// its bottom edge.
int wholeRowsHeight(const QAbstractScrollArea* view, int height, int rowPixels, qint64 count,
                    int widest) {
    const int frame = 2 * view->frameWidth();
    int rows = (height - frame) / rowPixels;
    const bool upright = view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && count > rows;
    const int margins =
        2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int room =
        view->width() - frame - (upright ? view->verticalScrollBar()->sizeHint().width() : 0);
    const int sideways =
        view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && widest + margins > room
            ? view->horizontalScrollBar()->sizeHint().height()
            : 0;
    rows = (height - frame - sideways) / rowPixels;
    if (rows < 1) return height;
    return rows * rowPixels + frame + sideways;
}

// The blank the style leaves on both sides of a list's item.
int itemMargins(const QWidget* list) {
    return 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
}

// A narrow list, such as the kinds beside the scrutiny, keeps its items whole
// where it can: its scroll bar is thinner, there is no sideways bar, and its
// font narrows to the narrow face (see fittingFont) until the longest item fits
// beside the bar. It keeps its own size: its counts and kinds are read at the
// window's size, and an item that still does not fit can be read whole in its
// tip.
QFont fittingListFont(QFont font, const ListBox& box, QWidget* w, int height) {
    auto* list = qobject_cast<QListWidget*>(w);
    if (!list) return font;
    constexpr int kThinBar = 9;
    const int rowsShown =
        qMax(1, (height - 2 * list->frameWidth()) / listRowPixels(box, list, font));
    const bool scrolls =
        list->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && box.items.size() > rowsShown;
    const int frame = 2 * list->frameWidth() + itemMargins(list);
    auto widest = [&box](const QFont& f) {
        const QFontMetrics fm(f);
        int most = 0;
        for (const QString& item : box.items) most = qMax(most, fm.horizontalAdvance(item));
        return most;
    };
    int room =
        list->width() - frame - (scrolls ? list->verticalScrollBar()->sizeHint().width() : 0);
    if (widest(font) <= room) return font;
    // Too narrow for its items: the thin bar, then a narrower font.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (scrolls) {
        list->verticalScrollBar()->setStyleSheet(
            QStringLiteral("QScrollBar:vertical { width: %1px; }").arg(kThinBar));
        room = list->width() - frame - kThinBar;
    }
    return fittingFont(
        font, [&](const QFont& f) { return widest(f) <= room; }, pixelsOf(font));
}

// The tips of the items that the list shows cut.
void tipClippedItems(QListWidget* list) {
    const QFontMetrics fm(list->font());
    const int room = list->viewport()->width() - itemMargins(list);
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const QString tip = fm.horizontalAdvance(item->text()) > room ? item->text() : QString();
        if (item->toolTip() != tip) item->setToolTip(tip);
    }
}

// The room a one-line box gives its text: the box without its frame, and
// without the inner margin once the text needs it.
int lineRoom(const QLineEdit* edit, bool tight) {
    const int frame = edit->hasFrame()
                          ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit)
                          : 0;
    return edit->width() - 2 * frame - (tight ? 0 : 4);
}

// A one-line box whose text is wider than the box, such as a cost of a large
// file, narrows its font and gives up its inner margin rather than hide the
// text's end; what still does not fit can be read whole in the box's tip. A box
// the player types in, such as a limit code, keeps the window's font and its
// margin, so that he reads what he types: it scrolls with its cursor, and the
// whole text is in its tip. It follows every change of the text, typed or set.
void fitLineEdit(QLineEdit* edit, const TextBox& box, const QFont& own) {
    const QString& text = box.text;
    const bool roomy =
        box.locked ? QFontMetrics(own).horizontalAdvance(text) <= lineRoom(edit, false) : true;
    const QFont f = roomy ? own : fittingFont(own, [&](const QFont& font) {
        return QFontMetrics(font).horizontalAdvance(text) <= lineRoom(edit, true);
    });
    const QMargins margins = roomy ? QMargins() : QMargins(-2, 0, -2, 0);
    if (edit->textMargins() != margins) edit->setTextMargins(margins);
    if (edit->font() != f || !edit->testAttribute(Qt::WA_SetFont)) edit->setFont(f);
    const bool fits = QFontMetrics(f).horizontalAdvance(text) <= lineRoom(edit, !roomy);
    const QString tip = fits ? box.toolTip : text;
    if (edit->toolTip() != tip) edit->setToolTip(tip);
}

// A one-line box whose text is wider than the box, such as a long limit code,
// scrolls with its cursor and shows whole characters only: the one that its
// text area cuts at either side is left out, as half a digit against the frame
// reads as another digit.
class FormLineEdit : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    void paintEvent(QPaintEvent* e) override {
        QLineEdit::paintEvent(e);
        const QString text = displayText();
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const QRect area = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
        const QFontMetrics fm(font());
        if (text.isEmpty() || fm.horizontalAdvance(text) + 1 <= area.width() - 2 * kMargin) return;
        // Where each character starts, from where the cursor stands: the box's
        // cursor rectangle starts a few pixels before the cursor.
        const int at = cursorPosition();
        const int cursorX = cursorRect().x() + kCursorOffset;
        auto startOf = [&](int i) {
            return cursorX + fm.horizontalAdvance(text.left(i)) -
                   fm.horizontalAdvance(text.left(at));
        };
        // A character stands whole when its ink does, whatever blank it has
        // beside it; its smoothed edges may take a pixel more on either side.
        auto inkOf = [&](int i) {
            const QRect ink = fm.boundingRect(text.at(i));
            return QRect(startOf(i) + ink.left(), 0, ink.width(), 1);
        };
        const int n = int(text.size());
        int first = 0;
        while (first < n && inkOf(first).left() - 1 < area.left()) ++first;
        int last = first;
        while (last < n && inkOf(last).right() + 1 <= area.right()) ++last;
        QPainter p(this);
        const QBrush base = palette().brush(QPalette::Base);
        // Blank up to the ink of the whole characters, which may touch that of
        // the cut one.
        if (first > 0) {
            const int to = first < n ? inkOf(first).left() : area.right() + 1;
            p.fillRect(QRect(area.left(), area.top(), to - area.left(), area.height()), base);
        }
        // The cursor may stand where the cut character starts: it stays.
        if (last < n) {
            const int from = qMax(startOf(last) + (at == last ? 1 : 0),
                                  last > 0 ? inkOf(last - 1).right() + 1 : area.left());
            p.fillRect(QRect(from, area.top(), area.right() + 1 - from, area.height()), base);
        }
    }

  private:
    static constexpr int kMargin = 2;        // the box's own blank beside its text
    static constexpr int kCursorOffset = 5;  // from the cursor rectangle's left to the cursor
};

// Rows of a list at the height the form gives them, so that they stand level
// with the labels beside the list.
class RowHeightDelegate : public QStyledItemDelegate {
  public:
    RowHeightDelegate(int pixels, QObject* parent) : QStyledItemDelegate(parent), pixels_(pixels) {}
    int pixels() const { return pixels_; }
    void setPixels(int pixels) { pixels_ = pixels; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), pixels_);
    }

  private:
    int pixels_;
};

// A label that names rows or columns: its words stand where those are (see
// Label::rowStep and Label::columnCentres); any other label draws as a QLabel.
class FormLabel : public QLabel {
  public:
    FormLabel(const Label& label, QWidget* parent) : QLabel(parent), label_(label) {}
    bool anchored() const { return label_.rowStep > 0 || !label_.columnCentres.isEmpty(); }

  protected:
    void paintEvent(QPaintEvent* e) override {
        if (!anchored()) return QLabel::paintEvent(e);
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        const QStringList words = text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QFontMetrics fm(font());
        for (int i = 0; i < words.size(); ++i) {
            QRect place;
            if (label_.rowStep > 0) {
                // The rows of a list start below its one-pixel frame.
                const int step = qMax(1, toPixels(label_.rowStep));
                place = QRect(0, 1 + i * step, width(), step);
                // A row whose word would pass the label's foot is not named: no
                // word is drawn cut.
                if (place.top() + (step + fm.height()) / 2 > height()) break;
            } else {
                if (i >= label_.columnCentres.size()) break;
                const int centre = toPixels(label_.columnCentres[i]);
                const int half = fm.horizontalAdvance(words[i]) / 2 + 1;
                place = QRect(centre - half, 0, 2 * half, height());
            }
            p.drawText(place, Qt::AlignCenter, words[i]);
        }
    }

  private:
    const Label& label_;
};

// A line control: a widget as large as the box around the line, which lets the
// mouse through to what lies under it.
class LineWidget : public QWidget {
  public:
    LineWidget(const Line& line, QWidget* parent) : QWidget(parent), line_(line) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(toQColor(line_.color), 0));
        const QPoint origin(toPixels(line_.rect.left), toPixels(line_.rect.top));
        p.drawLine(QPoint(toPixels(line_.x1), toPixels(line_.y1)) - origin,
                   QPoint(toPixels(line_.x2), toPixels(line_.y2)) - origin);
    }

  private:
    const Line& line_;
};

// The lines of a virtual list, made when the view asks for them.
class VirtualListModel : public QAbstractListModel {
  public:
    VirtualListModel(VirtualList& list, QObject* parent)
        : QAbstractListModel(parent), list_(list) {}
    int rowCount(const QModelIndex& parent) const override {
        if (parent.isValid()) return 0;
        return int(qMin<qint64>(list_.lineCount(), std::numeric_limits<int>::max()));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return list_.item(index.row());
    }
    // The form changed the lines as a whole.
    void reload() {
        beginResetModel();
        endResetModel();
    }

  private:
    VirtualList& list_;
};

}  // namespace

FormWindow::FormWindow(Form& form, QWidget* parent) : QWidget(parent), form_(form) {
    if (!form_.host()) form_.setHost(&QtWindowHost::instance());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (!form_.menuBar().isEmpty()) {
        menuBar_ = new QMenuBar(this);
        createMenus(nullptr, form_.menuBar());
        layout->setMenuBar(menuBar_);
    }
    client_ = new QWidget(this);
    layout->addWidget(client_);
    client_->setMouseTracking(true);
    client_->installEventFilter(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(colors::face));
    setPalette(pal);
    setAutoFillBackground(true);
    // In list order, so that a later control stands in front of an earlier one.
    for (const ControlEntry& entry : form_.controls()) {
        QWidget* w = createWidget(entry);
        shown_.append({entry, w});
        widgets_.insert(entry.control->name, w);
        watch(w, entry);
    }
    // A control on a frame is the frame's child widget: it stands relative to
    // the frame, moves and hides with it, and above it.
    for (const Shown& s : shown_)
        if (s.entry.control->frame)
            if (QWidget* frame = widgets_.value(s.entry.control->frame->name))
                s.widget->setParent(frame);
    // A list whose rows stand beside another's, such as the marks beside the
    // kinds, leaves the scroll bar to that one and scrolls as it does.
    for (const Shown& s : shown_)
        if (const ListBox* box = s.entry.as<ListBox>(); box && box->scrollsWith)
            if (auto* other = qobject_cast<QListWidget*>(widgets_.value(box->scrollsWith->name))) {
                auto* list = qobject_cast<QListWidget*>(s.widget);
                list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                connect(other->verticalScrollBar(), &QScrollBar::valueChanged,
                        list->verticalScrollBar(), &QScrollBar::setValue);
                connect(list->verticalScrollBar(), &QScrollBar::valueChanged,
                        other->verticalScrollBar(), &QScrollBar::setValue);
            }
    // A line is drawn on its window or frame, under every control there: a
    // panel shown over it hides it, whatever their order in the form.
    for (const Shown& s : shown_)
        if (s.entry.kind == ControlKind::Line) s.widget->lower();
    openWindows().append(this);
    refresh();
}

void FormWindow::retire() {
    openWindows().removeAll(this);
}

QWidget* FormWindow::ownerForNewWindow() {
    // A window on its way out would take its children with it when Qt deletes it.
    auto* active = qobject_cast<FormWindow*>(QApplication::activeWindow());
    if (active && active->isVisible() && openWindows().contains(active)) return active;
    for (FormWindow* w : openWindows())
        if (w->isVisible()) return w;
    return nullptr;
}

FormWindow::~FormWindow() {
    openWindows().removeAll(this);
}

GridWidget* FormWindow::gridWidget(const QString& controlName) const {
    return qobject_cast<GridWidget*>(widget(controlName));
}

QAction* FormWindow::action(const QString& menuName) const {
    for (const auto& [menu, action] : actions_)
        if (menu->name == menuName) return action;
    return nullptr;
}

FormWindow* FormWindow::find(const QString& formName) {
    for (FormWindow* w : openWindows())
        if (w->form_.name == formName) return w;
    return nullptr;
}

FormWindow* FormWindow::find(const Form& form) {
    for (FormWindow* w : openWindows())
        if (&w->form_ == &form) return w;
    return nullptr;
}

void FormWindow::refreshAll() {
    const QList<FormWindow*> windows = openWindows();
    for (FormWindow* w : windows) w->refresh();
}

int FormWindow::runDepth_ = 0;

void FormWindow::repaintDuringRun() {
    refreshAll();
    ++runDepth_;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --runDepth_;
}

void FormWindow::retryHeldClose() {
    // Still inside the run (this came through one of its repaints): later.
    if (inRun()) {
        QTimer::singleShot(0, this, &FormWindow::retryHeldClose);
        return;
    }
    closeHeld_ = false;
    close();
}

void FormWindow::createMenus(QMenu* parent, const QList<Menu*>& entries) {
    for (Menu* m : entries) {
        QAction* action = nullptr;
        if (m->separator) {
            action = parent ? parent->addSeparator() : menuBar_->addSeparator();
        } else if (!m->items.isEmpty()) {
            QMenu* menu = parent ? parent->addMenu(m->caption) : menuBar_->addMenu(m->caption);
            createMenus(menu, m->items);
            action = menu->menuAction();
        } else {
            action = parent ? parent->addAction(m->caption) : menuBar_->addAction(m->caption);
            connect(action, &QAction::triggered, this, [this, m] {
                form_.fire(*m, Event::Click);
                afterFormEvent();
            });
        }
        actions_.append({m, action});
    }
}

void FormWindow::refreshMenus() {
    for (const auto& [m, action] : actions_) {
        const bool shown = form_.menuShown(*m);
        if (action->isVisible() != shown) action->setVisible(shown);
        if (action->isEnabled() != m->enabled) action->setEnabled(m->enabled);
        if (m->separator) continue;
        if (action->text() != m->caption) action->setText(m->caption);
        if (action->isCheckable() != m->checked) action->setCheckable(m->checked);
        if (action->isChecked() != m->checked) action->setChecked(m->checked);
    }
}

QWidget* FormWindow::createWidget(const ControlEntry& entry) {
    Control* c = entry.control;
    QWidget* parent = client_;
    switch (entry.kind) {
        case ControlKind::Grid: {
            auto* g = new GridWidget(*entry.as<Grid>(), form_, parent);
            connect(g, &GridWidget::formEvent, this, &FormWindow::afterFormEvent);
            return g;
        }
        case ControlKind::TextBox: {
            auto* box = entry.as<TextBox>();
            if (box->multiLine) {
                auto* edit = new QPlainTextEdit(parent);
                connect(edit, &QPlainTextEdit::textChanged, this, [this, box, edit] {
                    if (!refreshing_) box->text = fromScreenText(edit->toPlainText());
                });
                return edit;
            }
            auto* edit = new FormLineEdit(parent);
            // Qt cuts even the text set from code to the maximum length: the box
            // shows whatever the form holds, and the form's own limit stops typing
            // (see forwardKey).
            edit->setMaxLength(std::numeric_limits<int>::max());
            connect(edit, &QLineEdit::textEdited, this, [box, edit](const QString& text) {
                box->text = text;
                fitLineEdit(edit, *box, screenFont(*box));
            });
            return edit;
        }
        case ControlKind::Label: {
            auto* label = new FormLabel(*entry.as<Label>(), parent);
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::ListBox: {
            auto* list = new QListWidget(parent);
            auto* box = entry.as<ListBox>();
            // Every row one height, the form's or the font's, so that the list
            // can hold whole rows (see wholeRowsHeight).
            list->setItemDelegate(
                new RowHeightDelegate(listRowPixels(*box, list, list->font()), list));
            list->setUniformItemSizes(true);
            if (box->rowHeight > 0) {
                // A frame of one pixel, as the labels beside the rows expect.
                list->setFrameStyle(QFrame::Box | QFrame::Plain);
                list->setLineWidth(1);
                // A sideways bar would take a row's room; a cut item has its tip.
                list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            }
            if (box->multiSelect) {
                list->setSelectionMode(QAbstractItemView::ExtendedSelection);
                // What the user selects is the form's before any handler hears of it.
                connect(list, &QListWidget::itemSelectionChanged, this, [this, box, list] {
                    if (refreshing_) return;
                    box->clearSelection();
                    for (int i = 0; i < list->count(); ++i)
                        if (list->item(i)->isSelected()) box->setSelected(i, true);
                });
            }
            // A click, or a selection moved with the keyboard, selects and then runs the
            // handler; a selection set by the form itself runs nothing.
            connect(list, &QListWidget::currentRowChanged, this, [this, box](int row) {
                if (refreshing_ || listMouseDown_ || row < 0) return;
                box->listIndex = row;
                form_.fire(*box, Event::Click);
                afterFormEvent();
            });
            connect(list, &QListWidget::itemClicked, this,
                    [this, box, list](QListWidgetItem* item) {
                        box->listIndex = list->row(item);
                        form_.fire(*box, Event::Click);
                        afterFormEvent();
                    });
            connect(list, &QListWidget::itemDoubleClicked, this, [this, box] {
                if (form_.fire(*box, Event::DblClick)) afterFormEvent();
            });
            return list;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(parent);
            button->setAutoDefault(false);
            button->setFocusPolicy(Qt::StrongFocus);
            connect(button, &QPushButton::clicked, this, [this, c] {
                form_.fire(*c, Event::Click);
                afterFormEvent();
            });
            return button;
        }
        case ControlKind::Frame:
            return new QGroupBox(parent);
        case ControlKind::Line:
            return new LineWidget(*entry.as<Line>(), parent);
        case ControlKind::VirtualList: {
            auto* box = entry.as<VirtualList>();
            auto* view = new QListView(parent);
            auto* model = new VirtualListModel(*box, view);
            view->setModel(model);
            view->setUniformItemSizes(true);  // so that a long list is not measured line by line
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            // What the user selects is the form's before any handler hears of it.
            connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                    [this, box, view](const QItemSelection& on, const QItemSelection& off) {
                        if (refreshing_) return;
                        for (const QItemSelectionRange& r : off)
                            for (int i = r.top(); i <= r.bottom(); ++i) box->setSelected(i, false);
                        for (const QItemSelectionRange& r : on)
                            for (int i = r.top(); i <= r.bottom(); ++i) box->setSelected(i, true);
                        // The view shows this selection already.
                        for (Shown& s : shown_)
                            if (s.widget == view) s.selection = box->selectionVersion();
                    });
            connect(view, &QListView::clicked, this, [this, box](const QModelIndex& index) {
                box->listIndex = index.row();
                if (form_.fire(*box, Event::Click)) afterFormEvent();
            });
            connect(view, &QListView::doubleClicked, this, [this, box] {
                if (!form_.fire(*box, Event::DblClick)) return;
                // The release that ends the double click would narrow the
                // selection the handler made to the line under the mouse.
                swallowListRelease_ = true;
                afterFormEvent();
            });
            return view;
        }
        case ControlKind::ProgressBar: {
            auto* bar = new QProgressBar(parent);
            bar->setTextVisible(false);
            return bar;
        }
    }
    return new QWidget(parent);
}

void FormWindow::watch(QWidget* w, const ControlEntry& entry) {
    watched_.insert(w, entry);
    w->setMouseTracking(true);
    w->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        watched_.insert(area->viewport(), entry);
        area->viewport()->setMouseTracking(true);
        area->viewport()->installEventFilter(this);
    }
}

void FormWindow::refresh() {
    refreshing_ = true;
    if (windowTitle() != form_.caption) setWindowTitle(form_.caption);
    const QSize size(toPixels(form_.rect.width), toPixels(form_.rect.height));
    if (client_->size() != size || client_->minimumSize() != size) client_->setFixedSize(size);
    const QColor back = toQColor(form_.drawing.BackColor);
    if (client_->palette().color(QPalette::Window) != back) {
        QPalette pal = client_->palette();
        pal.setColor(QPalette::Window, back);
        client_->setPalette(pal);
        client_->setAutoFillBackground(true);
    }
    if (drawingRevision_ != form_.drawing.revision()) {
        drawingRevision_ = form_.drawing.revision();
        client_->update();
    }
    if (menuBar_) refreshMenus();
    for (Shown& s : shown_) refreshControl(s);
    // The focus that a handler asked for, once the controls show its changes.
    if (Control* c = form_.takeFocusRequest())
        if (QWidget* w = widgets_.value(c->name)) w->setFocus(Qt::OtherFocusReason);
    refreshing_ = false;
}

void FormWindow::refreshVirtualList(Shown& s) {
    auto* box = s.entry.as<VirtualList>();
    auto* view = qobject_cast<QListView*>(s.widget);
    auto* model = static_cast<VirtualListModel*>(view->model());
    if (s.content != box->contentVersion()) {
        model->reload();
        s.content = box->contentVersion();
        s.selection = ~quint64(0);
    }
    if (s.selection != box->selectionVersion()) {
        // The selection as runs of lines, one range each.
        QItemSelection selection;
        const int n = model->rowCount({});
        for (int i = 0; i < n;) {
            if (!box->selected(i)) {
                ++i;
                continue;
            }
            int j = i;
            while (j + 1 < n && box->selected(j + 1)) ++j;
            selection.select(model->index(i), model->index(j));
            i = j + 1;
        }
        view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        s.selection = box->selectionVersion();
    }
    const QModelIndex current = box->listIndex >= 0 && box->listIndex < model->rowCount({})
                                    ? model->index(int(box->listIndex))
                                    : QModelIndex();
    if (view->currentIndex() != current)
        view->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    if (box->bringIntoView >= 0) {
        if (box->bringIntoView < model->rowCount({}))
            view->scrollTo(model->index(int(box->bringIntoView)), QAbstractItemView::PositionAtTop);
        box->bringIntoView = -1;
    }
    setColors(view, QPalette::Base, box->backColor, QPalette::Text, box->foreColor);
}

void FormWindow::refreshControl(Shown& s) {
    Control* c = s.entry.control;
    QWidget* w = s.widget;
    if (auto* grid = qobject_cast<GridWidget*>(w)) {
        grid->refresh();
        return;
    }
    if (s.entry.kind == ControlKind::Line) {
        const QRect r = toPixels(c->rect);
        const QRect box(r.topLeft(), QSize(r.width() + 1, r.height() + 1));
        if (w->geometry() != box) w->setGeometry(box);
        w->update();
        if (w->isHidden() == c->visible) w->setVisible(c->visible);
        return;
    }
    QRect r = toPixels(c->rect);
    QFont f = screenFont(*c);
    if (const ListBox* box = s.entry.as<ListBox>()) {
        auto* list = qobject_cast<QListWidget*>(w);
        if (list->width() != r.width()) list->resize(r.width(), list->height());
        f = fittingListFont(f, *box, w, r.height());
        const int rows = listRowPixels(*box, list, f);
        if (auto* delegate = dynamic_cast<RowHeightDelegate*>(list->itemDelegate());
            delegate && delegate->pixels() != rows) {
            delegate->setPixels(rows);
            list->doItemsLayout();
        }
        int widest = 0;
        if (list->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
            const QFontMetrics fm(f);
            for (const QString& item : box->items)
                widest = qMax(widest, fm.horizontalAdvance(item));
        }
        r.setHeight(wholeRowsHeight(list, r.height(), rows, box->listCount(), widest));
    } else if (const VirtualList* box = s.entry.as<VirtualList>()) {
        // Its lines are alike: the first ones tell how wide they are.
        auto* view = qobject_cast<QListView*>(w);
        if (view->width() != r.width()) view->resize(r.width(), view->height());
        const QFontMetrics fm(f);
        int widest = 0;
        for (qint64 i = 0; i < qMin<qint64>(box->lineCount(), 64); ++i)
            widest = qMax(widest, fm.horizontalAdvance(box->item(i)));
        r.setHeight(
            wholeRowsHeight(view, r.height(), naturalRowPixels(view, f), box->lineCount(), widest));
    }
    if (w->geometry() != r) w->setGeometry(r);
    const auto* formLabel = dynamic_cast<FormLabel*>(w);
    if (const Label* label = s.entry.as<Label>(); label && !formLabel->anchored()) {
        // A long status or help text narrows rather than lose its end; what
        // still does not fit can be read whole in the label's tip.
        const QString text = toScreenText(label->caption);
        f = fittingFont(f, [&](const QFont& font) { return textFits(font, text, r.size()); });
        const QString tip = textFits(f, text, r.size()) ? QString() : text;
        if (w->toolTip() != tip) w->setToolTip(tip);
    } else if (label) {
        // Words beyond the rows or columns it names can be read in its tip.
        const qsizetype words = label->caption.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
        const bool cut = label->rowStep > 0
                             ? 1 + words * qMax(1, toPixels(label->rowStep)) > r.height()
                             : words > label->columnCentres.size();
        const QString tip = cut ? toScreenText(label->caption) : QString();
        if (w->toolTip() != tip) w->setToolTip(tip);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        // A long title narrows rather than lose its end; what still does not
        // fit can be read whole in the frame's tip.
        const QString title = s.entry.as<Frame>()->caption;
        f = fittingFont(f, [&](const QFont& font) { return titleFits(g, font, title, r.size()); });
        const QString tip = titleFits(g, f, title, r.size()) ? c->toolTip : title;
        if (w->toolTip() != tip) w->setToolTip(tip);
    } else if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPushButton*>(w) &&
               w->toolTip() != c->toolTip) {
        w->setToolTip(c->toolTip);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        fitLineEdit(edit, *s.entry.as<TextBox>(), f);
    else if (w->font() != f || !w->testAttribute(Qt::WA_SetFont))
        // A font of its own, so that the narrower title of the frame it stands
        // on does not pass to it.
        w->setFont(f);
    if (w->isEnabled() != c->enabled) w->setEnabled(c->enabled);

    switch (s.entry.kind) {
        case ControlKind::Grid:
            break;
        case ControlKind::TextBox: {
            auto* box = s.entry.as<TextBox>();
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                if (edit->text() != box->text) {
                    edit->setText(box->text);
                    // A box shown, not being typed in, shows its text from the start.
                    if (!edit->hasFocus()) edit->setCursorPosition(0);
                }
                if (edit->isReadOnly() != box->locked) edit->setReadOnly(box->locked);
            } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
                // A box a character or two wide shows its lines without scroll bars,
                // which would take all of its room.
                if (r.width() < 30 && edit->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
                    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                    edit->document()->setDocumentMargin(1);
                }
                const QString text = toScreenText(box->text);
                if (edit->toPlainText() != text) edit->setPlainText(text);
                if (edit->isReadOnly() != box->locked) edit->setReadOnly(box->locked);
            }
            setColors(w, QPalette::Base, box->backColor, QPalette::Text, box->foreColor);
            break;
        }
        case ControlKind::Label: {
            auto* label = s.entry.as<Label>();
            auto* l = qobject_cast<QLabel*>(w);
            const QString text = toScreenText(label->caption);
            if (l->text() != text) l->setText(text);
            // A label one line high is cut at its edge, not wrapped into a line
            // that shows only its top.
            const bool wraps = l->height() >= 2 * l->fontMetrics().lineSpacing();
            if (l->wordWrap() != wraps) l->setWordWrap(wraps);
            // A heading starts where the lines it heads start, past the list's
            // frame and the margin of its items.
            if (QWidget* under = label->heads ? widgets_.value(label->heads->name) : nullptr) {
                const auto* frame = qobject_cast<QFrame*>(under);
                const int margin =
                    under->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, under) + 1;
                const int start =
                    under->mapTo(client_, QPoint((frame ? frame->frameWidth() : 0) + margin, 0))
                        .x();
                const int indent = qMax(0, start - l->mapTo(client_, QPoint()).x());
                if (l->indent() != indent) l->setIndent(indent);
            }
            setColors(w, QPalette::Window, label->backColor, QPalette::WindowText,
                      label->foreColor);
            if (l->autoFillBackground() == label->transparent)
                l->setAutoFillBackground(!label->transparent);
            break;
        }
        case ControlKind::ListBox: {
            auto* box = s.entry.as<ListBox>();
            auto* list = qobject_cast<QListWidget*>(w);
            bool same = list->count() == box->items.size();
            for (int i = 0; same && i < list->count(); ++i)
                same = list->item(i)->text() == box->items[i];
            if (!same) {
                list->clear();
                list->addItems(box->items);
            }
            setColors(w, QPalette::Base, box->backColor, QPalette::Text, colors::black);
            const int index = box->listIndex < list->count() ? box->listIndex : -1;
            if (!box->multiSelect) {
                if (list->currentRow() != index) list->setCurrentRow(index);
            } else {
                // The current item moves without touching the selection, which
                // the form keeps item by item.
                if (list->currentRow() != index)
                    list->setCurrentRow(index, QItemSelectionModel::NoUpdate);
                for (int i = 0; i < list->count(); ++i) {
                    QListWidgetItem* item = list->item(i);
                    if (item->isSelected() != box->selected(i)) item->setSelected(box->selected(i));
                }
            }
            if (box->bringIntoView >= 0) {
                if (QListWidgetItem* item = list->item(box->bringIntoView))
                    list->scrollToItem(item, QAbstractItemView::EnsureVisible);
                box->bringIntoView = -1;
            }
            setColors(w, QPalette::Base, box->backColor, QPalette::Text, box->foreColor);
            tipClippedItems(list);
            break;
        }
        case ControlKind::Button: {
            auto* b = qobject_cast<QPushButton*>(w);
            const Button* button = s.entry.as<Button>();
            const QString caption = buttonText(button->caption, b);
            if (b->text() != caption) b->setText(caption);
            // A caption cut by its button can be read whole in its tip.
            const QString tip = buttonFits(b)
                                    ? button->toolTip
                                    : toScreenText(button->caption).remove(QLatin1Char('&'));
            if (b->toolTip() != tip) b->setToolTip(tip);
            break;
        }
        case ControlKind::Frame: {
            auto* g = qobject_cast<QGroupBox*>(w);
            const Frame* frame = s.entry.as<Frame>();
            if (g->title() != frame->caption) g->setTitle(frame->caption);
            // Opaque, so that a panel hides what it stands over.
            setColors(w, QPalette::Window, frame->backColor, QPalette::WindowText, colors::black);
            if (!g->autoFillBackground()) g->setAutoFillBackground(true);
            break;
        }
        case ControlKind::Line:
            break;
        case ControlKind::VirtualList:
            refreshVirtualList(s);
            break;
        case ControlKind::ProgressBar: {
            auto* bar = qobject_cast<QProgressBar*>(w);
            auto* p = s.entry.as<ProgressBar>();
            // A maximum of 0 would turn Qt's bar into a busy indicator.
            const int max = qMax(1, p->max);
            if (bar->maximum() != max) bar->setRange(0, max);
            if (bar->value() != p->value()) bar->setValue(p->value());
            break;
        }
    }
    if (w->isHidden() == c->visible) w->setVisible(c->visible);
}

QSize FormWindow::imageTwips() const {
    return QSize(form_.rect.width, form_.rect.height);
}

void FormWindow::renderImage(QPainter& painter, double unitsPerTwip) {
    refresh();
    // The window is recorded as drawing commands first and replayed at the
    // painter's scale: a printer (or PDF) then gets texts and lines, where a
    // window rendered straight onto it would come as one large picture.
    QPicture picture;
    {
        QPainter recorder(&picture);
        client_->render(&recorder, QPoint(), QRegion(),
                        QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // A picture replays at the resolution of the device it is drawn on; the
    // scale here is already the device's.
    const QPaintDevice* device = painter.device();
    const double x = device ? double(picture.logicalDpiX()) / device->logicalDpiX() : 1;
    const double y = device ? double(picture.logicalDpiY()) / device->logicalDpiY() : 1;
    painter.save();
    painter.scale(unitsPerTwip * kTwipsPerPixel * x, unitsPerTwip * kTwipsPerPixel * y);
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

void FormWindow::afterFormEvent() {
    refreshAll();
    const QList<FormWindow*> windows = openWindows();
    for (FormWindow* w : windows) emit w->formEvent();
}

bool FormWindow::forwardKey(QObject* target, const ControlEntry& entry, QKeyEvent* e) {
    if (replayingKey_) return false;
    const int code = characterCode(e);
    if (code == 0) return false;
    int key = code;
    if (form_.handles(*entry.control, Event::KeyPress)) {
        form_.fire(*entry.control, Event::KeyPress, key);
        afterFormEvent();
    }
    if (key == 0) return true;  // the handler swallowed it
    // The handler hears the key of a full box too; only then is the character refused.
    if (key >= 32 && !takesTypedCharacter(target, entry)) return true;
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

bool FormWindow::takesTypedCharacter(QObject* target, const ControlEntry& entry) const {
    const TextBox* box = entry.as<TextBox>();
    if (!box) return true;
    int selected = 0;
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        selected = int(edit->selectedText().size());
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(target))
        selected = int(edit->textCursor().selectedText().size());
    return box->takesTypedCharacter(selected);
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_) {
        if (event->type() == QEvent::MouseMove) clientMouseMove(static_cast<QMouseEvent*>(event));
        if (event->type() == QEvent::Paint && !form_.drawing.texts().isEmpty()) {
            // The drawing lies on the window, under its controls.
            QPainter p(client_);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
            paintDrawing(p, form_.drawing);
        }
        return QWidget::eventFilter(watched, event);
    }
    const auto it = watched_.constFind(watched);
    if (it == watched_.constEnd()) return QWidget::eventFilter(watched, event);
    const ControlEntry entry = it.value();
    Control& control = *entry.control;
    // A list's viewport stands for its list.
    QWidget* controlWidget = widgets_.value(control.name);

    switch (event->type()) {
        case QEvent::MouseMove:
            // A disabled control hears nothing; its moves fall through to the window.
            if (controlWidget->isEnabled() && form_.fire(control, Event::MouseMove))
                afterFormEvent();
            break;
        case QEvent::KeyPress:
            if (entry.kind != ControlKind::Grid)
                return forwardKey(watched, entry, static_cast<QKeyEvent*>(event));
            break;
        case QEvent::MouseButtonPress:
            if (entry.kind == ControlKind::ListBox) listMouseDown_ = true;
            swallowListRelease_ = false;
            break;
        case QEvent::MouseButtonRelease: {
            if (entry.kind == ControlKind::ListBox) listMouseDown_ = false;
            if (entry.kind == ControlKind::VirtualList && swallowListRelease_) {
                swallowListRelease_ = false;
                return true;
            }
            // Grids, buttons and lists report their own clicks.
            if (entry.kind != ControlKind::Label && entry.kind != ControlKind::Frame &&
                entry.kind != ControlKind::TextBox && entry.kind != ControlKind::ProgressBar)
                break;
            auto* me = static_cast<QMouseEvent*>(event);
            auto* w = static_cast<QWidget*>(watched);
            if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint()) &&
                form_.fire(control, Event::Click))
                afterFormEvent();
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormWindow::clientMouseMove(QMouseEvent* e) {
    // A move that a control let through reaches the window too: it belongs to the
    // control, unless the control is disabled, which leaves its moves to the window.
    QWidget* child = client_->childAt(e->position().toPoint());
    while (child && child->parentWidget() != client_) child = child->parentWidget();
    if (child && child->isEnabled()) return;
    if (form_.fire(Event::MouseMove)) afterFormEvent();
}

void FormWindow::closeEvent(QCloseEvent* e) {
    // A close that reaches the window while a run repaints would run the unload
    // inside the run's handler: it waits until the run has ended.
    if (inRun()) {
        e->ignore();
        if (!closeHeld_) {
            closeHeld_ = true;
            QTimer::singleShot(0, this, &FormWindow::retryHeldClose);
        }
        return;
    }
    // The close box unloads the form, whose Unload handler may cancel it.
    const bool close = closeRequested ? closeRequested() : form_.unload();
    if (!close) {
        e->ignore();
        refreshAll();
        return;
    }
    e->accept();
}

}  // namespace mv::gui
