#include "model/kinds.h"

namespace mv {

QString kindLabel(int kind) {
    if (kind < 0 || kind >= kKindCount) return QString();
    return kKindLabels.mid(8 * kind, 8);
}

}  // namespace mv
