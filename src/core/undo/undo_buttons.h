// The Undo and Redo tool buttons (also Ctrl+Z and Ctrl+R anywhere in the window).
#pragma once

#include "core/page_id.h"

namespace delvorin {

class Analysis;

// Undoes the step below the position. When that step's page is not the active one, the
// click only shows that page (so the user sees what the next click takes back).
void UndoButtonClick(Analysis& a);
// Redoes the step at the position, showing its page first when needed, in one click.
void RedoButtonClick(Analysis& a);

// Changes the active page as a click on its tab would: asks PageControlChanging, then the
// page control shows the page. False when the change was refused.
bool ChangePage(Analysis& a, PageId to);

}  // namespace delvorin
