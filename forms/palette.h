// The colours of the main window's grids.
#pragma once

#include "forms/controls.h"

namespace mv::palette {

constexpr Color lightBlue = rgb(196, 228, 236);  // the condition grids and odd rows
constexpr Color tan = rgb(209, 165, 124);        // header and limit rows
constexpr Color sand = rgb(252, 219, 152);
constexpr Color salmon = rgb(254, 159, 146);
constexpr Color sky = rgb(143, 206, 220);
constexpr Color green = rgb(150, 236, 60);  // the 15th match, current combination and development
constexpr Color lightGrey = rgb(220, 220, 220);
constexpr Color paleGrey = rgb(213, 210, 208);
constexpr Color midGrey = rgb(174, 170, 166);
constexpr Color red13Mark = rgb(254, 120, 146);  // a match marked for the Red-13 reduction

}  // namespace mv::palette
