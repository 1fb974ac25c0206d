// Columns in sign code made from their signs, for the tests' own development
// files.
#pragma once

#include <QByteArray>
#include <QString>

#include "model/signs.h"

namespace mv {

// The 15 signs of a column as codes; false when a character is not "1", "X" or "2".
inline bool encodeColumn(const QString& signs, QByteArray* coded) {
    if (signs.size() != kMatches) return false;
    coded->resize(kMatches);
    for (int i = 0; i < kMatches; ++i) {
        const int s = signIndex(signs[i]);
        if (s < 0) return false;
        (*coded)[i] = signCode(i + 1, s);
    }
    return true;
}

}  // namespace mv
