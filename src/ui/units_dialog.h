// "Set Concentration Units": the unit the selected injection cells are written in.
#pragma once

#include <optional>

#include "core/scheme.h"

class QWidget;

namespace delvorin {

// Asks for the unit; nothing when the user cancels.
std::optional<SchemeUnit> AskConcentrationUnit(QWidget* parent);

}  // namespace delvorin
