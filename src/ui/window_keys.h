// The keys the main window takes before any of its controls, each naming the tool bar action
// it triggers: Ctrl+O loads, Ctrl+S saves the method, Ctrl+P prints, Ctrl+Z undoes, Ctrl+R
// and Ctrl+Shift+Z redo. An edit box or a table never sees them (an edit box would take
// Ctrl+Z for its own undo otherwise); a key whose action is disabled does nothing.
#pragma once

#include <QKeySequence>
#include <vector>

class QAction;
class QKeyEvent;
class QWidget;

namespace delvorin {

struct WindowKey {
  QKeySequence Key;
  const char* Action;  // the object name of the tool bar action
};

const std::vector<WindowKey>& WindowKeys();

// The action's name for a key press, or nullptr when the press is no window key.
const char* WindowKeyAction(const QKeyEvent& event);

// Gives each named action of the window its keys, and names the keys in its tool tip
// ("Load data (Ctrl+O)").
void AssignWindowKeys(QWidget& window);

// Gives a dialog's own Undo and Redo the window's keys for them (Ctrl+Z; Ctrl+R and
// Ctrl+Shift+Z), working anywhere in the dialog, and names them in their tool tips.
void AssignUndoKeys(QAction& undo, QAction& redo);

}  // namespace delvorin
