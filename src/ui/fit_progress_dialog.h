// TFitProgDialog, "Fitting": the modal dialog inside which a kinetic fit runs. Once shown it
// starts its run action; while that runs the engine reports through ShowProgress (cycle,
// curve, residual sd, status, the green bar of how far lambda has fallen, the curve
// progress) and the window stays alive because the fit processes pending events after
// every report. "Stop" calls the stop action; the engine then ends after its current
// iteration. A fit that succeeds closes the dialog; one that fails leaves it open with
// "Close" so that its status can be read.
#pragma once

#include <QDialog>
#include <functional>

#include "core/kinetics/kinetics_fit_run.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace delvorin {

class TFitProgDialog final : public QDialog, public FitProgressDisplay {
  Q_OBJECT

 public:
  explicit TFitProgDialog(QWidget* parent = nullptr);

  using RunAction = std::function<FitRunResult(FitProgressDisplay*)>;
  using StopAction = std::function<void()>;
  // Shows the dialog modally, runs `run` once it is on screen, and returns what the run
  // returned (Status -1 when the dialog was closed before it started). Both actions are
  // removed when the dialog closes.
  FitRunResult RunFit(RunAction run, StopAction stop);

  // While a fit runs, after each display update of the engine (the table and graphs follow).
  std::function<void()> onFitValuesChanged;
  // Closes the dialog by itself after a failed fit too (a run without anyone to read it).
  bool closeWhenFinished = false;

  bool Running() const { return running_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* HelpButton() const { return helpButton_; }
  QLabel* StatusLabel() const { return statusLabel_; }
  QFrame* GreenShape() const { return greenShape_; }
  QFrame* StatusPanel() const { return statusPanel_; }
  QProgressBar* CurveProgress() const { return curveProgress_; }

  // FitProgressDisplay
  void ShowProgress(const FitProgressState& state) override;
  void FitValuesChanged() override;
  void FitFinished(int status) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void StartPending();
  void OkButtonClick();
  void Finishing();

  QLabel* cycleLabel_ = nullptr;
  QLabel* curveLabel_ = nullptr;
  QLabel* rsdLabel_ = nullptr;
  QLabel* statusLabel_ = nullptr;
  QFrame* statusPanel_ = nullptr;
  QFrame* greenShape_ = nullptr;
  QProgressBar* curveProgress_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* helpButton_ = nullptr;

  RunAction run_;
  StopAction stop_;
  FitRunResult result_;
  bool running_ = false;
  bool startPending_ = false;
};

}  // namespace delvorin
