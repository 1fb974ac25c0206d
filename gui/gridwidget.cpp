/*
 * Shows a form's grid control as a Qt widget and passes the user's clicks and keys back to the
 * form. Column and row edges are found by adding up the grid's widths and heights in twips and
 * converting the sum to pixels; cellRect and cellAt build on them, and painting, hit-testing and
 * tool tips all go through those two. A text too wide for its cell is drawn with a smaller font,
 * and a tool tip shows it whole if it is still cut. A click makes the pressed cell current, and
 * the release fires Click. Character keys fire KeyPress, arrow keys move the current cell, and
 * formEvent is emitted after each event fired to the form.
 */
#include "gui/gridwidget.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include "forms/form.h"
#include "gui/qtcommon.h"

namespace mv::gui {

namespace {
// Edges start this far in, inside the frame that paintEvent draws last.
constexpr int kBorder = 1;      // the grid's own frame
constexpr int kTextMargin = 2;  // left margin of left-aligned text
const QColor kFrameColor(64, 64, 64);
const QColor kLineColor(160, 160, 160);
const QColor kBoldLineColor(96, 96, 96);
const QColor kEmptyArea(128, 128, 128);  // beyond the last row and column
constexpr int kSmallestPixels = 8;       // below it a usual screen shows no letters
}  // namespace

// Strong focus lets the grid take key presses after a tab or a click. The opaque-paint flag holds
// because paintEvent fills the whole rectangle before drawing anything.
GridWidget::GridWidget(Grid& grid, Form& form, QWidget* parent)
    : QWidget(parent), grid_(grid), form_(form) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    refresh();
}

// The widths are added in twips and converted once, so pixel rounding does not build up from
// column to column; column 0 gives kBorder. Each call walks every column before col.
int GridWidget::columnEdge(int col) const {
    int twips = 0;
    for (int c = 0; c < col; ++c) twips += grid_.colWidth(c);
    return kBorder + toPixels(twips);
}

int GridWidget::rowEdge(int row) const {
    int twips = 0;
    for (int r = 0; r < row; ++r) twips += grid_.rowHeightOf(r);
    return kBorder + toPixels(twips);
}

// A row or column out of range gives a null QRect, which isEmpty, so paintEvent and the focus
// rectangle skip it.
QRect GridWidget::cellRect(int row, int col) const {
    if (row < 0 || row >= grid_.rows() || col < 0 || col >= grid_.cols()) return QRect();
    const int x0 = columnEdge(col), x1 = columnEdge(col + 1);
    const int y0 = rowEdge(row), y1 = rowEdge(row + 1);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// Points on the frame fall outside every cell: y = 0 is below rowEdge(0) = 1, so the result is
// {-1, -1}.
std::pair<int, int> GridWidget::cellAt(const QPoint& pos) const {
    int row = -1, col = -1;
    for (int r = 0; r < grid_.rows() && row < 0; ++r)
        if (pos.y() >= rowEdge(r) && pos.y() < rowEdge(r + 1)) row = r;
    for (int c = 0; c < grid_.cols() && col < 0; ++c)
        if (pos.x() >= columnEdge(c) && pos.x() < columnEdge(c + 1)) col = c;
    if (row < 0 || col < 0) return {-1, -1};
    return {row, col};
}

// Example: a 100-pixel cell lying fully inside the widget, with thin lines, leaves 100 - 1 - 2 =
// 97 pixels.
int GridWidget::textRoom(int row, int col) const {
    const int lineWidth = grid_.gridLinesBold ? 2 : 1;
    // A column wider than what is left of the grid shows only its part.
    return (cellRect(row, col) & rect()).width() - lineWidth - kTextMargin;
}

// The pixel size drops one step at a time until the text fits or reaches kSmallestPixels. A font
// that starts at 8 pixels or less is returned unchanged, even if the text overflows.
QFont GridWidget::cellFont(int row, int col) const {
    QFont f = font();
    const QString text = grid_.text(row, col);
    const int room = textRoom(row, col);
    int pixels = QFontInfo(f).pixelSize();
    while (QFontMetrics(f).horizontalAdvance(text) > room && pixels > kSmallestPixels)
        f.setPixelSize(--pixels);
    return f;
}

// The tip is empty unless the text still overflows at the font it is drawn with, that is, unless
// it is visibly cut.
QString GridWidget::cellTip(int row, int col) const {
    const QString text = grid_.text(row, col);
    return QFontMetrics(cellFont(row, col)).horizontalAdvance(text) > textRoom(row, col)
               ? text
               : QString();
}

// Passing the cell's rectangle hides the tip once the pointer leaves that cell. Returning true
// keeps QWidget from handling the tip too.
bool GridWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        // A cell cut at its edge shows its whole text where the pointer rests.
        auto* help = static_cast<QHelpEvent*>(e);
        const auto [row, col] = cellAt(help->pos());
        const QString tip = row >= 0 ? cellTip(row, col) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, cellRect(row, col));
        return true;
    }
    return QWidget::event(e);
}

// Each property is set only when it differs. isHidden() equal to visible means the two disagree.
// update() always runs, because cell texts and colours are not compared.
void GridWidget::refresh() {
    const QRect r = toPixels(grid_.rect);
    if (geometry() != r) setGeometry(r);
    const QFont f = screenFont(grid_);
    if (font() != f) setFont(f);
    if (isEnabled() != grid_.enabled) setEnabled(grid_.enabled);
    if (isHidden() == grid_.visible) setVisible(grid_.visible);
    update();
}

// The grey fill stays only beyond the last row and column; the cells are painted over it.
void GridWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kEmptyArea);
    const int lineWidth = grid_.gridLinesBold ? 2 : 1;
    const QColor lineColor = grid_.gridLinesBold ? kBoldLineColor : kLineColor;

    for (int r = 0; r < grid_.rows(); ++r) {
        for (int c = 0; c < grid_.cols(); ++c) {
            const QRect cell = cellRect(r, c);
            if (cell.isEmpty() || !cell.intersects(rect())) continue;
            p.fillRect(cell, toQColor(grid_.cellBackColor(r, c)));
            // The lines stand on the right and bottom edges of each cell.
            p.fillRect(QRect(cell.right() - lineWidth + 1, cell.top(), lineWidth, cell.height()),
                       lineColor);
            p.fillRect(QRect(cell.left(), cell.bottom() - lineWidth + 1, cell.width(), lineWidth),
                       lineColor);

            const QString text = grid_.text(r, c);
            if (text.isEmpty()) continue;
            // The right and bottom lines are left out, so the text is clipped before them.
            const QRect inner = (cell & rect()).adjusted(0, 0, -lineWidth, -lineWidth);
            // A text wider than its cell is drawn smaller, never below 8 px.
            const QFont f = cellFont(r, c);
            const QFontMetrics fm(f);
            // Blanks are part of the text: the width counts trailing ones too.
            const int advance = fm.horizontalAdvance(text);
            // Centred text too wide for its cell starts at the left, so that a long
            // match name shows its beginning.
            const bool centred =
                grid_.colAlignment(c) == Align::Center && advance <= inner.width() - kTextMargin;
            const int x =
                centred ? inner.left() + (inner.width() - advance) / 2 : inner.left() + kTextMargin;
            // The baseline centres the font's line height in the cell.
            const int y = inner.top() + (inner.height() - fm.height()) / 2 + fm.ascent();
            p.save();
            p.setClipRect(inner);
            p.setFont(f);
            p.setPen(toQColor(grid_.cellForeColor(r, c)));
            p.drawText(QPoint(x, y), text);
            p.restore();
        }
    }

    const QRect current = cellRect(grid_.row, grid_.col);
    if (!current.isEmpty()) {
        // The focus rectangle is inset one pixel inside the cell's lines. It is solid while the
        // grid has focus and dotted otherwise.
        const QRect focus = current.adjusted(1, 1, -lineWidth - 1, -lineWidth - 1);
        p.setPen(QPen(Qt::black, 1, hasFocus() ? Qt::SolidLine : Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A 1-pixel pen covers one more pixel on the right and bottom, hence the -1.
        p.drawRect(focus.adjusted(0, 0, -1, -1));
    }

    // The frame goes last, over the outer edges of the border cells.
    p.setPen(kFrameColor);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void GridWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    // The clicked cell becomes the current one before the form hears the click.
    const auto [row, col] = cellAt(e->position().toPoint());
    // Only a press on a cell arms the release, so a press on the frame or the grey area fires no
    // Click.
    pressed_ = row >= 0;
    if (pressed_) {
        grid_.setCurrent(row, col);
        update();
    }
}

void GridWidget::mouseReleaseEvent(QMouseEvent* e) {
    // The release may come anywhere; a press on a cell is enough to fire Click.
    if (e->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    form_.fire(grid_, Event::Click);
    emit formEvent();
}

void GridWidget::keyPressEvent(QKeyEvent* e) {
    const int code = characterCode(e);
    // A character key only fires KeyPress; it does not move the current cell.
    if (code != 0) {
        int key = code;
        form_.fire(grid_, Event::KeyPress, key);
        emit formEvent();
        return;
    }
    Arrow arrow;
    switch (e->key()) {
        case Qt::Key_Up:
            arrow = Arrow::Up;
            break;
        case Qt::Key_Down:
            arrow = Arrow::Down;
            break;
        case Qt::Key_Left:
            arrow = Arrow::Left;
            break;
        case Qt::Key_Right:
            arrow = Arrow::Right;
            break;
        default:
            return QWidget::keyPressEvent(e);
    }
    // Arrow moves repaint only when the grid reports a move; the form is not told of them.
    if (grid_.moveByArrow(arrow)) update();
}

}  // namespace mv::gui
