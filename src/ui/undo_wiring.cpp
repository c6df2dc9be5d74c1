/*
 * Connects the window's undo and redo actions to the analysis. Each click runs the analysis' undo
 * or redo, calls onReplayed if set, then refreshes both actions' enabled states. The states are
 * also refreshed whenever this thread's event loop is about to wait. The host callbacks capture
 * pages and toolBar by reference, so both must outlive the host's use of those callbacks.
 */
#include "ui/undo_wiring.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>

#include "core/analysis.h"
#include "core/undo/undo_buttons.h"
#include "ui/qt_host.h"

namespace delvorin {

UndoWiring::UndoWiring(Analysis& analysis, QtHost& host, QTabWidget& pages, QToolBar& toolBar,
                       QAction& undoButton, QAction& redoButton, QObject* parent)
    : QObject(parent), analysis_(analysis), undo_(undoButton), redo_(redoButton) {
  // The analysis has asked PageControlChanging already: the page control only shows the
  // page, and its change signal tells the analysis as a tab click does.
  host.onShowPage = [&pages](int page) { pages.setCurrentIndex(page); };
  host.onFocusToolBar = [&toolBar] { toolBar.setFocus(Qt::OtherFocusReason); };
  connect(&undoButton, &QAction::triggered, this, &UndoWiring::UndoButtonClick);
  connect(&redoButton, &QAction::triggered, this, &UndoWiring::RedoButtonClick);
  // Without an event dispatcher on this thread, no idle refresh is connected, and the states
  // change only here and after clicks.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread()))
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &UndoWiring::ApplicationIdle);
  // Sets the states once before the first idle.
  ApplicationIdle();
}

void UndoWiring::UndoButtonClick() {
  delvorin::UndoButtonClick(analysis_);
  if (onReplayed) onReplayed();
  ApplicationIdle();
}

void UndoWiring::RedoButtonClick() {
  delvorin::RedoButtonClick(analysis_);
  if (onReplayed) onReplayed();
  ApplicationIdle();
}

void UndoWiring::ApplicationIdle() {
  const UndoHistory& history = analysis_.Undo;
  // setEnabled runs only on a change, because aboutToBlock fires at every wait of the loop.
  if (undo_.isEnabled() != history.CanUndo()) undo_.setEnabled(history.CanUndo());
  if (redo_.isEnabled() != history.CanRedo()) redo_.setEnabled(history.CanRedo());
}

}  // namespace delvorin
