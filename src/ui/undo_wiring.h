// The window's side of undo and redo: the two tool buttons (and Ctrl+Z, Ctrl+R) press the
// analysis' buttons, the page control follows the page an undo shows, the keyboard focus
// leaves an edit in progress for the tool bar, and the buttons' enabled states follow the
// history whenever the application becomes idle.
#pragma once

#include <QObject>
#include <functional>

class QAction;
class QTabWidget;
class QToolBar;

namespace delvorin {

class Analysis;
class QtHost;

class UndoWiring final : public QObject {
  Q_OBJECT

 public:
  UndoWiring(Analysis& analysis, QtHost& host, QTabWidget& pages, QToolBar& toolBar,
             QAction& undoButton, QAction& redoButton, QObject* parent = nullptr);

  void UndoButtonClick();
  void RedoButtonClick();
  // "Undo" is enabled while a step can be undone, "Redo" while one can be redone.
  void ApplicationIdle();
  // After a step was put back: the controls show the page models again.
  std::function<void()> onReplayed;

 private:
  Analysis& analysis_;
  QAction& undo_;
  QAction& redo_;
};

}  // namespace delvorin
