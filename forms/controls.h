// The window controls as plain data: forms read and write them, the Qt layer
// draws them and forwards the user's events. Positions and sizes are in twips.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace mv {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    constexpr bool operator==(const Color&) const = default;
};
constexpr Color rgb(int r, int g, int b) {
    return Color{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b)};
}
namespace colors {
constexpr Color black = rgb(0, 0, 0);
constexpr Color white = rgb(255, 255, 255);
constexpr Color lightRed = rgb(255, 0, 0);  // colour 12 of the console palette
constexpr Color silver = rgb(192, 192, 192);
constexpr Color face = rgb(212, 208, 200);  // the window and its labels
}  // namespace colors

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct Frame;

struct Control {
    QString name;  // as the handlers know it: "tabla", "Text4(3)"
    // A control that stands on a frame has its rect relative to the frame's: it
    // moves with the frame and shows only while the frame does.
    Rect rect;
    Frame* frame = nullptr;
    bool visible = true;
    bool enabled = true;
    QString fontName;
    int fontSize = 8;
    bool fontBold = false;
    QString toolTip;  // shown when the pointer rests on the control
};

enum class Align { Left, Center };

enum class Arrow { Up, Down, Left, Right };

class Grid : public Control {
  public:
    Grid() = default;
    Grid(int rows, int cols, int fixedRows, int fixedCols);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int fixedRows = 0;
    int fixedCols = 0;

    // Cells outside the grid read as "" and ignore writes.
    QString text(int r, int c) const;
    void setText(int r, int c, const QString& s);
    // The current cell's text.
    QString text() const { return text(row, col); }
    void setText(const QString& s) { setText(row, col, s); }

    // The cells of column c from row `from` to row `to`, one after another.
    QString joined(int c, int from = 1, int to = 15) const;

    int row = 0;  // the current cell
    int col = 0;
    void setCurrent(int r, int c);
    // An arrow key moves the current cell one step, among the cells that are not
    // fixed; at the grid's edge or next to a fixed row or column it stays where
    // it is. Returns whether it moved.
    bool moveByArrow(Arrow a);

    // Colours of the current cell: set by making a cell current first.
    void setCellBackColor(Color c);
    void setCellForeColor(Color c);
    Color cellBackColor(int r, int c) const;
    Color cellForeColor(int r, int c) const;

    Color backColor = colors::white;  // of the grid, for cells that have none of their own
    Color foreColor = colors::black;
    bool gridLinesBold = false;

    int colWidth(int c) const;
    void setColWidth(int c, int twips);
    Align colAlignment(int c) const;
    void setColAlignment(int c, Align a);
    int rowHeight = 240;  // of every row without a height of its own
    int rowHeightOf(int r) const;
    void setRowHeight(int r, int twips);

    // Removes every text and cell colour; keeps rows, columns and widths.
    void clear();

  private:
    bool inside(int r, int c) const { return r >= 0 && r < rows_ && c >= 0 && c < cols_; }
    int rows_ = 0, cols_ = 0;
    QVector<QString> text_;
    QVector<Color> back_;
    QVector<bool> hasBack_;
    QVector<Color> fore_;
    QVector<bool> hasFore_;
    QVector<int> widths_;
    QVector<Align> aligns_;
    QVector<int> heights_;  // by row; 0 for the common height
};

struct TextBox : Control {
    QString text;
    Color backColor = colors::white;
    Color foreColor = colors::black;
    int maxLength = 0;  // of typed text; 0: no limit
    bool multiLine = false;
    bool locked = false;
    // Whether a character typed over `selected` selected characters goes in: the
    // keyboard never lengthens a text that holds maxLength characters or more.
    // The program itself may set a longer text.
    bool takesTypedCharacter(int selected = 0) const {
        return maxLength <= 0 || selected > 0 || text.size() < maxLength;
    }
};

struct Label : Control {
    QString caption;
    Color backColor = colors::face;
    Color foreColor = colors::black;
    bool transparent = false;
    // A label that names the rows or the columns of lists beside it stands its
    // words where those are, whatever the font's widths: one word a row, `rowStep`
    // twips apart from its top (the rows' height of the lists it names), or one
    // word over each column, centred at `columnCentres` (twips from its left).
    int rowStep = 0;
    QVector<int> columnCentres;
    // A fixed-pitch label that heads the lines of a list below it starts its
    // text where the list starts its lines, so that each character stands over
    // those of the lines.
    const Control* heads = nullptr;
};

struct ListBox : Control {
    QStringList items;
    int listIndex = -1;  // the current item (the selected one of a plain list), -1 when none
    Color backColor = colors::white;
    Color foreColor = colors::black;
    // Several items can be selected at once (the window's extended selection):
    // `selected` tells which; a plain list has only its current item.
    bool multiSelect = false;
    // An item the window scrolls into view after the handler, then forgets; -1: none.
    int bringIntoView = -1;
    // The height of its rows in twips, that of the labels beside it; 0: the font's.
    int rowHeight = 0;
    // The list whose rows these stand beside, row for row: this one shows no
    // scroll bar and scrolls with that one. None: it scrolls by itself.
    const ListBox* scrollsWith = nullptr;
    void clear() {
        items.clear();
        listIndex = -1;
        selection_.clear();
        bringIntoView = -1;
    }
    // Selection of a multi-select list; an index outside the list reads false and
    // ignores writes.
    bool selected(int i) const { return i >= 0 && i < selection_.size() && selection_[i]; }
    void setSelected(int i, bool on);
    void clearSelection() { selection_.clear(); }
    // The selected items, in list order.
    QList<int> selectedItems() const;
    // Adds at the end, or before position `index` when it is given and inside the list.
    void addItem(const QString& s, int index = -1);
    QString item(int i) const { return i >= 0 && i < items.size() ? items[i] : QString(); }
    int listCount() const { return int(items.size()); }

  private:
    QVector<bool> selection_;  // by item; shorter than the list when its last items are not
};

// A list whose lines are made when they are shown, for lists too long to hold
// as texts: the form gives their count and a maker of line i, and the list
// keeps which lines are selected (several at once, by click and drag).
class VirtualList : public Control {
  public:
    std::function<qint64()> count;        // the lines; none when unset
    std::function<QString(qint64)> line;  // line i, 0 <= i < count()
    Color backColor = colors::white;
    Color foreColor = colors::black;
    qint64 listIndex = -1;      // the current line, -1 when none
    qint64 bringIntoView = -1;  // a line the window scrolls to after the handler; -1: none

    qint64 lineCount() const { return count ? count() : 0; }
    QString item(qint64 i) const { return i >= 0 && i < lineCount() && line ? line(i) : QString(); }
    // The lines changed as a whole: the selection goes and the window shows them anew.
    void reset();
    // Selection; a line outside the list reads false and ignores writes.
    bool selected(qint64 i) const {
        return i >= 0 && i < qint64(selection_.size()) && selection_[size_t(i)];
    }
    void setSelected(qint64 i, bool on);
    void selectAll();
    void clearSelection();
    // The selected lines, in list order.
    std::vector<qint64> selectedItems() const;
    // Change marks, for the window to know what to show anew.
    quint64 contentVersion() const { return contentVersion_; }
    quint64 selectionVersion() const { return selectionVersion_; }

  private:
    std::vector<bool> selection_;  // by line; shorter than the list when its last lines are not
    quint64 contentVersion_ = 0;
    quint64 selectionVersion_ = 0;
};

struct Button : Control {
    QString caption;  // "&" marks the access key
};

struct Frame : Control {
    QString caption;
    Color backColor = colors::face;
};

// Where a control stands in its window, frames it stands on included.
Rect windowRect(const Control& c);
// Whether a control is on screen: it is visible, and so is every frame under it.
bool shownOnScreen(const Control& c);

struct ProgressBar : Control {
    int max = 100;
    int value() const { return value_; }
    // The value never leaves 0..max.
    void setValue(int v) { value_ = v < 0 ? 0 : (v > max ? max : v); }
    void setMax(int m) {
        max = m < 0 ? 0 : m;
        setValue(value_);
    }

  private:
    int value_ = 0;
};

// A straight line drawn on the window, between two points in twips. Its rect is
// the box around the two points, so that the window places it like any control.
struct Line : Control {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Color color = colors::black;
    void setPoints(int ax1, int ay1, int ax2, int ay2);
};

// A control array with its own bounds, e.g. Text4(1..18). An index outside the
// bounds reaches a blank control that no window shows and that is blanked again
// at every such access: a write through a bad index lands nowhere, and a read
// through one finds an empty control, whatever state a handler meets.
template <typename T>
class ControlArray {
  public:
    ControlArray(int lower, int upper) : lower_(lower), items_(upper - lower + 1) {}
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;
    T& operator()(int i) { return contains(i) ? items_[i - lower_] : blank(); }
    const T& operator()(int i) const { return contains(i) ? items_[i - lower_] : blank(); }
    bool contains(int i) const { return i >= lower_ && i < lower_ + int(items_.size()); }
    int lower() const { return lower_; }
    int upper() const { return lower_ + int(items_.size()) - 1; }

  private:
    T& blank() const {
        outside_ = T();
        return outside_;
    }
    int lower_;
    QVector<T> items_;
    mutable T outside_;
};

}  // namespace mv
