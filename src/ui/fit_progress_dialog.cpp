/*
 * Runs a kinetic fit inside a modal dialog. RunFit stores the run and stop actions, clears the
 * display and enters exec. showEvent then queues StartPending on a zero timer, so the fit runs
 * synchronously inside exec's event loop once the dialog is drawn. The run's result decides
 * whether the dialog accepts at once or stays open showing Close. The Stop button and Escape both
 * go through OkButtonClick: during a run they call the stop action, otherwise they close the
 * dialog. running_ and startPending_ are the state shared by these paths.
 */
#include "ui/fit_progress_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/help_topics.h"
#include "ui/help_browser.h"

namespace delvorin {

namespace {

// The green bar's width is a share of this panel width.
constexpr int kPanelWidth = 120;
constexpr int kPanelHeight = 16;

QLabel* ValueLabel(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  // A minimum width keeps the value column from narrowing and widening as the values change
  // length.
  label->setMinimumWidth(90);
  return label;
}

}  // namespace

TFitProgDialog::TFitProgDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FitProgDialog");
  setWindowTitle("Fitting");
  // A fixed frame with no buttons of its own: the dialog ends through its own button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  // Modal, so the rest of the window takes no input while the fit runs inside exec.
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  cycleLabel_ = ValueLabel("CycleLabel");
  curveLabel_ = ValueLabel("CurveLabel");
  rsdLabel_ = ValueLabel("RsdLabel");
  statusLabel_ = ValueLabel("StatusLabel");
  const std::array<std::pair<const char*, QLabel*>, 4> rows = {{{"Cycle:", cycleLabel_},
                                                                {"Curve:", curveLabel_},
                                                                {"Res sd:", rsdLabel_},
                                                                {"Status:", statusLabel_}}};
  // Each row has its caption in column 0 and its value label in column 1; column 1 takes the spare
  // width.
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(new QLabel(rows[static_cast<size_t>(i)].first), i, 0);
    grid->addWidget(rows[static_cast<size_t>(i)].second, i, 1);
  }
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  // The red panel with the lime bar that grows a seventh for every decade lambda falls.
  statusPanel_ = new QFrame;
  statusPanel_->setObjectName("StatusPanel");
  statusPanel_->setFixedSize(kPanelWidth, kPanelHeight);
  statusPanel_->setAutoFillBackground(true);
  statusPanel_->setStyleSheet("#StatusPanel { background: #FF0000; }");
  greenShape_ = new QFrame(statusPanel_);
  greenShape_->setObjectName("KinGreenShape");
  greenShape_->setStyleSheet("#KinGreenShape { background: #00FF00; }");
  // The bar starts empty; ShowProgress sets its width.
  greenShape_->setGeometry(0, 0, 0, kPanelHeight);
  curveProgress_ = new QProgressBar;
  curveProgress_->setObjectName("CurveProgress");
  curveProgress_->setRange(0, 100);
  curveProgress_->setTextVisible(false);
  curveProgress_->setFixedHeight(kPanelHeight);
  auto* bars = new QHBoxLayout;
  bars->addWidget(statusPanel_);
  bars->addWidget(curveProgress_, 1);
  layout->addLayout(bars);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  okButton_ = new QPushButton("Stop");
  okButton_->setObjectName("OkButton");
  okButton_->setDefault(true);
  helpButton_ = new QPushButton("&Help");
  helpButton_->setObjectName("HelpButton");
  // Help stays disabled during a run (RunFit turns it off) and is enabled again in Finishing.
  ConnectHelpButton(helpButton_, this, std::string(kFitProgressHelpTopic));
  buttons->addWidget(okButton_);
  buttons->addWidget(helpButton_);
  layout->addLayout(buttons);
  connect(okButton_, &QPushButton::clicked, this, &TFitProgDialog::OkButtonClick);

  resize(238, 136);
  setMinimumSize(238, 136);
}

FitRunResult TFitProgDialog::RunFit(RunAction run, StopAction stop) {
  run_ = std::move(run);
  stop_ = std::move(stop);
  // The default result is what RunFit returns if the dialog closes before the run starts.
  result_ = FitRunResult{};
  running_ = false;
  helpButton_->setEnabled(false);
  okButton_->setText("Stop");
  // Blank labels and empty bars, so nothing from a previous run shows.
  ShowProgress(FitProgressState{});
  // Blocks until the dialog closes; the fit itself runs inside this call, from StartPending.
  exec();
  // On hide: both actions gone, not running.
  run_ = nullptr;
  // Cleared after exec, so a later show cannot start an old action.
  stop_ = nullptr;
  running_ = false;
  startPending_ = false;
  return result_;
}

void TFitProgDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The zero timer fires only after the show's queued events; StartPending then checks the dialog
  // is still visible and has an action.
  startPending_ = true;
  // The fit starts once the dialog has been drawn, after the events its showing queued.
  QTimer::singleShot(0, this, &TFitProgDialog::StartPending);
}

void TFitProgDialog::StartPending() {
  // Guards against a second start (a show while running), against no action, and against a dialog
  // already hidden.
  if (!startPending_ || running_ || !run_ || !isVisible()) return;
  okButton_->setText("Stop");
  running_ = true;
  startPending_ = false;
  // A copy is called, so the callable stays alive for the whole run even if run_ is replaced
  // meanwhile.
  const RunAction run = run_;
  result_ = run(this);
  // A fit that succeeded, or one that never ran (no model), leaves nothing to read.
  if (result_.Status == 0 || !result_.Ran || closeWhenFinished) {
    running_ = false;
    accept();
    return;
  }
  // A failed run stays open with Close and Help so its status can be read.
  Finishing();
}

void TFitProgDialog::OkButtonClick() {
  if (running_) {
    // The engine ends after its current iteration; the run then returns into StartPending, which
    // accepts or calls Finishing.
    if (stop_) stop_();
    running_ = false;
    okButton_->setText("Close");
    return;
  }
  // Not running: before the start or after the end, the button closes the dialog. Before the
  // start, RunFit returns the default result.
  accept();
}

void TFitProgDialog::reject() {
  // Escape while a fit runs means Stop; afterwards it closes like the button.
  OkButtonClick();
}

void TFitProgDialog::Finishing() {
  running_ = false;
  okButton_->setText("Close");
  helpButton_->setEnabled(true);
}

// The status is not used here; the run's own result already reached StartPending.
void TFitProgDialog::FitFinished(int /*status*/) {
  Finishing();
}

void TFitProgDialog::ShowProgress(const FitProgressState& state) {
  cycleLabel_->setText(QString::fromStdString(state.CycleLabel));
  curveLabel_->setText(QString::fromStdString(state.CurveLabel));
  rsdLabel_->setText(QString::fromStdString(state.RsdLabel));
  statusLabel_->setText(QString::fromStdString(state.StatusLabel));
  // For example, GreenSevenths 3 on the 120-pixel panel gives 120 * 3 / 7 = 51 pixels; values
  // outside 0 to 7 are clamped first.
  const int sevenths = std::clamp(state.GreenSevenths, 0, 7);
  greenShape_->setGeometry(0, 0, statusPanel_->width() * sevenths / 7, statusPanel_->height());
  // Clamped to the 0 to 100 range the bar was given.
  curveProgress_->setValue(std::clamp(state.CurveProgress, 0, 100));
}

void TFitProgDialog::FitValuesChanged() {
  // Lets the window refresh its table and graphs after each engine update.
  if (onFitValuesChanged) onFitValuesChanged();
}

}  // namespace delvorin
