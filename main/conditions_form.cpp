/*
 * Scans the main window's grids and limit boxes to find the last used columns, then copies the
 * columns in use into the generator's conditions. readConditions calls conditionColumns first and
 * takes its group and base counts from the result.
 */
#include "main/conditions_form.h"

#include "main/V1ravudS.h"
#include "model/limit_code.h"

namespace mv {

ConditionColumns conditionColumns(const V1ravudS& w) {
    ConditionColumns c;
    // Grid columns 5 down to 3 (k from 4 to 2) are scanned; lastGroup stays 1 when all of them are
    // blank.
    for (int k = 4; k >= 2; --k)
        if (!w.tabla.joined(k + 1).trimmed().isEmpty()) {
            c.lastGroup = k;
            break;
        }
    for (int b = 5; b >= 0; --b)
        if (!w.tablac.joined(b).trimmed().isEmpty()) {
            c.lastBase = b;
            break;
        }
    // Groups are searched from lastGroup downward; the first with any V, X or 2 limit sets
    // ncolAciertos, and the loop condition then stops the outer loop.
    for (int g = c.lastGroup; g >= 1 && c.ncolAciertos == 0; --g)
        for (int k = kLimitV; k <= kLimit2; ++k)
            if (!LimitCode(w.Text4(groupLimitBox(g, k)).text).isEmpty()) c.ncolAciertos = g;
    // The base search starts at lastBase + 1, because limit boxes number bases from 1 while tablac
    // columns start at 0.
    for (int b = c.lastBase + 1; b >= 1; --b)
        if (!LimitCode(w.Text4(baseLimitBox(b)).text).isEmpty()) {
            c.ncolBase = b;
            break;
        }
    return c;
}

GenerationConditions readConditions(const V1ravudS& w) {
    const ConditionColumns columns = conditionColumns(w);
    GenerationConditions conditions;
    for (int i = 1; i <= 15; ++i) conditions.general[i - 1] = w.tabla.text(i, 2);
    // Every group and base up to the last one with a limit is taken, including blank ones before
    // it.
    for (int g = 1; g <= columns.ncolAciertos; ++g) {
        GroupCondition gc;
        for (int i = 1; i <= 15; ++i) gc.cells[i - 1] = w.tabla.text(i, g + 1);
        gc.limitV = w.Text4(groupLimitBox(g, kLimitV)).text;
        gc.limitX = w.Text4(groupLimitBox(g, kLimitX)).text;
        gc.limit2 = w.Text4(groupLimitBox(g, kLimit2)).text;
        conditions.groups.append(gc);
    }
    for (int b = 1; b <= columns.ncolBase; ++b) {
        BaseCondition bc;
        // Base b reads tablac column b - 1.
        for (int i = 1; i <= 15; ++i) bc.cells[i - 1] = w.tablac.text(i, b - 1);
        bc.limit = w.Text4(baseLimitBox(b)).text;
        conditions.bases.append(bc);
    }
    return conditions;
}

}  // namespace mv
