// Typing the combination: grid keys and clicks, clear commands, limit boxes and pickers.
#include "main/V1ravudS.h"

namespace mv {

void V1ravudS::registerEditingHandlers() {}

}  // namespace mv
