/*
 * Turns the text of a limit box into a trimmed code plus a 16-bit mask of allowed counts, which
 * allows() reads. The other methods check or expand the text.
 */
#include "model/limit_code.h"

namespace mv {

namespace {
const QString kHex = QStringLiteral("0123456789abcdef");
}

LimitCode::LimitCode(const QString& box) : text_(box) {
    while (!text_.isEmpty() && text_.back() == QLatin1Char(' ')) text_.chop(1);
    for (QChar c : text_) {
        // Characters that are not hexadecimal digits set no bit; 'A' and 'a' both set bit 10.
        const qsizetype v = kHex.indexOf(c.toLower());
        if (v >= 0) allowed_ |= quint16(1u << v);
    }
}

int LimitCode::errorPosition() const {
    for (int i = 0; i < qMin<qsizetype>(7, text_.size()); ++i)
        if (!kLimitDigits.contains(text_[i])) return i;
    return -1;
}

bool LimitCode::isWellFormed() const {
    if (text_.size() > kLimitDigits.size()) return false;
    for (QChar c : text_)
        if (!kLimitDigits.contains(c)) return false;
    return true;
}

QString LimitCode::window() const {
    if (text_.isEmpty()) return QString();
    qsizetype lo = kHex.indexOf(text_.front().toLower()) + 1;
    // Example "567": lo = 6, which becomes 4, so "34" precedes. hi = 8, so "89" follows. Result:
    // "3456789".
    lo = lo < 4 ? 1 : lo - 2;
    qsizetype hi = kHex.indexOf(text_.back().toLower()) + 1;
    if (hi > 12) hi = 12;
    // Positions from 1, as the figures are counted.
    return kHex.mid(lo - 1, 2) + text_ + kHex.mid(hi, 2);
}

QString LimitCode::digit(int count) {
    // The count wraps at 16, so 16 gives "0".
    return kHex.mid(count & 15, 1);
}

}  // namespace mv
