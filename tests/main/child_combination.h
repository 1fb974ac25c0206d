// The combination that the reliability tests and their child program develop:
// `triples` triples, then fixed signs, with limits on a group and a base column
// so that all three files differ.
#pragma once

#include "program/mainform.h"

namespace mv::testing {

inline void setChildCombination(V1ravudS& w, int triples) {
    for (int i = 1; i <= 15; ++i)
        w.tabla.setText(i, 2, i <= triples ? QStringLiteral("1X2") : QStringLiteral("1  "));
    for (int i = 1; i <= 4; ++i) w.tabla.setText(i, 3, w.tabla.text(i, 2));      // G1
    w.Text4(5).text = QStringLiteral("0123");                                    // X of G1
    for (int i = 3; i <= 8; ++i) w.tablac.setText(i, 0, QStringLiteral("1  "));  // C1
    w.Text4(13).text = QStringLiteral("012345");
    for (int i = 1; i <= 15; ++i) w.tab15.setText(i, 0, QStringLiteral("1"));
    w.cd1.FileName = w.dire + QStringLiteral("J01.VAC");
    w.archivos();
}

}  // namespace mv::testing
