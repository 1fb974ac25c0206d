/*
 * Keeps printed texts in a list, bumping revision at each change so windows repaint.
 */
#include "forms/drawing.h"

namespace mv {

void DrawingSurface::Cls() {
    texts_.clear();
    ++revision_;
    CurrentX = 0;
    CurrentY = 0;
}

void DrawingSurface::Print(const QString& text) {
    texts_.append(DrawnText{CurrentX, CurrentY, text, FontName, FontSize, FontBold, ForeColor});
    ++revision_;
}

}  // namespace mv
