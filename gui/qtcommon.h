// Small conversions shared by the Qt windows: twips to pixels, colours, control
// fonts and the character code of a key.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

#include "forms/controls.h"

class QKeyEvent;

namespace mv::gui {

// The windows are laid out in twips; the screen shows 15 twips per pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int toPixels(int twips) {
    return twips / kTwipsPerPixel;
}
QRect toPixels(const Rect& r);

inline QColor toQColor(Color c) {
    return QColor(c.r, c.g, c.b);
}

// The screen font for a control's font name and size (points at 96 dots per inch,
// as the twips above). "Lucida Console" is not on Linux: any fixed-pitch name gets
// the system's monospace font; everything else Liberation Sans.
QFont screenFont(const QString& name, int points, bool bold = false);
inline QFont screenFont(const Control& c) {
    return screenFont(c.fontName, c.fontSize, c.fontBold);
}

// The character code a key press hands to a form's key handler: printable
// characters by their code, Backspace 8, Enter 13, Escape 27, Ctrl+letter 1..26;
// 0 for keys without a character (arrows, function keys, Tab).
int characterCode(const QKeyEvent* e);

}  // namespace mv::gui
