// A window's own drawing surface: texts printed at positions in twips with the
// font and colour in force, kept as part of the window's image (under its
// controls), so that printing the window takes them along.
#pragma once

#include <QList>
#include <QString>

#include "forms/controls.h"

namespace mv {

// One text as it was printed: the top-left corner of its first character cell
// stands at (x, y).
struct DrawnText {
    int x = 0, y = 0;
    QString text;
    QString fontName;
    int fontSize = 8;
    bool bold = false;
    Color color = colors::black;
    bool operator==(const DrawnText&) const = default;
};

class DrawingSurface {
  public:
    // The drawing position, in twips.
    int CurrentX = 0;
    int CurrentY = 0;
    QString FontName = QStringLiteral("Ms Sans Serif");
    int FontSize = 8;
    bool FontBold = false;
    Color ForeColor = colors::black;
    // The window's background, behind the drawing and the controls.
    Color BackColor = colors::face;

    // Removes every text and puts the position back at the top-left corner.
    void Cls();
    // Draws `text` at the current position with the font and colour in force.
    // The position stays where it is: every caller places its texts itself.
    void Print(const QString& text);
    const QList<DrawnText>& texts() const { return texts_; }
    // Grows at every change of the texts, so that a window repaints only then.
    quint64 revision() const { return revision_; }

  private:
    QList<DrawnText> texts_;
    quint64 revision_ = 0;
};

}  // namespace mv
