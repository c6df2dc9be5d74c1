// The program's icon for its windows: the same pictures as the installed icon theme's
// (dist/icons), compiled in so that a program run from its build folder shows it too.
#pragma once

#include <QIcon>

namespace delvorin {

// Every size the program carries (16 to 256 px).
QIcon ProgramIcon();

}  // namespace delvorin
