// The condition check and the generate button of the main window.
#include "main/V1ravudS.h"

namespace mv {

void V1ravudS::registerGeneratorHandlers() {}

}  // namespace mv
