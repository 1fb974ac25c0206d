// The listing header and end come here: until they are written, listings print
// only their own lines and leave the print job open.
#include "main/V1ravudS.h"

namespace mv {

void V1ravudS::encabeza(int) {}

void V1ravudS::impref(int) {}

}  // namespace mv
