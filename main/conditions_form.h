// The combination's conditions as the grids and limit boxes hold them: which
// columns are in use, and what the generator applies. The condition check and
// the generate button both read them here.
#pragma once

#include "main/generator.h"

namespace mv {

class V1ravudS;

struct ConditionColumns {
    int lastGroup = 1;  // the last column of the grid with signs: 1 the general column, 2..4 G1..G3
    int lastBase = 0;   // the last base column with signs, from 0 (0 also when none has any)
    int ncolAciertos = 0;  // the last column of the grid with a limit, 0 when none
    int ncolBase = 0;      // the last base column with a limit, from 1; 0 when none
};

ConditionColumns conditionColumns(const V1ravudS& w);

// The general column, the columns of the grid up to the last with a limit and
// the base columns up to the last with a limit, with their limit codes.
GenerationConditions readConditions(const V1ravudS& w);

}  // namespace mv
