// The pictures of the tool bar buttons, drawn rather than loaded so they stay sharp at any
// screen scale. Each icon has a normal, a hot (mouse over) and a disabled picture.
#pragma once

#include <QIcon>

namespace delvorin {

enum class ToolPicture { Load, SaveMethod, Print, Help, Web, Undo, Redo, Hide, AllPoint, Despike };

QIcon ToolIcon(ToolPicture picture);

}  // namespace delvorin
