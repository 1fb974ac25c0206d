// The items of a print statement: plain values, which the engines that make
// listings build and the printer takes as they are.
#pragma once

#include <QString>
#include <variant>

namespace mv::platform {

struct Tab {
    int column;  // from 1
};
struct Number {
    qint64 value;  // printed with a blank (or minus) before and a blank after
};
using PrintItem = std::variant<QString, Tab, Number>;

}  // namespace mv::platform
