// What a long run tells as it goes, so that the window that started it can
// show how far it is: `done` of `total`, in the run's own units (columns, bets,
// slips), `total` 0 when the run cannot know it beforehand. Each run says what
// its `done` counts.
#pragma once

#include <QtGlobal>
#include <functional>

namespace mv {

using Progress = std::function<void(qint64 done, qint64 total)>;

}  // namespace mv
