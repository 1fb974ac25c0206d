// The union of two developments and the image copy, from the "Archivos" menu.
#pragma once

namespace mv {

class V1ravudS;

void mnuImagen_Click(V1ravudS& w);
// "&Unión de Desarrollos" (the menu entry is mnuUnión).
void mnuUnion_Click(V1ravudS& w);

void registerUnionHandlers(V1ravudS& w);

}  // namespace mv
