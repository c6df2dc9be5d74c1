/*
 * Keeps one table pairing window keys with action object names. WindowKeyAction matches a key
 * press against that table. AssignWindowKeys and AssignUndoKeys copy each action's keys from the
 * same table onto QAction objects and their tool tips. One action can hold several keys, as
 * RedoButton holds two.
 */
#include "ui/window_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

namespace delvorin {

const std::vector<WindowKey>& WindowKeys() {
  // Built once, at the first call. Within one action, the entry order is the order of its
  // shortcuts and of the key names in its tool tip.
  static const std::vector<WindowKey> keys = {
      {QKeySequence(Qt::CTRL | Qt::Key_O), "LoadButton"},
      {QKeySequence(Qt::CTRL | Qt::Key_S), "SaveMethodButton"},
      {QKeySequence(Qt::CTRL | Qt::Key_P), "PrintButton"},
      {QKeySequence(Qt::CTRL | Qt::Key_Z), "UndoButton"},
      {QKeySequence(Qt::CTRL | Qt::Key_R), "RedoButton"},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), "RedoButton"},
  };
  return keys;
}

const char* WindowKeyAction(const QKeyEvent& event) {
  // The keypad's flag says where a key lies, not what it means.
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  // Modifiers and key form one single-key sequence, compared whole, so Ctrl+Shift+Z matches only
  // its own entry and never Ctrl+Z.
  const QKeySequence pressed(QKeyCombination(mods, static_cast<Qt::Key>(event.key())));
  for (const WindowKey& key : WindowKeys())
    if (key.Key == pressed) return key.Action;
  return nullptr;
}

namespace {

// A name that no entry carries gives an empty list.
QList<QKeySequence> KeysOfAction(const QString& name) {
  QList<QKeySequence> keys;
  for (const WindowKey& key : WindowKeys())
    if (name == key.Action) keys << key.Key;
  return keys;
}

void GiveKeys(QAction& action, const QList<QKeySequence>& keys, Qt::ShortcutContext context) {
  action.setShortcuts(keys);
  action.setShortcutContext(context);
  QStringList names;
  for (const QKeySequence& key : keys) names << key.toString(QKeySequence::NativeText);
  // The action's text is followed by its keys in native form, so an action with text "Redo" reads
  // "Redo (Ctrl+R, Ctrl+Shift+Z)".
  action.setToolTip(action.text() + " (" + names.join(", ") + ")");
}

}  // namespace

void AssignWindowKeys(QWidget& window) {
  for (QAction* action : window.findChildren<QAction*>()) {
    // An action whose object name is in no entry keeps its shortcuts and tool tip unchanged.
    const QList<QKeySequence> keys = KeysOfAction(action->objectName());
    // The window's own filter triggers them; the action only lists them.
    if (!keys.isEmpty()) GiveKeys(*action, keys, Qt::WidgetShortcut);
  }
}

void AssignUndoKeys(QAction& undo, QAction& redo) {
  // With WindowShortcut, the keys trigger these actions from anywhere in their window, unlike the
  // widget-only context given above.
  GiveKeys(undo, KeysOfAction("UndoButton"), Qt::WindowShortcut);
  GiveKeys(redo, KeysOfAction("RedoButton"), Qt::WindowShortcut);
}

}  // namespace delvorin
