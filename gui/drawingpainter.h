// Paints a window's drawing surface. The painter works in twips, so that the
// same code draws the window on screen (15 twips a pixel) and its image on paper
// at its physical size (1440 twips an inch).
#pragma once

#include <QFont>
#include <QRectF>

#include "forms/drawing.h"

class QPainter;

namespace mv::gui {

// The font of a drawn text, sized in twips (a point is 20 twips).
QFont drawingFont(const DrawnText& t);
// Draws every text of `surface`; the painter's unit is the twip.
void paintDrawing(QPainter& painter, const DrawingSurface& surface);

}  // namespace mv::gui
