// Sixteen bytes at a time, for the text file of bets: its writer and its
// reader turn a column's codes into signs and back this way.
#pragma once

#include <QtGlobal>
#include <cstring>

#include "model/devformat.h"

namespace mv::bets_lanes {

// The columns are encoded and decoded sixteen bytes at a time, a column's
// fifteen and one byte of what follows it, which is written over afterwards.
using mv::Bytes16;

inline Bytes16 load16(const char* p) {
    Bytes16 v;
    memcpy(&v, p, 16);
    return v;
}
inline void store16(char* p, Bytes16 v) {
    memcpy(p, &v, 16);
}

// The fifteen bytes of a column in their places, the sixteenth left out.
inline const Bytes16 kColumnLanes = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 0};

// Whether any bit of `v` is set.
inline bool anySet(Bytes16 v) {
    quint64 halves[2];
    memcpy(halves, &v, 16);
    return (halves[0] | halves[1]) != 0;
}

}  // namespace mv::bets_lanes
