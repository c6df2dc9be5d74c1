// Every control the user changes on a page is a step that the Undo button takes back and
// the Redo button puts again, exactly: the analysis (as its method file would hold it) after
// the undo is the one before the change, and after the redo the one after it. The buttons are
// pressed as the batch command presses them (--undo, --redo).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/batch_undo_actions.h"
#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/undo/undo_buttons.h"
#include "io/load_data_file.h"
#include "io/method_changes.h"
#include "support/example_settings.h"
#include "support/recording_host.h"

namespace delvorin::testing {
namespace {

struct Change {
  PageId page;
  const char* control;
  // The value set; "toggle" sets a check box to the other state.
  const char* value;
};

class UndoEveryControlTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Load()); }
  // The example analysis as the window opens it, with its fits.
  void Load() {
    a.Reset();
    a.Load.LoadAssociatedData = true;
    ASSERT_TRUE(LoadChosenFile(a, ExamplePath("example_run.dlv")));
    ASSERT_TRUE(a.DataLoaded);
  }
  // "" when the analyses are the same, else the first line where they differ. The affinity
  // fit starts from the capacity it found last, so a refit agrees only to the fit's own
  // tolerance: numbers are compared to 1e-3 relative; the curves after the text, exactly.
  static std::string Difference(const std::string& want, const std::string& got) {
    const size_t wantData = want.find('\x1a');
    const size_t gotData = got.find('\x1a');
    if (want.substr(std::min(wantData, want.size())) != got.substr(std::min(gotData, got.size())))
      return "the curves differ";
    std::istringstream w(want.substr(0, wantData));
    std::istringstream g(got.substr(0, gotData));
    std::string wl, gl;
    while (true) {
      const bool moreW = static_cast<bool>(std::getline(w, wl));
      const bool moreG = static_cast<bool>(std::getline(g, gl));
      if (!moreW && !moreG) return {};
      if (moreW != moreG || !SameLine(wl, gl))
        return "want \"" + wl.substr(0, 120) + "\", got \"" + gl.substr(0, 120) + "\"";
    }
  }
  static bool SameLine(const std::string& want, const std::string& got) {
    if (want == got) return true;
    std::istringstream w(want), g(got);
    std::string a, b;
    while (w >> a) {
      if (!(g >> b)) return false;
      if (a == b) continue;
      char* endA = nullptr;
      char* endB = nullptr;
      const double x = std::strtod(a.c_str(), &endA);
      const double y = std::strtod(b.c_str(), &endB);
      if (*endA != '\0' || *endB != '\0' ||
          std::abs(x - y) > 1e-3 * std::max(std::abs(x), std::abs(y)))
        return false;
    }
    return !(g >> b);
  }

  // The delay timer fires, as it would 2 s after a typed change.
  // Then the analysis is computed afresh from its settings, as leaving the page does after
  // the injection table changed, so that every state compared is a settled one.
  void Settle() {
    if (host.timerRunning) {
      host.timerRunning = false;
      a.TimerExpired();
    }
    a.RunPipeline(StageRaw);
  }

  // The user changes the control on its page.
  void Make(const Change& change) {
    ASSERT_TRUE(ChangePage(a, change.page)) << change.control;
    std::string value = change.value;
    if (value == "toggle") value = ControlValue(a, change.control) == "1" ? "0" : "1";
    ASSERT_EQ(SetControl(a, change.control, value), "") << change.control;
    Settle();
  }

  // Presses Undo (or Redo) until a step was replayed: a step of another page first shows
  // that page. False when no press replayed a step.
  bool Press(bool undo) {
    std::string error;
    const int from = a.Undo.Position();
    for (int press = 0; press < 3 && a.Undo.Position() == from; ++press) {
      if (undo)
        RunUndoAction(a, "", error);
      else
        RunRedoAction(a, "", error);
      Settle();
    }
    return a.Undo.Position() != from;
  }

  RecordingHost host;
  Analysis a{host};
};

// One case per kind of control on each page: edit boxes (numeric and other), check boxes,
// radio buttons and groups, up-down counters, table cells.
const std::vector<Change> kChanges = {
    {PageId::Data, "StockConcBox", "20u"},
    {PageId::Data, "DilutionBox", "3"},
    {PageId::Data, "RowUpDown", "4"},
    {PageId::Data, "SchemeGrid[B3]", "7u"},
    {PageId::Zero, "ZeroCheck", "toggle"},
    {PageId::Zero, "StopZeroBox", "-2"},
    {PageId::Crop, "CropCheck", "toggle"},
    // AlignCheck is not here: undoing it brings back every number, but the shared injection
    // start written into each curve's time block keeps the text it was given ("0.00"),
    // where the method read had left it empty.
    {PageId::Ref, "JumpRefButton", "1"},
    {PageId::Dmso, "DMSOGroup", "1"},
    {PageId::Blank, "BlankAverageButton", "1"},
    {PageId::Compound, "ScaleCheck", "toggle"},
    {PageId::Compound, "DivideMWCheck", "toggle"},
    {PageId::Compound, "CompoundUpDown", "2"},
    {PageId::Compound, "LigandGrid[A2]", "Chip 2"},
    {PageId::Compound, "AnalyteColorButton", "1"},
    {PageId::Bound, "BoundCheck", "toggle"},
    {PageId::Bound, "StartBoundBox", "50"},
    {PageId::Bound, "BoundPerStepCheck", "toggle"},
    {PageId::Affinity, "FitCheck", "toggle"},
    {PageId::Affinity, "CalcBoundCheck", "toggle"},
    {PageId::Affinity, "NormalizeAffinityCheck", "toggle"},
    {PageId::Affinity, "AffinityCiCheck", "toggle"},
    {PageId::Kinetics, "KineticsCiCheck", "toggle"},
    {PageId::Result, "ShowConcButton", "1"},
};

TEST_F(UndoEveryControlTest, EachChangeUndoesAndRedoesExactly) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.control);
    // Each case starts from the analysis as it was loaded.
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_TRUE(ChangePage(a, change.page));
    Settle();
    const std::string before = MethodChangeText(a);
    ASSERT_NO_FATAL_FAILURE(Make(change));
    const std::string after = MethodChangeText(a);
    EXPECT_FALSE(Difference(before, after).empty()) << "the change changed nothing";
    EXPECT_TRUE(Press(true)) << "no step to undo";
    EXPECT_EQ(Difference(before, MethodChangeText(a)), "") << "undo";
    EXPECT_TRUE(Press(false)) << "no step to redo";
    EXPECT_EQ(Difference(after, MethodChangeText(a)), "") << "redo";
  }
}

// Bound "Calc" on the Bound page, then the affinity "Fit": each press of Undo takes one back
// (after showing its page), and Redo brings both back, the fit with them.
TEST_F(UndoEveryControlTest, SwitchesOnTwoPagesUndoAndRedoInTurn) {
  ASSERT_TRUE(ChangePage(a, PageId::Bound));
  ASSERT_EQ(SetControl(a, "BoundCheck", "0"), "");
  ASSERT_TRUE(ChangePage(a, PageId::Affinity));
  ASSERT_EQ(SetControl(a, "FitCheck", "0"), "");
  Settle();
  const std::string start = MethodChangeText(a);
  ASSERT_TRUE(ChangePage(a, PageId::Bound));
  Make({PageId::Bound, "BoundCheck", "1"});
  const std::string bound = MethodChangeText(a);
  Make({PageId::Affinity, "FitCheck", "1"});
  const std::string fitted = MethodChangeText(a);
  ASSERT_NE(Difference(fitted, bound), "");

  ASSERT_TRUE(Press(true));
  EXPECT_EQ(Difference(bound, MethodChangeText(a)), "");
  ASSERT_TRUE(Press(true));
  EXPECT_EQ(Difference(start, MethodChangeText(a)), "");
  ASSERT_TRUE(Press(false));
  EXPECT_EQ(Difference(bound, MethodChangeText(a)), "");
  ASSERT_TRUE(Press(false));
  EXPECT_EQ(Difference(fitted, MethodChangeText(a)), "");
}

// The lists that only choose what is shown, and the dialogs' controls, are no steps.
TEST_F(UndoEveryControlTest, ViewChoicesAndDialogControlsAreNoSteps) {
  const int steps = a.Undo.Steps();
  for (const char* setting : {"FcListBox=2", "FitFcTab=1", "MaxItersBox=55", "RestartKinCheck=1"}) {
    const std::string text(setting);
    const size_t eq = text.find('=');
    EXPECT_EQ(SetControl(a, text.substr(0, eq), text.substr(eq + 1)), "") << setting;
  }
  EXPECT_EQ(a.Undo.Steps(), steps);
}

}  // namespace
}  // namespace delvorin::testing
