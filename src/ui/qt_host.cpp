/*
 * Implements the core's Host for a Qt window: messages and questions become modal boxes over the
 * window, unless the public auto-answer or record fields are set, in which case answers come from
 * those fields and texts are kept in lists. Progress, the busy pointer and a repeating timer live
 * in Qt objects owned here; the remaining Host calls only forward to std::function fields the
 * window sets, and do nothing when a field is empty.
 */
#include "ui/qt_host.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>

#include "ui/busy_pointers.h"
#include "ui/progress_window.h"

namespace delvorin {

namespace {

QString ToQString(std::string_view s) {
  // The size is passed explicitly, because a string_view need not end in a null.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QMessageBox::Icon ToQtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Warning:
      return QMessageBox::Warning;
    case Icon::Error:
      return QMessageBox::Critical;
    case Icon::Question:
      return QMessageBox::Question;
    case Icon::None:
      break;
  }
  // Icon::None, and any value outside the enum, gives a box with no icon.
  return QMessageBox::NoIcon;
}

}  // namespace

QtHost::QtHost(QWidget* window) : window_(window) {
  // Repeating: onTimer fires every period until StopDelayTimer stops it.
  timer_.setSingleShot(false);
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (onTimer) onTimer();
  });
}

QtHost::~QtHost() {
  // A busy pointer still set when the host goes away is taken off the application's cursor stack.
  if (busy_) QApplication::restoreOverrideCursor();
}

void QtHost::Message(std::string_view text, std::string_view caption, Icon icon) {
  // Recording skips the box entirely, and the icon is not kept.
  if (recordMessages) {
    shownMessages.push_back({std::string(caption), std::string(text)});
    return;
  }
  QMessageBox box(ToQtIcon(icon), ToQString(caption), ToQString(text), QMessageBox::Ok, window_);
  box.exec();
}

bool QtHost::Ask(std::string_view text, std::string_view caption) {
  if (autoAnswer) return *autoAnswer;
  return QMessageBox::question(window_, ToQString(caption), ToQString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::unique_ptr<QMessageBox> CreateSaveQuestion(QWidget* parent, const QString& text,
                                                const QString& caption) {
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::Warning, caption, text,
      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box->setObjectName("SaveQuestion");
  box->setDefaultButton(QMessageBox::Save);
  box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

SaveAnswer QtHost::AskSave(std::string_view text, std::string_view caption) {
  // Either automatic field makes the question headless and logs it; autoSaveAnswer wins, otherwise
  // Yes becomes Discard and No becomes Cancel.
  if (autoSaveAnswer || autoAnswer) {
    saveQuestions.push_back({std::string(caption), std::string(text)});
    if (autoSaveAnswer) return *autoSaveAnswer;
    return *autoAnswer ? SaveAnswer::Discard : SaveAnswer::Cancel;
  }
  const std::unique_ptr<QMessageBox> box =
      CreateSaveQuestion(window_, ToQString(text), ToQString(caption));
  switch (box->exec()) {
    case QMessageBox::Save:
      return SaveAnswer::Save;
    case QMessageBox::Discard:
      return SaveAnswer::Discard;
    // Cancel, Escape and closing the box all end here.
    default:
      return SaveAnswer::Cancel;
  }
}

void QtHost::Progress(int step) {
  // Steps sent before ProgressVisible(true), or after the window is hidden, are dropped.
  if (!progress_ || !progress_->isVisible()) return;
  progress_->SetStep(step);
}

void QtHost::ProgressVisible(bool shown) {
  // The window is created on first use, parented to the host's window, and reused after that.
  if (!progress_) progress_ = new ProgressWindow(window_);
  if (shown)
    progress_->Start();
  else
    progress_->hide();
}

bool QtHost::ProcessEvents() {
  QApplication::processEvents();
  return true;
}

void QtHost::StartDelayTimer(int ms) {
  timer_.start(ms);
  if (onDelay) onDelay(true);
}

void QtHost::StopDelayTimer() {
  timer_.stop();
  if (onDelay) onDelay(false);
}

void QtHost::SetBusyPointer(int stage) {
  // Each call first pops the cursor it pushed, so at most one override is ever on the stack; a
  // stage of 0 or below only clears it.
  if (busy_) QApplication::restoreOverrideCursor();
  busy_ = stage > 0;
  if (busy_) QApplication::setOverrideCursor(BusyPointer(stage));
  if (onBusy) onBusy(stage);
}

void QtHost::UnbindGraphs() {
  if (onUnbind) onUnbind();
}

void QtHost::RefreshActivePage() {
  if (onRefresh) onRefresh();
}

void QtHost::ToolStateChanged() {
  if (onToolState) onToolState();
}

}  // namespace delvorin

namespace delvorin {

void QtHost::ControlsChanged() {
  if (onControls) onControls();
}

void QtHost::ShowPage(int page) {
  if (onShowPage) onShowPage(page);
}

void QtHost::FocusToolBar() {
  if (onFocusToolBar) onFocusToolBar();
}

void QtHost::ClearGraphFlags() {
  if (onClearGraphFlags) onClearGraphFlags();
}

void QtHost::RepaintGraphs() {
  if (onRepaintGraphs) onRepaintGraphs();
}

void QtHost::NoteRecentPath(std::string_view path) {
  if (onRecentPath) onRecentPath(std::string(path));
}

std::optional<std::string> QtHost::ChooseOpenFile(std::string_view caption,
                                                  std::string_view typeName,
                                                  std::string_view pattern,
                                                  std::string_view presetName) {
  // Any headless setting skips the dialog and returns autoOpenFile, which may be nullopt, meaning
  // a cancel.
  if (autoAnswer || recordMessages) return autoOpenFile;
  QFileDialog dialog(window_, ToQString(caption));
  dialog.setObjectName("ChooseOpenFileDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setNameFilter(ToQString(typeName) + " (" + ToQString(pattern) + ")");
  // The preset names a file; its folder, when it still exists, is where the dialog opens.
  const QFileInfo preset(ToQString(presetName));
  // A bare name such as "data.csv" has path ".", so no folder is set, but the name is still
  // preselected.
  if (preset.dir().exists() && !preset.path().isEmpty() && preset.path() != ".")
    dialog.setDirectory(preset.absolutePath());
  dialog.selectFile(preset.fileName());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst().toStdString();
}

}  // namespace delvorin
