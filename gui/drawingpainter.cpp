/*
 * Draws each text of a form's drawing surface in painter units of twips, with its font sized at
 * twenty twips a point and the text placed by its top-left corner.
 */
#include "gui/drawingpainter.h"

#include <QFontMetricsF>
#include <QPainter>

#include "gui/qtcommon.h"

namespace mv::gui {

QFont drawingFont(const DrawnText& t) {
    // The desktop's sans-serif (or fixed-pitch) family, as every window uses.
    QFont f = screenFont(t.fontName, t.fontSize, t.bold);
    // A size of 0 or less draws as 1 point; 10 points gives 200.
    f.setPixelSize(qMax(1, t.fontSize) * 20);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

void paintDrawing(QPainter& painter, const DrawingSurface& surface) {
    painter.save();
    for (const DrawnText& t : surface.texts()) {
        const QFont f = drawingFont(t);
        painter.setFont(f);
        painter.setPen(toQColor(t.color));
        // Qt places text by its baseline, so adding the ascent moves the text down from its stored
        // top.
        painter.drawText(QPointF(t.x, t.y + QFontMetricsF(f).ascent()), t.text);
    }
    painter.restore();
}

}  // namespace mv::gui
