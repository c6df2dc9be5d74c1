// The fit progress dialog driven by a stand-in fit: its labels and bar follow the reports,
// a fit that succeeds closes it, Stop ends a running fit and leaves "Close".
#include "ui/fit_progress_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "support/qt_test_app.h"

namespace delvorin {
namespace {

using FitProgressDialogTest = testing::QtAppTest;

TEST_F(FitProgressDialogTest, ASuccessfulFitClosesTheDialogAndTheReportsAreShown) {
  TFitProgDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Fitting");
  int valuesChanged = 0;
  dialog.onFitValuesChanged = [&] { ++valuesChanged; };
  bool sawRunning = false;
  QString statusSeen;
  int greenSeen = -1;
  int progressSeen = -1;
  const FitRunResult result = dialog.RunFit(
      [&](FitProgressDisplay* display) {
        sawRunning = dialog.isVisible() && dialog.Running() &&
                     dialog.OkButton()->text() == "Stop" && !dialog.HelpButton()->isEnabled();
        FitProgressState state;
        state.CycleLabel = "3";
        state.StatusLabel = "Running";
        state.GreenSevenths = 3;
        state.CurveProgress = 40;
        display->ShowProgress(state);
        display->FitValuesChanged();
        statusSeen = dialog.StatusLabel()->text();
        // DELVORIN_PLOT_DUMP=folder keeps a picture of the dialog for a look.
        if (const char* dump = std::getenv("DELVORIN_PLOT_DUMP"))
          dialog.grab().save(QString("%1/fit_progress_dialog.png").arg(dump));
        greenSeen = dialog.GreenShape()->width();
        progressSeen = dialog.CurveProgress()->value();
        return FitRunResult{0, true, 1, 3, 0.0, {}};
      },
      [] {});
  EXPECT_TRUE(sawRunning);
  EXPECT_EQ(statusSeen, "Running");
  EXPECT_EQ(greenSeen, dialog.StatusPanel()->width() * 3 / 7);
  EXPECT_EQ(progressSeen, 40);
  EXPECT_EQ(valuesChanged, 1);
  EXPECT_EQ(result.Status, 0);
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FitProgressDialogTest, StopEndsARunningFitAndTheDialogWaitsForClose) {
  TFitProgDialog dialog;
  bool stopRequested = false;
  int iterations = 0;
  QString captionAfterRun;
  bool helpAfterRun = false;
  const FitRunResult result = dialog.RunFit(
      [&](FitProgressDisplay* display) {
        // A fit that runs until it is told to stop, processing events after each report as
        // the engine's callback does; the user presses Stop after the fifth report.
        while (!stopRequested && iterations < 100000) {
          FitProgressState state;
          state.CycleLabel = std::to_string(++iterations);
          display->ShowProgress(state);
          if (iterations == 5)
            QTimer::singleShot(0, dialog.OkButton(),
                               [&] { QTest::mouseClick(dialog.OkButton(), Qt::LeftButton); });
          QApplication::processEvents();
        }
        display->FitFinished(8);
        // Once the fit has ended the user reads the dialog, then presses Close.
        QTimer::singleShot(0, &dialog, [&] {
          captionAfterRun = dialog.OkButton()->text();
          helpAfterRun = dialog.HelpButton()->isEnabled();
          QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        });
        return FitRunResult{8, true, 1, iterations, 0.0, {}};
      },
      [&] { stopRequested = true; });
  EXPECT_TRUE(stopRequested);
  EXPECT_LT(iterations, 100000);
  EXPECT_EQ(result.Status, 8);
  EXPECT_EQ(captionAfterRun, "Close");
  EXPECT_TRUE(helpAfterRun);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_FALSE(dialog.Running());
}

TEST_F(FitProgressDialogTest, AFitThatNeverRanOrMayCloseByItselfLeavesNothingOpen) {
  TFitProgDialog dialog;
  // No model: nothing ran, nothing to read.
  FitRunResult result = dialog.RunFit([](FitProgressDisplay*) { return FitRunResult{}; }, [] {});
  EXPECT_FALSE(result.Ran);
  EXPECT_FALSE(dialog.isVisible());
  // A failure with nobody to read it (a picture taken at start) closes too.
  dialog.closeWhenFinished = true;
  result = dialog.RunFit([](FitProgressDisplay*) { return FitRunResult{1, true, 1, 40, 0.0, {}}; },
                         [] {});
  EXPECT_EQ(result.Status, 1);
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace delvorin
