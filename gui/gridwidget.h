// A painted grid of text cells showing an mv::Grid: cell colours, column widths
// and alignments, exact strings with their blanks, and a focus rectangle on the
// current cell. It paints straight from the grid, so any change the form made
// shows at the next repaint.
#pragma once

#include <QWidget>

#include "forms/controls.h"

namespace mv {
class Form;
}

namespace mv::gui {

class GridWidget : public QWidget {
    Q_OBJECT
  public:
    GridWidget(Grid& grid, Form& form, QWidget* parent = nullptr);

    Grid& grid() const { return grid_; }
    // The cell's area in widget pixels (empty for a cell outside the grid).
    QRect cellRect(int row, int col) const;
    // The cell under a point, as (row, column); (-1, -1) when none.
    std::pair<int, int> cellAt(const QPoint& pos) const;
    // The font a cell's text is drawn in: the grid's, or the same face smaller
    // by whole pixels, down to 8, when the text is wider than its cell.
    QFont cellFont(int row, int col) const;
    // The cell's whole text when even that font leaves it cut; else empty.
    QString cellTip(int row, int col) const;
    // Takes the grid's position, visibility and font, and repaints.
    void refresh();

  signals:
    // The form handled an event of this grid; the windows show its effects.
    void formEvent();

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

  private:
    int columnEdge(int col) const;  // pixel x of the left edge of a column
    int rowEdge(int row) const;
    // The width a cell shows its text in: what the grid shows of it, past its
    // line and its left margin.
    int textRoom(int row, int col) const;

    Grid& grid_;
    Form& form_;
    bool pressed_ = false;
};

}  // namespace mv::gui
