// One busy pointer per stage from Zero to Result: an hourglass with the stage's letter, so
// the user sees which stage is computing.
#pragma once

#include <QCursor>

namespace delvorin {

QCursor BusyPointer(int stage);

}  // namespace delvorin
