/*
 * Stores Grid cells as row-major flat vectors indexed r * cols_ + c. Each cell colour has a
 * parallel flag vector, so a cell without its own colour falls back to the grid's. windowRect and
 * shownOnScreen walk the chain of frames under a control. ListBox and VirtualList keep selection
 * vectors that grow only as far as the last selected item. VirtualList also bumps version counters
 * that tell the window what to redraw.
 */
#include "forms/controls.h"

namespace mv {

// Every per-cell vector holds rows * cols entries. Columns start 600 twips wide and rows at height
// 0, which means the common rowHeight.
Grid::Grid(int rows, int cols, int fixedRows_, int fixedCols_)
    : fixedRows(fixedRows_),
      fixedCols(fixedCols_),
      rows_(rows),
      cols_(cols),
      text_(rows * cols),
      back_(rows * cols),
      hasBack_(rows * cols, false),
      fore_(rows * cols),
      hasFore_(rows * cols, false),
      widths_(cols, 600),
      aligns_(cols, Align::Left),
      heights_(rows, 0) {}

int Grid::rowHeightOf(int r) const {
    // A row outside the grid, or one whose height is 0, reads as the common rowHeight.
    return r >= 0 && r < rows_ && heights_[r] > 0 ? heights_[r] : rowHeight;
}

void Grid::setRowHeight(int r, int twips) {
    // A negative height is clamped to 0, which returns the row to the common height.
    if (r >= 0 && r < rows_) heights_[r] = qMax(0, twips);
}

QString Grid::text(int r, int c) const {
    return inside(r, c) ? text_[r * cols_ + c] : QString();
}

void Grid::setText(int r, int c, const QString& s) {
    if (inside(r, c)) text_[r * cols_ + c] = s;
}

// Rows outside the grid add nothing, and from > to gives an empty string.
QString Grid::joined(int c, int from, int to) const {
    QString s;
    for (int r = from; r <= to; ++r) s += text(r, c);
    return s;
}

// A cell outside the grid is ignored and the current cell stays put.
void Grid::setCurrent(int r, int c) {
    if (inside(r, c)) {
        row = r;
        col = c;
    }
}

// With fixedRows = 1 and row = 1, Up gives r = 0, which is below fixedRows, so the cell stays and
// false is returned.
bool Grid::moveByArrow(Arrow a) {
    int r = row, c = col;
    switch (a) {
        case Arrow::Up:
            --r;
            break;
        case Arrow::Down:
            ++r;
            break;
        case Arrow::Left:
            --c;
            break;
        case Arrow::Right:
            ++c;
            break;
    }
    // Fixed rows and columns are checked here because setCurrent itself accepts them.
    if (r < fixedRows || r >= rows_ || c < fixedCols || c >= cols_) return false;
    setCurrent(r, c);
    return true;
}

// The flag is set even when the colour equals the grid's, so later changes to backColor no longer
// affect this cell.
void Grid::setCellBackColor(Color c) {
    if (!inside(row, col)) return;
    back_[row * cols_ + col] = c;
    hasBack_[row * cols_ + col] = true;
}

void Grid::setCellForeColor(Color c) {
    if (!inside(row, col)) return;
    fore_[row * cols_ + col] = c;
    hasFore_[row * cols_ + col] = true;
}

Color Grid::cellBackColor(int r, int c) const {
    // An unset cell follows the grid's current backColor, including changes made after it was
    // drawn.
    if (!inside(r, c) || !hasBack_[r * cols_ + c]) return backColor;
    return back_[r * cols_ + c];
}

Color Grid::cellForeColor(int r, int c) const {
    if (!inside(r, c) || !hasFore_[r * cols_ + c]) return foreColor;
    return fore_[r * cols_ + c];
}

int Grid::colWidth(int c) const {
    return c >= 0 && c < cols_ ? widths_[c] : 0;
}

void Grid::setColWidth(int c, int twips) {
    if (c >= 0 && c < cols_) widths_[c] = twips;
}

Align Grid::colAlignment(int c) const {
    return c >= 0 && c < cols_ ? aligns_[c] : Align::Left;
}

void Grid::setColAlignment(int c, Align a) {
    if (c >= 0 && c < cols_) aligns_[c] = a;
}

// The stored colours stay but their flags go off, so every cell reads the grid's colours again.
void Grid::clear() {
    for (auto& t : text_) t.clear();
    hasBack_.fill(false);
    hasFore_.fill(false);
}

// Adds the offset of each frame down the chain; width and height are unchanged.
Rect windowRect(const Control& c) {
    Rect r = c.rect;
    for (const Frame* f = c.frame; f; f = f->frame) {
        r.left += f->rect.left;
        r.top += f->rect.top;
    }
    return r;
}

bool shownOnScreen(const Control& c) {
    if (!c.visible) return false;
    for (const Frame* f = c.frame; f; f = f->frame)
        if (!f->visible) return false;
    return true;
}

// An index equal to the size also appends, and so does the default -1.
void ListBox::addItem(const QString& s, int index) {
    if (index >= 0 && index <= items.size())
        items.insert(index, s);
    else
        items.append(s);
}

void ListBox::setSelected(int i, bool on) {
    if (i < 0 || i >= items.size()) return;
    // Growing only to turn an item on keeps the vector short; an item past its end already reads
    // false.
    if (i >= selection_.size()) {
        if (!on) return;
        selection_.resize(i + 1, false);
    }
    selection_[i] = on;
}

QList<int> ListBox::selectedItems() const {
    QList<int> out;
    // Capped at the item count, so items removed after selecting are not reported.
    const int n = int(qMin(selection_.size(), items.size()));
    for (int i = 0; i < n; ++i)
        if (selection_[i]) out.append(i);
    return out;
}

void Line::setPoints(int ax1, int ay1, int ax2, int ay2) {
    x1 = ax1;
    y1 = ay1;
    x2 = ax2;
    y2 = ay2;
    // For points (100,50) and (40,80), the rect is left 40, top 50, width 60, height 30.
    rect = Rect{qMin(x1, x2), qMin(y1, y2), qAbs(x2 - x1), qAbs(y2 - y1)};
}

// Both versions grow because the lines and the selection changed together.
void VirtualList::reset() {
    selection_.clear();
    listIndex = -1;
    bringIntoView = -1;
    ++contentVersion_;
    ++selectionVersion_;
}

void VirtualList::setSelected(qint64 i, bool on) {
    if (i < 0 || i >= lineCount()) return;
    // Grows only to select; clearing a line past the vector's end finds nothing to write.
    if (on && qint64(selection_.size()) <= i) selection_.resize(size_t(i) + 1, false);
    if (i < qint64(selection_.size())) selection_[size_t(i)] = on;
    ++selectionVersion_;
}

void VirtualList::selectAll() {
    // Sized to the current count, so every line up to count() reads as selected.
    selection_.assign(size_t(lineCount()), true);
    ++selectionVersion_;
}

void VirtualList::clearSelection() {
    selection_.clear();
    ++selectionVersion_;
}

std::vector<qint64> VirtualList::selectedItems() const {
    std::vector<qint64> out;
    // Capped at lineCount, so lines dropped since selecting are not reported.
    const qint64 n = qMin(qint64(selection_.size()), lineCount());
    for (qint64 i = 0; i < n; ++i)
        if (selection_[size_t(i)]) out.push_back(i);
    return out;
}

}  // namespace mv
