#include "gui/qtcommon.h"

#include <QKeyEvent>

namespace mv::gui {

QRect toPixels(const Rect& r) {
    // Edges are converted, not sizes, so that neighbours that touch in twips touch on screen.
    const int left = toPixels(r.left);
    const int top = toPixels(r.top);
    return QRect(left, top, toPixels(r.left + r.width) - left, toPixels(r.top + r.height) - top);
}

namespace {
bool isFixedPitchName(const QString& name) {
    static const char* const kFixed[] = {"Lucida Console", "Courier",  "Courier New",
                                         "Terminal",       "Fixedsys", "Consolas"};
    for (const char* f : kFixed)
        if (name.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return true;
    return false;
}
}  // namespace

QFont screenFont(const QString& name, int points, bool bold) {
    QFont f;
    if (isFixedPitchName(name)) {
        f.setFamily(QStringLiteral("DejaVu Sans Mono"));
        f.setStyleHint(QFont::Monospace);
        f.setFixedPitch(true);
    } else {
        // Liberation Sans has the widths of the common Windows sans font, so that
        // the counts and costs fit the boxes and cells laid out in twips.
        f.setFamily(QStringLiteral("Liberation Sans"));
        f.setStyleHint(QFont::SansSerif);
    }
    // Pixel sizes keep the text in proportion to the twip layout whatever the
    // screen's own resolution.
    f.setPixelSize(qMax(1, (qMax(1, points) * 96 + 36) / 72));
    f.setBold(bold);
    return f;
}

int characterCode(const QKeyEvent* e) {
    const int key = e->key();
    if ((e->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    switch (key) {
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 0;  // moves the focus, as in any dialog
        default:
            break;
    }
    const QString text = e->text();
    if (text.size() != 1) return 0;
    const char16_t c = text.at(0).unicode();
    return c >= 32 && c != 127 ? int(c) : 0;
}

}  // namespace mv::gui
