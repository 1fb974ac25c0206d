#include "filters/reductions.h"

#include <cmath>

#include "base/text.h"

namespace mv {

namespace {
qint64 wholeNumber(double v) {
    return qint64(std::llround(qBound(-9e15, v, 9e15)));
}
}  // namespace

Bounds readBounds(const QString& box, qint64 n) {
    const qsizetype p = box.indexOf(QLatin1Char('/')) + 1;
    Bounds b;
    b.start = wholeNumber(Val(Left(box, p)));
    b.end = wholeNumber(Val(Right(box, box.size() - p)));
    if (b.end < 1 || b.end > n) b.end = n;
    if (b.start < 1) b.start = 1;
    return b;
}

int counterValue(const QString& box) {
    return int(qBound(qint64(0), wholeNumber(Val(box)), qint64(99)));
}

}  // namespace mv
