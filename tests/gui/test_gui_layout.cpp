// Every window as a player reads it, opened with real content: no text below
// 8 pixels, every row label level with the row it names and every heading over
// its column, no control outside its window or frame, and every text whole or
// cut with the whole of it in its tip. MORVALEN_SHOTS=DIR keeps an image of
// each window there.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <functional>

#include "analysis/Estadistica.h"
#include "gui/formwindow.h"
#include "gui/gridwidget.h"
#include "gui/qtcommon.h"
#include "main/help.h"
#include "main/season_file.h"
#include "model/kinds.h"
#include "output/EDITaD234.h"
#include "output/boletomv.h"
#include "output/slip_settings.h"
#include "program/mainform.h"
#include "tests/filters/developments.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/output/slip_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using mv::gui::FormWindow;

namespace {

bool isInk(QRgb p) {
    return qGray(p) < 200;
}

// The centres of the bands of ink of a widget, along its height (rows) or its
// width (columns), in window coordinates; a band ends at `gap` blank lines.
QList<int> inkBands(QWidget* w, QWidget* window, bool rows, int gap) {
    const QImage image = w->grab().toImage();
    const int length = rows ? image.height() : image.width();
    const int across = rows ? image.width() : image.height();
    QList<int> centres;
    int start = -1, last = -1;
    for (int i = 0; i <= length; ++i) {
        bool ink = false;
        for (int j = 0; i < length && j < across && !ink; ++j)
            ink = isInk(rows ? image.pixel(j, i) : image.pixel(i, j));
        if (ink) {
            if (start < 0) start = i;
            last = i;
        } else if (start >= 0 && (i - last >= gap || i == length)) {
            const int centre = (start + last + 1) / 2;
            const QPoint at = w->mapTo(window, rows ? QPoint(0, centre) : QPoint(centre, 0));
            centres << (rows ? at.y() : at.x());
            start = -1;
        }
    }
    return centres;
}

// The window x of every "|" drawn in `area` of a widget: a column of ink as tall
// as the font, which no letter or digit is.
QList<int> bars(QWidget* w, FormWindow* win, const QRect& area) {
    const QImage image = w->grab(area).toImage();
    const int tall = qRound(0.9 * QFontInfo(w->font()).pixelSize());
    QList<int> out;
    int from = -1;
    for (int x = 0; x <= image.width(); ++x) {
        int run = 0, longest = 0;
        for (int y = 0; x < image.width() && y < image.height(); ++y) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            longest = qMax(longest, run);
        }
        if (longest >= tall && from < 0) from = x;
        if (longest < tall && from >= 0) {
            out << w->mapTo(win, QPoint(area.left() + (from + x - 1) / 2, 0)).x();
            from = -1;
        }
    }
    return out;
}

QListWidget* listOf(FormWindow* win, const QString& name) {
    return qobject_cast<QListWidget*>(win->widget(name));
}

int rowCentre(FormWindow* win, QListWidget* list, int row) {
    return list->viewport()->mapTo(win, list->visualItemRect(list->item(row)).center()).y();
}

int columnCentre(FormWindow* win, QWidget* w) {
    return w->mapTo(win, w->rect().center()).x();
}

// A one-line box shows its text whole when the end stands as far from the
// start as the text is wide: a box too narrow scrolls its text instead.
bool lineWhole(QLineEdit* edit) {
    const int cursor = edit->cursorPosition();
    edit->setCursorPosition(int(edit->text().size()));
    const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(0);
    const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit->setCursorPosition(cursor);
    const int wide = edit->fontMetrics().horizontalAdvance(edit->text());
    return qAbs(end - start - wide) <= 1 && end < edit->width();
}

// Whether a one-line box shows a character cut by either side of its text
// area, against its frame: ink on the area's first or last column, where a
// character that goes on past the edge is cut.
bool cutAtAnEdge(QLineEdit* edit) {
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    const QRect area = edit->style()
                           ->subElementRect(QStyle::SE_LineEditContents, &opt, edit)
                           .marginsRemoved(edit->textMargins());
    const QImage image = edit->grab().toImage();
    const int back = qGray(edit->palette().color(QPalette::Base).rgb());
    for (int x : {area.left(), area.right()})
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qAbs(qGray(image.pixel(x, y)) - back) > 80) return true;
    return false;
}

bool labelWhole(QLabel* label) {
    const QRect needed = label->fontMetrics().boundingRect(
        QRect(0, 0, label->width(), 1 << 20), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
        label->text());
    return needed.height() <= label->height() && needed.width() <= label->width();
}

// A label that heads columns shows each word whole, centred over its column
// within the label, and has a column for every word.
bool columnsWhole(QLabel* label, const Label& l) {
    const QStringList words = label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() > l.columnCentres.size()) return false;
    for (int i = 0; i < words.size(); ++i) {
        const int centre = mv::gui::toPixels(l.columnCentres[i]);
        const int half = label->fontMetrics().horizontalAdvance(words[i]) / 2;
        if (centre - half < 0 || centre + half > label->width() ||
            label->fontMetrics().tightBoundingRect(words[i]).height() > label->height())
            return false;
    }
    return true;
}

// Where a label's letters are, in its own coordinates: the box round every
// pixel that stands out from its background.
QRect inkBox(QWidget* w) {
    const QImage image = w->grab().toImage();
    const int back = qGray(w->palette().color(w->backgroundRole()).rgb());
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAlpha(p) >= 128 && qAbs(qGray(p) - back) > 80) box |= QRect(x, y, 1, 1);
        }
    return box;
}

QRect inWindow(QWidget* w, FormWindow* win, const QRect& r) {
    return r.isEmpty() ? QRect() : QRect(w->mapTo(win, r.topLeft()), r.size());
}

// Where a control draws its text, in window coordinates: a label's letters, a
// frame's title, and all of any other control (a box, list or button).
QRect textArea(QWidget* w, FormWindow* win) {
    if (qobject_cast<QLabel*>(w)) return inWindow(w, win, inkBox(w));
    if (auto* grid = qobject_cast<mv::gui::GridWidget*>(w)) {
        QRect cells;
        for (int r = 0; r < grid->grid().rows(); ++r)
            for (int c = 0; c < grid->grid().cols(); ++c)
                if (!grid->grid().text(r, c).trimmed().isEmpty()) cells |= grid->cellRect(r, c);
        return inWindow(w, win, cells & w->rect());
    }
    if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        if (frame->title().isEmpty()) return {};
        const QFontMetrics fm(frame->font());
        return inWindow(w, win,
                        QRect(0, 0, fm.horizontalAdvance(frame->title()) + 12, fm.height()));
    }
    return inWindow(w, win, w->rect());
}

// What a control hides of those under it: an opaque label or frame all of
// itself, a transparent label its letters.
QRect coverArea(QWidget* w, FormWindow* win) {
    if (qobject_cast<QGroupBox*>(w)) return textArea(w, win);
    if (qobject_cast<QLabel*>(w) && !w->autoFillBackground()) return textArea(w, win);
    return inWindow(w, win, w->rect());
}

// The control widgets of a window in the order they are painted: each after
// the frame it stands on, a later one over an earlier one.
void paintOrder(QWidget* parent, const QSet<QWidget*>& controls, QList<QWidget*>& out) {
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) continue;
        if (controls.contains(w)) out << w;
        paintOrder(w, controls, out);
    }
}

// No control's text under or over another control: a label's letters, a
// frame's title, a box's or a button's text each stand clear of every other
// control, but the frame they stand on.
QStringList coverFaults(FormWindow* win) {
    QSet<QWidget*> controls;
    QHash<QWidget*, QString> nameOf;
    for (const ControlEntry& entry : win->form().controls()) {
        QWidget* w = win->widget(entry.control->name);
        if (!w || !w->isVisible() || entry.kind == ControlKind::Line) continue;
        controls.insert(w);
        nameOf.insert(w, entry.control->name);
    }
    QList<QWidget*> order;
    paintOrder(win, controls, order);
    // A control wholly under a panel laid over it is not on screen.
    auto underPanel = [&](int a) {
        const QRect area = inWindow(order[a], win, order[a]->rect());
        for (int b = a + 1; b < order.size(); ++b)
            if (qobject_cast<QGroupBox*>(order[b]) && !order[b]->isAncestorOf(order[a]) &&
                inWindow(order[b], win, order[b]->rect()).contains(area))
                return true;
        return false;
    };
    QStringList faults;
    for (int a = 0; a < order.size(); ++a) {
        QWidget* wa = order[a];
        const QRect text = textArea(wa, win);
        if (text.isEmpty() || underPanel(a)) continue;
        for (int b = 0; b < order.size(); ++b) {
            QWidget* wb = order[b];
            if (a == b || wb->isAncestorOf(wa) || underPanel(b)) continue;
            const QRect other = b > a ? coverArea(wb, win) : textArea(wb, win);
            if (text.intersects(other))
                faults << QStringLiteral("%1.%2: its text meets %3 (%4,%5 %6x%7 / %8,%9 %10x%11)")
                              .arg(win->form().name, nameOf[wa], nameOf[wb])
                              .arg(text.x())
                              .arg(text.y())
                              .arg(text.width())
                              .arg(text.height())
                              .arg(other.x())
                              .arg(other.y())
                              .arg(other.width())
                              .arg(other.height());
        }
    }
    return faults;
}

QString toScreen(const QString& caption) {
    return QString(caption).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// A button's caption whole within it, or whole in its tip.
bool buttonWhole(QPushButton* b) {
    const QFontMetrics fm(b->font());
    const QStringList lines = QString(b->text()).remove(QLatin1Char('&')).split(QLatin1Char('\n'));
    int widest = 0;
    for (const QString& line : lines) widest = qMax(widest, fm.horizontalAdvance(line.trimmed()));
    return widest <= b->width() - 4 && int(lines.size()) * fm.height() <= b->height();
}

// Where a frame's style draws its title, and whether the title is whole there:
// as wide as its text, and within the frame.
QRect titleRect(QGroupBox* g) {
    QStyleOptionGroupBox opt;
    opt.initFrom(g);
    opt.text = g->title();
    opt.textAlignment = g->alignment();
    opt.lineWidth = 1;
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    opt.features = g->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
}
bool titleWhole(QGroupBox* g) {
    const QRect title = titleRect(g);
    return g->rect().contains(title) &&
           title.width() >= g->fontMetrics().horizontalAdvance(g->title()) &&
           title.height() >= g->fontMetrics().height();
}

// A grid's cells drawn whole, at 8 pixels or more, or cut with the whole text
// in the tip where the pointer rests on them; a text whose ink runs into its
// cell's right edge is cut.
QStringList gridFaults(mv::gui::GridWidget* grid, const QString& name) {
    QStringList faults;
    const QImage image = grid->grab().toImage();
    const int line = grid->grid().gridLinesBold ? 2 : 1;
    for (int r = 0; r < grid->grid().rows(); ++r)
        for (int c = 0; c < grid->grid().cols(); ++c) {
            const QString text = grid->grid().text(r, c);
            if (text.trimmed().isEmpty() || (r == grid->grid().row && c == grid->grid().col))
                continue;
            // The part of the cell the grid shows, within its lines.
            const QRect inner = (grid->cellRect(r, c) & grid->rect()).adjusted(0, 0, -line, -line);
            if (inner.width() <= 2) continue;
            const QString at = QStringLiteral("%1(%2,%3)").arg(name).arg(r).arg(c);
            const QFont drawn = grid->cellFont(r, c);
            if (QFontInfo(drawn).pixelSize() < 8)
                faults << at + QStringLiteral(": %1 px").arg(QFontInfo(drawn).pixelSize());
            const QRgb back = image.pixel(inner.right(), inner.top() + 1);
            bool edge = false;
            for (int y = inner.top() + 1; y < inner.bottom() && !edge; ++y)
                edge = qAbs(qGray(image.pixel(inner.right(), y)) - qGray(back)) > 80;
            if (!edge && QFontMetrics(drawn).horizontalAdvance(text) <= inner.width() - 2) continue;
            QHelpEvent help(QEvent::ToolTip, inner.center(), grid->mapToGlobal(inner.center()));
            QCoreApplication::sendEvent(grid, &help);
            if (!QToolTip::isVisible() || QToolTip::text() != text)
                faults << at + QStringLiteral(": cut \"%1\" without its tip").arg(text);
            QToolTip::hideText();
        }
    return faults;
}

// The box round the pixels of `area` that stand out from `back`.
QRect inkIn(const QImage& image, const QRect& area, QRgb back) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qAbs(qGray(image.pixel(x, y)) - qGray(back)) > 80) box |= QRect(x, y, 1, 1);
    return box;
}

bool isNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*-?[0-9][0-9.,]*\\s*$"));
    return number.match(text).hasMatch();
}

// The control's family at the window's own size (8 points).
QFont windowSize(const QFont& drawn) {
    QFont own = drawn;
    own.setFamily(QFontInfo(drawn).fixedPitch() ? QStringLiteral("DejaVu Sans Mono")
                                                : QStringLiteral("Liberation Sans"));
    own.setBold(false);
    own.setPixelSize(mv::gui::screenFont(QString(), 8).pixelSize());
    return own;
}

// A number drawn in `area` as a player reads it: its digits as tall as in the
// control's family at the window's own size, and as wide within two pixels, so
// neither smaller nor narrowed; an empty text when so.
QString smallNumber(const QImage& image, const QRect& area, QRgb back, const QString& text,
                    const QFont& drawn) {
    const QRect wanted = QFontMetrics(windowSize(drawn)).tightBoundingRect(text.trimmed());
    const QRect ink = inkIn(image, area, back);
    if (ink.height() >= wanted.height() && ink.width() >= wanted.width() - 2) return {};
    return QStringLiteral("\"%1\" drawn %2x%3 px, %4x%5 at the window's size")
        .arg(text.trimmed())
        .arg(ink.width())
        .arg(ink.height())
        .arg(wanted.width())
        .arg(wanted.height());
}

// Every number of the lists and grids `names` of a window drawn at the
// window's own size (see smallNumber); an item or cell cut at its edge is
// measured by its height alone.
QStringList numberFaults(FormWindow* win, const QStringList& names) {
    QStringList faults;
    for (const QString& name : names) {
        QWidget* w = win->widget(name);
        if (!w || !w->isVisible()) {
            faults << name + QStringLiteral(": not shown");
            continue;
        }
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            const QImage image = list->viewport()->grab().toImage();
            const QRgb back = list->palette().color(QPalette::Base).rgb();
            for (int i = 0; i < list->count(); ++i) {
                const QString text = list->item(i)->text();
                const QRect item = list->visualItemRect(list->item(i));
                if (!isNumber(text) || list->item(i)->isSelected() ||
                    !list->viewport()->rect().contains(item))
                    continue;
                const bool cut = list->item(i)->toolTip() == text;
                const QString fault =
                    smallNumber(image, item, back, cut ? text.left(1) : text, list->font());
                if (!fault.isEmpty()) faults << QStringLiteral("%1(%2): ").arg(name).arg(i) + fault;
            }
        } else if (auto* grid = qobject_cast<mv::gui::GridWidget*>(w)) {
            const QImage image = grid->grab().toImage();
            const int line = grid->grid().gridLinesBold ? 2 : 1;
            for (int r = 0; r < grid->grid().rows(); ++r)
                for (int c = 0; c < grid->grid().cols(); ++c) {
                    const QString text = grid->grid().text(r, c);
                    const QRect cell = grid->cellRect(r, c).adjusted(0, 0, -line, -line);
                    if (!isNumber(text) || !grid->rect().contains(cell)) continue;
                    const QRgb back = image.pixel(cell.left() + 1, cell.top() + 1);
                    const QString fault = smallNumber(image, cell.adjusted(1, 1, -1, -1), back,
                                                      text, grid->cellFont(r, c));
                    if (!fault.isEmpty())
                        faults << QStringLiteral("%1(%2,%3): ").arg(name).arg(r).arg(c) + fault;
                }
        }
    }
    return faults;
}

// A text drawn in `area` with its letters and digits at least as tall as in
// the control's family at the window's own size: a narrower face is read as
// well; an empty text when so.
QString shortText(const QImage& image, const QRect& area, QRgb back, const QString& text,
                  const QFont& drawn) {
    const QRect wanted = QFontMetrics(windowSize(drawn)).tightBoundingRect(text.trimmed());
    const QRect ink = inkIn(image, area, back);
    if (ink.height() >= wanted.height()) return {};
    return QStringLiteral("\"%1\" drawn %2 px high, %3 at the window's size")
        .arg(text.trimmed())
        .arg(ink.height())
        .arg(wanted.height());
}

// Every text of the lists and labels `names` of a window as a player reads it:
// the items of a list and the words of a label each at least as tall as at the
// window's own size (see shortText), a label that names rows word by word on
// its rows.
QStringList smallTextFaults(FormWindow* win, const QStringList& names) {
    QStringList faults;
    for (const QString& name : names) {
        QWidget* w = win->widget(name);
        if (!w || !w->isVisible()) {
            faults << name + QStringLiteral(": not shown");
            continue;
        }
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            list->doItemsLayout();  // rows given since the list last laid them out
            const QImage image = list->viewport()->grab().toImage();
            const QRgb back = list->palette().color(QPalette::Base).rgb();
            for (int i = 0; i < list->count(); ++i) {
                const QString text = list->item(i)->text();
                const QRect item = list->visualItemRect(list->item(i));
                if (text.trimmed().isEmpty() || list->item(i)->isSelected() ||
                    !list->viewport()->rect().contains(item))
                    continue;
                const QString fault = shortText(image, item, back, text, list->font());
                if (!fault.isEmpty()) faults << QStringLiteral("%1(%2): ").arg(name).arg(i) + fault;
            }
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            const Label* l = nullptr;
            for (const ControlEntry& entry : win->form().controls())
                if (entry.control->name == name) l = entry.as<Label>();
            const QImage image = label->grab().toImage();
            const QRgb back = label->palette().color(label->backgroundRole()).rgb();
            const QStringList words = label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (l && l->rowStep > 0) {
                const int step = mv::gui::toPixels(l->rowStep);
                for (int i = 0; i < words.size() && 1 + (i + 1) * step <= label->height(); ++i) {
                    const QString fault =
                        shortText(image, QRect(0, 1 + i * step, label->width(), step), back,
                                  words[i], label->font());
                    if (!fault.isEmpty())
                        faults << QStringLiteral("%1 row %2: ").arg(name).arg(i) + fault;
                }
            } else {
                const QString fault =
                    shortText(image, label->rect(), back, label->text(), label->font());
                if (!fault.isEmpty()) faults << name + QStringLiteral(": ") + fault;
            }
        }
    }
    return faults;
}

// The faults of every shown control of a window.
QStringList readingFaults(FormWindow* win) {
    QStringList faults;
    Form& form = win->form();
    for (const ControlEntry& entry : form.controls()) {
        QWidget* w = win->widget(entry.control->name);
        if (!w || !w->isVisible() || entry.kind == ControlKind::Line) continue;
        const QString name = form.name + QLatin1Char('.') + entry.control->name;
        if (QFontInfo(w->font()).pixelSize() < 8)
            faults << name + QStringLiteral(": %1 px").arg(QFontInfo(w->font()).pixelSize());
        if (!w->parentWidget()->rect().contains(w->geometry())) faults << name + ": outside";
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const Label* l = entry.as<Label>();
            const bool whole =
                l && !l->columnCentres.isEmpty() ? columnsWhole(label, *l) : labelWhole(label);
            if (!whole && label->toolTip() != label->text())
                faults << name + ": cut \"" + label->text() + "\" without its tip";
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!lineWhole(edit) && edit->toolTip() != edit->text())
                faults << name + ": cut \"" + edit->text() + "\" without its tip";
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            const QString caption = toScreen(entry.as<Button>()->caption).remove(QLatin1Char('&'));
            if (!buttonWhole(b) && b->toolTip() != caption)
                faults << name + ": cut \"" + caption + "\" without its tip";
        } else if (auto* grid = qobject_cast<mv::gui::GridWidget*>(w)) {
            faults << gridFaults(grid, name);
        } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
            if (!frame->title().isEmpty() && !titleWhole(frame) &&
                frame->toolTip() != frame->title())
                faults << name + ": cut title \"" + frame->title() + "\" without its tip";
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()->rowCount()) {
            // Whole rows: the view's height holds a whole number of them.
            const int step = view->sizeHintForRow(0);
            if (view->viewport()->height() % step != 0)
                faults << name + QStringLiteral(": %1 px for rows of %2")
                                     .arg(view->viewport()->height())
                                     .arg(step);
        }
        if (auto* list = qobject_cast<QListWidget*>(w)) {
            // The style leaves a blank on both sides of an item.
            const int room =
                list->viewport()->width() -
                2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                if (list->fontMetrics().horizontalAdvance(item->text()) > room &&
                    item->toolTip() != item->text())
                    faults << name + ": cut item \"" + item->text() + "\" without its tip";
            }
        }
    }
    for (const DrawnText& t : form.drawing.texts())
        if (t.fontSize * 20 / 15 < 8) faults << form.name + ": drawn \"" + t.text + "\" small";
    return faults;
}

// The words of `label` beside rows `first`.. of `list`, each within 2 pixels of
// its row's centre; the rows it names are all in view.
QStringList rowFaults(FormWindow* win, const QString& labelName, const QString& listName, int first,
                      int rows) {
    QStringList faults;
    QListWidget* list = listOf(win, listName);
    QWidget* label = win->widget(labelName);
    if (!list || !label) return {labelName + ": missing"};
    const QList<int> bands = inkBands(label, win, true, 3);
    if (bands.size() < rows)
        faults << QStringLiteral("%1: %2 of %3 rows").arg(labelName).arg(bands.size()).arg(rows);
    for (int i = 0; i < rows && i < bands.size(); ++i) {
        if (first + i >= list->count()) break;
        const QRect item = list->visualItemRect(list->item(first + i));
        if (item.bottom() >= list->viewport()->height() || item.top() < 0)
            faults << QStringLiteral("%1 row %2 out of view").arg(listName).arg(first + i);
        const int off = bands[i] - rowCentre(win, list, first + i);
        if (qAbs(off) > 2)
            faults << QStringLiteral("%1 word %2 stands %3 px off %4 row %5")
                          .arg(labelName)
                          .arg(i + 1)
                          .arg(off)
                          .arg(listName)
                          .arg(first + i);
    }
    return faults;
}

// Every label that names rows stands each word level with the row it names, in
// the list beside it (the nearest one whose top is the label's), for every row
// it names that the list shows whole.
QStringList rowLabelFaults(FormWindow* win) {
    QStringList faults;
    for (const ControlEntry& entry : win->form().controls()) {
        const Label* label = entry.as<Label>();
        QWidget* lw = win->widget(entry.control->name);
        if (!label || label->rowStep <= 0 || !lw || !lw->isVisible()) continue;
        const QRect lr = inWindow(lw, win, lw->rect());
        QString beside;
        int nearest = std::numeric_limits<int>::max();
        for (const ControlEntry& e : win->form().controls()) {
            QListWidget* list = listOf(win, e.control->name);
            if (!list || !list->isVisible()) continue;
            const QRect r = inWindow(list, win, list->rect());
            const int gap = qMin(qAbs(r.left() - lr.right()), qAbs(lr.left() - r.right()));
            if (qAbs(r.top() - lr.top()) <= 2 && gap < nearest) {
                nearest = gap;
                beside = e.control->name;
            }
        }
        if (beside.isEmpty()) {
            faults << entry.control->name + ": no list beside it";
            continue;
        }
        QListWidget* list = listOf(win, beside);
        if (list->count() == 0) continue;
        const int step = list->visualItemRect(list->item(0)).height();
        const int inView = list->viewport()->height() / qMax(1, step);
        const int words = int(label->caption.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
        const int wordsShown = (lw->height() - 1) / qMax(1, step);
        const int rows = qMin(qMin(int(list->count()), inView), qMin(words, wordsShown));
        faults << rowFaults(win, entry.control->name, beside, 0, rows);
    }
    return faults;
}

// Every fault a player would see in a window: texts too small, cut without
// their tip or outside the window, a text over another control, a row label
// off its row.
QStringList windowFaults(FormWindow* win) {
    QStringList faults = readingFaults(win);
    faults << coverFaults(win) << rowLabelFaults(win);
    return faults;
}

// The words of a heading over the controls `under` (an empty name: a word over
// no control, not checked), each centred within 3 pixels.
QStringList columnFaults(FormWindow* win, const QString& labelName, const QStringList& under,
                         int gap = 4) {
    QStringList faults;
    QWidget* label = win->widget(labelName);
    const QList<int> bands = inkBands(label, win, false, gap);
    if (bands.size() != under.size())
        faults << QStringLiteral("%1: %2 words for %3 columns")
                      .arg(labelName)
                      .arg(bands.size())
                      .arg(under.size());
    for (int i = 0; i < under.size() && i < bands.size(); ++i) {
        if (under[i].isEmpty()) continue;
        const int off = bands[i] - columnCentre(win, win->widget(under[i]));
        if (qAbs(off) > 3)
            faults << QStringLiteral("%1 word %2 stands %3 px off %4")
                          .arg(labelName)
                          .arg(i + 1)
                          .arg(off)
                          .arg(under[i]);
    }
    return faults;
}

void keepShot(FormWindow* win, const QString& name) {
    const QString dir = qEnvironmentVariable("MORVALEN_SHOTS");
    if (!dir.isEmpty()) win->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Runs `act` on a form's window once it is on screen.
void whenShown(const QString& formName, const std::function<void(FormWindow*)>& act,
               const std::function<void()>& done, int tries = 100) {
    QTimer::singleShot(10, [=] {
        FormWindow* win = FormWindow::find(formName);
        if ((!win || !win->isVisible()) && tries > 0)
            return whenShown(formName, act, done, tries - 1);
        if (win) act(win);
        done();
    });
}

QStringList names(const QString& pattern, int from, int to) {
    QStringList out;
    for (int i = from; i <= to; ++i) out << pattern.arg(i);
    return out;
}

struct Shown : LoadedWindow {
    FormWindow main{form};
    Shown() {
        for (int r = 1; r <= 15; ++r) {
            form.tabla.setText(r, 2, QStringLiteral("1X2"));
            form.tab15.setText(r, 0, QStringLiteral("X"));
        }
        main.refresh();
        main.show();
    }
    void press(const QString& name) {
        if (auto* b = qobject_cast<QPushButton*>(main.widget(name)))
            QTest::mouseClick(b, Qt::LeftButton);
    }
};

}  // namespace

class TestGuiLayout : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void mainWindow();
    void scrutinyKinds();
    void runsPanel();
    void groupsPanel();
    void baseColumnPanel();
    void reductionPanel();
    void limitBoxesShowTheirCodes_data();
    void limitBoxesShowTheirCodes();
    void ad243Window();
    void statisticsWindow();
    void slipWindow();
    void everyOtherWindow_data();
    void everyOtherWindow();
};

void TestGuiLayout::mainWindow() {
    Shown s;
    QVERIFY(QTest::qWaitForWindowExposed(&s.main));
    // A long help text in the status line, a development shown by its path.
    s.form.Label2.caption = QString(40, QLatin1Char('x')).replace(QLatin1Char('x'), "palabra ");
    s.form.tabla3.setText(4, 0, shownFileName(s.form.dire + QStringLiteral("quiniela1.QUB")));
    // Matches named as the season names them, one a little long, one far too long.
    s.form.tablae.setText(1, 0, QStringLiteral("Almenar-Valdeluz"));
    s.form.tablae.setText(13, 0, QStringLiteral("Castrillo-  Umbría"));
    s.form.tablae.setText(14, 0, QStringLiteral("Villanueva del Campo-  Umbría"));
    s.main.refresh();
    keepShot(&s.main, QStringLiteral("main"));
    const QStringList faults = windowFaults(&s.main);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QVERIFY(!s.form.tabla3.text(4, 0).contains(QLatin1Char('\\')));
}

// The kinds beside the scrutiny read at the window's size, and the marks beside
// them, which the player clicks, plainly seen and level with their kinds
// wherever the kinds are scrolled.
void TestGuiLayout::scrutinyKinds() {
    Shown s;
    s.form.List20(0).clear();
    for (int i = 0; i < s.form.List20(1).listCount(); ++i) s.form.List20(0).addItem("*");
    s.main.refresh();
    keepShot(&s.main, QStringLiteral("scrutiny kinds"));
    QStringList faults = windowFaults(&s.main);
    faults << smallTextFaults(&s.main, {QStringLiteral("List20(1)")});
    QListWidget* marks = listOf(&s.main, QStringLiteral("List20(0)"));
    QListWidget* kinds = listOf(&s.main, QStringLiteral("List20(1)"));
    QVERIFY(marks && kinds && marks->isVisible() && kinds->isVisible());
    for (QListWidget* list : {marks, kinds}) list->doItemsLayout();
    for (const bool last : {false, true}) {
        if (last) {
            kinds->scrollToBottom();
            QCoreApplication::processEvents();
        }
        const QImage image = marks->viewport()->grab().toImage();
        const QRgb back = marks->palette().color(QPalette::Base).rgb();
        int seen = 0;
        for (int i = 0; i < marks->count(); ++i) {
            const QRect item = marks->visualItemRect(marks->item(i));
            if (!marks->viewport()->rect().contains(item)) continue;
            ++seen;
            const QRect ink = inkIn(image, item, back);
            if (ink.height() < 5 || ink.width() < 4)
                faults << QStringLiteral("mark %1: %2x%3 px")
                              .arg(i)
                              .arg(ink.width())
                              .arg(ink.height());
            const int row = kinds->visualItemRect(kinds->item(i)).center().y();
            if (!kinds->viewport()->rect().contains(QPoint(1, row)) ||
                qAbs(rowCentre(&s.main, marks, i) - rowCentre(&s.main, kinds, i)) > 1)
                faults << QStringLiteral("mark %1 not beside its kind").arg(i);
        }
        if (seen < 3) faults << QStringLiteral("%1 marks in view").arg(seen);
        if (last && !marks->viewport()->rect().contains(
                        marks->visualItemRect(marks->item(marks->count() - 1))))
            faults << QStringLiteral("the last mark out of view beside the last kind");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestGuiLayout::runsPanel() {
    Shown s;
    s.press(QStringLiteral("Command62"));
    if (!s.main.widget(QStringLiteral("Frame3"))->isVisible()) s.press(QStringLiteral("Command62"));
    QVERIFY(s.main.widget(QStringLiteral("Frame3"))->isVisible());
    for (int i = 0; i <= 5; ++i) {
        s.form.List7(i).clear();
        for (int r = 0; r < 10; ++r) s.form.List7(i).addItem(QStringLiteral(" 14348907"));
    }
    s.main.refresh();
    keepShot(&s.main, QStringLiteral("runs"));
    QStringList faults = windowFaults(&s.main);
    faults << rowFaults(&s.main, QStringLiteral("Label66"), QStringLiteral("List7(0)"), 0, 10);
    faults << columnFaults(&s.main, QStringLiteral("Label67"),
                           QStringList{"Label66"} << names("List7(%1)", 0, 2) << QString()
                                                  << names("List7(%1)", 3, 5));
    faults << columnFaults(&s.main, QStringLiteral("Label70"), names("Text41(%1)", 0, 2));
    faults << smallTextFaults(&s.main, QStringList{"Label66"} << names("List7(%1)", 0, 5));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestGuiLayout::groupsPanel() {
    Shown s;
    s.form.modoAccion = 1;  // as after a development
    s.press(QStringLiteral("Command6"));
    QVERIFY(s.main.widget(QStringLiteral("Frame13"))->isVisible());
    for (int i = 0; i <= 5; ++i) {
        s.form.List2(i).clear();
        for (int r = 0; r < 16; ++r) s.form.List2(i).addItem(QStringLiteral("%1").arg(r * 1000));
    }
    s.main.refresh();
    keepShot(&s.main, QStringLiteral("groups"));
    QStringList faults = windowFaults(&s.main);
    faults << rowFaults(&s.main, QStringLiteral("Label57"), QStringLiteral("List2(0)"), 0, 16);
    // "Lm.-V-" is one word: its own place is not checked.
    faults << columnFaults(&s.main, QStringLiteral("Label81"),
                           QStringList{QString()} << names("List2(%1)", 1, 5));
    faults << smallTextFaults(
        &s.main, QStringList{"Label57", "List14", "List15", "List17"} << names("List2(%1)", 0, 5));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestGuiLayout::baseColumnPanel() {
    Shown s;
    s.press(QStringLiteral("Command33"));
    if (!s.main.widget(QStringLiteral("Frame12"))->isVisible())
        s.press(QStringLiteral("Command33"));
    QVERIFY(s.main.widget(QStringLiteral("Frame12"))->isVisible());
    for (int l = 1; l <= 10; ++l) {
        s.form.List5(l).clear();
        for (int r = 0; r < 16; ++r) s.form.List5(l).addItem(QStringLiteral("%1").arg(r * 613));
    }
    s.main.refresh();
    keepShot(&s.main, QStringLiteral("basecolumns"));
    QStringList faults = windowFaults(&s.main);
    for (int side = 0; side < 2; ++side)
        faults << rowFaults(&s.main, QStringLiteral("Label64(%1)").arg(side),
                            QStringLiteral("List5(%1)").arg(5 * side + 1), 0, 16);
    faults << smallTextFaults(&s.main, QStringList{"Label64(0)", "Label64(1)", "Label30", "List13"}
                                           << names("List5(%1)", 1, 10));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The reduction panel's captions stand level with the text of the boxes they
// name: the tops of their letters and of the boxes' digits within a pixel.
void TestGuiLayout::reductionPanel() {
    Shown s;
    s.form.modoAccion = 1;  // as after a development
    s.press(QStringLiteral("Command10"));
    QVERIFY(s.main.widget(QStringLiteral("Frame19"))->isVisible());
    s.main.refresh();
    keepShot(&s.main, QStringLiteral("reductions"));
    QStringList faults = windowFaults(&s.main);
    const QList<QPair<QString, QString>> beside = {
        {"Label62", "Text8(34)"}, {"Label17", "Text16"}, {"Label18", "Text19"}};
    for (const auto& [labelName, boxName] : beside) {
        QWidget* label = s.main.widget(labelName);
        auto* edit = qobject_cast<QLineEdit*>(s.main.widget(boxName));
        QVERIFY(label && edit && label->isVisible() && edit->isVisible());
        const QRect words = inWindow(label, &s.main, inkBox(label));
        const QImage image = edit->grab().toImage();
        const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
        const QRect inside = edit->rect().adjusted(frame, frame, -frame, -frame);
        const QRect digits = inWindow(
            edit, &s.main, inkIn(image, inside, edit->palette().color(QPalette::Base).rgb()));
        if (words.isEmpty() || digits.isEmpty() || qAbs(words.top() - digits.top()) > 1)
            faults << QStringLiteral("%1 stands at %2, the text of %3 at %4")
                          .arg(labelName)
                          .arg(words.top())
                          .arg(boxName)
                          .arg(digits.top());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestGuiLayout::limitBoxesShowTheirCodes_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("code");
    QTest::newRow("C1, seven digits") << 13 << "0123456";
    QTest::newRow("C6, seven digits") << 18 << "abcdef0";
    QTest::newRow("general column V, seven digits") << 1 << "0123456";
    QTest::newRow("general column V, eleven digits") << 1 << "0123456789a";
    QTest::newRow("G3 2, eleven digits") << 12 << "0123456789a";
}

void TestGuiLayout::limitBoxesShowTheirCodes() {
    QFETCH(int, box);
    QFETCH(QString, code);
    Shown s;
    s.form.Frame6.visible = true;
    s.form.Text4(box).text = code;
    s.main.refresh();
    auto* edit = qobject_cast<QLineEdit*>(s.main.widget(QStringLiteral("Text4")));
    // The control array shares one name: find the box by its text.
    for (QLineEdit* e : s.main.findChildren<QLineEdit*>())
        if (e->text() == code) edit = e;
    QVERIFY(edit && edit->text() == code);
    // The digits the player types stand in the window's own font, clear of the
    // box's frame; a code wider than its box scrolls and is whole in the tip.
    const QFont own = s.main.widget(QStringLiteral("Text11"))->font();
    QCOMPARE(edit->font().family(), own.family());
    QCOMPARE(QFontInfo(edit->font()).pixelSize(), QFontInfo(own).pixelSize());
    QVERIFY(lineWhole(edit) || edit->toolTip() == code);
    const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
    auto cursorX = [edit](int at) {
        edit->setCursorPosition(at);
        edit->grab();  // the box scrolls to its cursor as it paints
        return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    QVERIFY2(cursorX(0) >= frame + 1, qPrintable(QString::number(cursorX(0))));
    QVERIFY2(!cutAtAnEdge(edit), "at its start");
    // At its end the cursor stands after the last digit, inside the box.
    edit->setFocus();
    const int end = cursorX(int(code.size()));
    QVERIFY2(end < edit->width() - frame - 1, qPrintable(QString::number(end)));
    QVERIFY2(!cutAtAnEdge(edit), "at its end");
    const int before = cursorX(int(code.size()) - 1);
    QVERIFY(end - before >= edit->fontMetrics().horizontalAdvance(code.back()) - 1);
    edit->setCursorPosition(int(code.size()));
    s.form.Text4(box).text = code + QStringLiteral("0123456789abcdef");
    s.main.refresh();
    QCOMPARE(edit->toolTip(), s.form.Text4(box).text);
    edit->setCursorPosition(int(edit->text().size()));
    for (int i = 0; i < 16; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(s.form.Text4(box).text, code);
    // Each of these codes is wider than its box.
    QCOMPARE(edit->toolTip(), code);
}

void TestGuiLayout::ad243Window() {
    Shown s;
    writeBytes(s.form.dire + "ad243", ad243File(3));
    writeBytes(s.form.dire + "mvc.QUB", developmentOf(fxbColumns()));
    QStringList faults;
    bool seen = false;
    whenShown(
        QStringLiteral("EDITaD234"),
        [&](FormWindow* ad) {
            seen = true;
            // A development shown, its scrutiny counts listed.
            QListWidget* kinds = listOf(ad, QStringLiteral("List9(0)"));
            QTest::mouseClick(kinds->viewport(), Qt::LeftButton, {},
                              kinds->visualItemRect(kinds->item(0)).center());
            s.form.EDITaD234.List22.addItem(QStringLiteral("Aciertos 14 = 1"));
            ad->refresh();
            keepShot(ad, QStringLiteral("ad243"));
            faults << windowFaults(ad);
            faults << rowFaults(ad, QStringLiteral("Label33"), QStringLiteral("List6"), 0, 15);
            faults << rowFaults(ad, QStringLiteral("Label32"), QStringLiteral("List3(1)"), 0, 3);
            faults << smallTextFaults(
                ad, QStringList{"Label32", "List6", "List4", "List9(0)", "List9(1)"}
                        << names("List3(%1)", 1, 8));
            // Every row of a slip, of the general column and of the results
            // is read whole in its list, not in a tip.
            const QStringList rows = names("List3(%1)", 1, 8) << "List6"
                                                              << "List4";
            for (const QString& name : rows) {
                QListWidget* list = listOf(ad, name);
                for (int i = 0; list && i < list->count(); ++i)
                    if (!list->item(i)->toolTip().isEmpty())
                        faults << QStringLiteral("%1(%2): \"%3\" cut")
                                      .arg(name)
                                      .arg(i)
                                      .arg(list->item(i)->text());
            }
            // The general column's signs and the results stand level with the match rows.
            QListWidget* slip = listOf(ad, QStringLiteral("List3(1)"));
            for (const char* side : {"List6", "List4"}) {
                QListWidget* list = listOf(ad, QString::fromLatin1(side));
                for (int r = 0; r < 15; ++r)
                    if (qAbs(rowCentre(ad, list, r) - rowCentre(ad, slip, r + 3)) > 2)
                        faults << QStringLiteral("%1 row %2 off the slip's row").arg(side).arg(r);
            }
        },
        [&] {
            if (s.form.EDITaD234.isShown()) s.form.EDITaD234.hide();
        });
    s.press(QStringLiteral("Command68"));
    QVERIFY(seen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestGuiLayout::statisticsWindow() {
    Shown s;
    writeBytes(s.tmp.filePath(kSeasonFileName), "\"2005/06\"\r\n");
    writeBytes(s.tmp.filePath("Fquinielas06.dat"),
               "1 X 2 1 1 X X X 2 2 1 1 1 X 2 \r\n2 2 2 1 1 X X X 2 2 1 1 1 X 1 \r\n");
    s.main.action(QStringLiteral("mnuEstadistica"))->trigger();
    FormWindow* win = FormWindow::find(QStringLiteral("Estadistica"));
    QVERIFY(win && win->isVisible());
    keepShot(win, QStringLiteral("statistics"));
    QStringList faults = windowFaults(win);
    // The counts of the sums and of the other values read at the window's size.
    faults << numberFaults(win, {QStringLiteral("tablas"), QStringLiteral("tablas2")});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The header's fields over the series' fields: one font, and each "|" of the
    // first series under a "|" of the header, to the pixel.
    auto* header = qobject_cast<QLabel*>(win->widget(QStringLiteral("Label1")));
    QListWidget* list = listOf(win, QStringLiteral("List1"));
    QCOMPARE(QFontInfo(header->font()).pixelSize(), QFontInfo(list->font()).pixelSize());
    const QList<int> heads = bars(header, win, header->rect());
    const QList<int> fields = bars(list->viewport(), win, list->visualItemRect(list->item(0)));
    QCOMPARE(fields.size(), 11);
    for (int x : fields) {
        bool under = false;
        for (int h : heads) under = under || qAbs(h - x) <= 1;
        QVERIFY2(under, qPrintable(QStringLiteral("a bar at %1, the heading's at %2")
                                       .arg(x)
                                       .arg(QStringList([&] {
                                                QStringList out;
                                                for (int h : heads) out << QString::number(h);
                                                return out;
                                            }())
                                                .join(QLatin1Char(' ')))));
    }
    // The heading is whole, its last words too.
    QVERIFY(labelWhole(header));
    QVERIFY(header->toolTip().isEmpty());
    win->close();
}

void TestGuiLayout::slipWindow() {
    Shown s;
    s.form.Text11.text = QStringLiteral("12");
    QVERIFY(!writeDefaultSlipSettings(s.form.dire + "configmv.cfg", QString(), QString()));
    const QString ad = s.form.dire + "ad243";
    writeBytes(ad, ad243File(3));
    s.desk.files.push_back(ad);
    QStringList faults;
    bool seen = false;
    whenShown(
        QStringLiteral("boletomv"),
        [&](FormWindow* slips) {
            seen = true;
            slips->action(QStringLiteral("mnuAbrir"))->trigger();
            slips->refresh();
            keepShot(slips, QStringLiteral("slips"));
            faults << windowFaults(slips);
            faults << columnFaults(slips, QStringLiteral("Label1"), names("Text1(%1)", 0, 7), 3);
            // The printer's settings, in their frame over the preview.
            slips->action(QStringLiteral("mnuConfigura"))->trigger();
            slips->refresh();
            keepShot(slips, QStringLiteral("slipsettings"));
            if (!slips->widget(QStringLiteral("Frame2"))->isVisible())
                faults << QStringLiteral("boletomv.Frame2: not shown");
            faults << windowFaults(slips);
        },
        [&] {
            if (s.form.boletomv && s.form.boletomv->isLoaded()) s.form.boletomv->unload();
        });
    s.main.action(QStringLiteral("mnuIboletos"))->trigger();
    QVERIFY(seen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestGuiLayout::everyOtherWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("opener");  // a menu entry, or a button of the main window
    QTest::addColumn<int>("matches");     // the numbers beside the fixtures of a new matchday
    QTest::newRow("new matchday, first division") << "NJ"
                                                  << "mnuEquipos" << 10;
    QTest::newRow("new matchday, second division") << "NJ"
                                                   << "mnuEquipos" << 11;
    QTest::newRow("sums") << "SUMAS"
                          << "Command7" << 0;
    QTest::newRow("runs") << "SUMAS"
                          << "Command9" << 0;
    QTest::newRow("developments counted") << "VTD"
                                          << "mnuTodosdes" << 0;
    QTest::newRow("prize viewer") << "Visualizamv"
                                  << "mnuVP" << 0;
    QTest::newRow("settings") << "cfglo"
                              << "mnuBole" << 0;
    QTest::newRow("help") << "ayuda"
                          << "mnuAyudaG" << 0;
}

// Every window the main window opens, with content, as the player reads it.
void TestGuiLayout::everyOtherWindow() {
    QFETCH(QString, window);
    QFETCH(QString, opener);
    QFETCH(int, matches);
    Shown s;
    QFile::copy(QFINDTESTDATA("../../data/mvequipos.TMV"), s.tmp.filePath(kSeasonFileName));
    QFile::copy(QFINDTESTDATA("../../data/quinoguia.ans"), s.form.dire + help::kHelpFile);
    writeBytes(s.form.archFinal, developmentBytes(columns81()));
    writeBytes(s.form.dire + kPureFileName, developmentBytes(columns81()));
    s.form.figus(0);
    s.form.setChosenKind(0, 0);
    s.form.modoAccion = 1;  // as after a development
    s.desk.answers = {platform::Answer::Cancel, platform::Answer::Cancel};
    QStringList faults;
    bool seen = false;
    whenShown(
        window,
        [&](FormWindow* win) {
            seen = true;
            if (window == QLatin1String("NJ")) {
                if (matches == 11)
                    QTest::mouseClick(win->widget(QStringLiteral("Label1")), Qt::LeftButton);
                QListWidget* fixtures = listOf(win, QStringLiteral("List19"));
                QCOMPARE(fixtures->count(), matches);
                faults << rowFaults(win, QStringLiteral("Label2"), QStringLiteral("List19"), 0,
                                    matches);
                // No number beside a row that holds no fixture.
                if (inkBands(win->widget(QStringLiteral("Label2")), win, true, 3).size() != matches)
                    faults << QStringLiteral("Label2: numbers beside no fixture");
            } else if (window == QLatin1String("VTD")) {
                // The number of triples over each list of bets, whose counts
                // read at the window's size.
                faults << columnFaults(win, QStringLiteral("Label17"), names("List24(%1)", 0, 15));
                faults << numberFaults(win, names("List24(%1)", 0, 15));
                // The reduction of four triples: the headings start at its
                // first list, the numbers still each over a list.
                QListWidget* types = listOf(win, QStringLiteral("List1"));
                QTest::mouseClick(types->viewport(), Qt::LeftButton, {},
                                  types->visualItemRect(types->item(1)).center());
                win->refresh();
                QCoreApplication::processEvents();  // the lists lay out their new rows
                keepShot(win, QStringLiteral("developments counted, four triples"));
                faults << windowFaults(win);
                faults << columnFaults(win, QStringLiteral("Label17"), names("List24(%1)", 4, 15));
                faults << numberFaults(win, names("List24(%1)", 4, 15));
            } else if (window == QLatin1String("SUMAS")) {
                QListWidget* sources = listOf(win, QStringLiteral("List16"));
                QTest::mouseClick(sources->viewport(), Qt::LeftButton, {},
                                  sources->visualItemRect(sources->item(1)).center());
                QTest::mouseClick(win->widget(QStringLiteral("Command26")), Qt::LeftButton);
            }
            win->refresh();
            keepShot(win, QTest::currentDataTag());
            faults << windowFaults(win);
            win->close();
        },
        [] {});
    if (s.main.action(opener))
        s.main.action(opener)->trigger();
    else
        s.press(opener);
    QTRY_VERIFY(seen);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestGuiLayout)
#include "test_gui_layout.moc"
