/*
 * Tests of the analysis driver, which runs the pipeline steps from a start stage to the last one,
 * reports a failing step once through the host and switches it off, delays scheduled runs with a
 * restartable timer, and reruns after edits when the page changes. RecordingHost captures every
 * host call (messages, busy pointers, timer, refreshes), and TraceStep records which stages ran
 * and in what order. Curves are loaded through LoadCurves before any run that needs data.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/analysis.h"
#include "core/flags.h"
#include "support/recording_host.h"
#include "support/synthetic_run.h"

namespace delvorin {
namespace {

using testing::LoadCurves;
using testing::RecordingHost;
using testing::TestCurve;

// Records the order in which the driver calls the steps.
class TraceStep : public PipelineStep {
 public:
  // trace_ is not owned; the vector must outlive the step, as each test's local vector does.
  TraceStep(int k, std::vector<int>* trace) : k_(k), trace_(trace) {}
  // Appends only its own stage number, so the vector shows which stages the driver called and in
  // what order.
  void Run(Analysis&) override { trace_->push_back(k_); }
  std::string_view FailureMessage() const override { return "trace failed"; }

 private:
  int k_;
  std::vector<int>* trace_;
};

// A zero stage that copies its input and fails while asked to, switching itself off the
// way its check box does.
class FailingZero : public PipelineStep {
 public:
  // runs_ counts every call, including those made while the Zero switch is off.
  explicit FailingZero(int* runs) : runs_(runs) {}
  void Run(Analysis& a) override {
    ++*runs_;
    // With the switch off, the step returns without throwing, so the rerun that TurnOff starts
    // does not fail again.
    if (!a.Switch.Zero) return;
    // Allocates the Zero slot from its input before throwing, so the test can check that TurnOff
    // frees what a failed run left behind.
    const StageBuffer& in = a.Store.Slot(a.Store.FindInputStage(StageZero));
    a.Store.AllocateStage(StageZero, in.CurveCount, in.Capacity);
    throw std::runtime_error("boom");
  }
  std::string_view FailureMessage() const override {
    return "An error occurred while Zeroing the data.\nThe Zero function has been turned off.";
  }
  // Clears the switch, frees Zero and every later stage, then reruns from Zero; that inner run is
  // the second call counted in zeroRuns.
  void TurnOff(Analysis& a) override {
    a.Switch.Zero = false;
    a.Store.FreeStagesFrom(StageZero);
    a.RunPipeline(StageZero);
  }

 private:
  int* runs_;
};

// Two curves with the same three x and y points, differing only in their first field.
std::vector<TestCurve> TwoCurves() {
  return {TestCurve{1, 1, 1e-9, {0, 1, 2}, {0, 1, 2}}, TestCurve{2, 1, 1e-9, {0, 1, 2}, {0, 1, 2}}};
}

// With no data, nothing is processed: no events, printing stays off, the edit flags stay set and
// no busy pointer is pushed.
TEST(RunPipeline, WithoutDataOnlyClosesTheUndoRecord) {
  RecordingHost host;
  Analysis a(host);
  a.SchemeEdited = true;
  a.RunPipeline(0);
  EXPECT_EQ(host.processEventsCalls, 0);
  EXPECT_FALSE(a.Tools.PrintEnabled);
  EXPECT_TRUE(a.SchemeEdited);
  EXPECT_TRUE(host.pointers.empty());
}

TEST(RunPipeline, RunsEveryStepFromStartInOrderThenCloses) {
  RecordingHost host;
  Analysis a(host);
  std::vector<int> trace;
  for (int k = 0; k <= kLastStage; ++k) a.SetStep(k, std::make_unique<TraceStep>(k, &trace));
  ASSERT_TRUE(LoadCurves(a, TwoCurves()));
  a.SchemeEdited = a.ScaleEdited = a.AffinityOptionsEdited = true;
  // The expected trace of 4 to 12 shows that the run stops after stage 12, the last one.
  a.RunPipeline(4);
  EXPECT_EQ(trace, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(host.processEventsCalls, 1);
  EXPECT_TRUE(a.Tools.PrintEnabled);
  EXPECT_FALSE(a.SchemeEdited || a.ScaleEdited || a.AffinityOptionsEdited);
  EXPECT_EQ(host.pointers.back(), 0);
  // The first pointer pushed is the start stage's own, and the last (0) restores the normal
  // pointer.
  EXPECT_EQ(host.pointers.front(), 4);  // each stage's own busy pointer
  trace.clear();
  // A start beyond the last stage runs nothing.
  a.RunPipeline(13);
  EXPECT_TRUE(trace.empty());
}

TEST(RunPipeline, WithEveryStageOffOnlyTheCutSlotIsFilled) {
  RecordingHost host;
  Analysis a(host);
  ASSERT_TRUE(LoadCurves(a, TwoCurves()));
  a.RunPipeline(0);
  EXPECT_EQ(a.Store.Slot(StageCut).CurveCount, 2);
  // With default steps and all switches off, only the cut slot gets data; every later slot stays
  // empty.
  for (int k = StageZero; k < kSlotCount; ++k) EXPECT_FALSE(a.Store.Slot(k).Allocated()) << k;
  EXPECT_TRUE(host.messages.empty());
}

TEST(RunPipeline, AFailingStageReportsOnceTurnsOffAndTheRunGoesOn) {
  RecordingHost host;
  Analysis a(host);
  int zeroRuns = 0;
  std::vector<int> trace;
  a.SetStep(StageZero, std::make_unique<FailingZero>(&zeroRuns));
  a.SetStep(StageCrop, std::make_unique<TraceStep>(StageCrop, &trace));
  ASSERT_TRUE(LoadCurves(a, TwoCurves()));
  a.Switch.Zero = true;
  a.RunPipeline(0);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "Error");
  EXPECT_EQ(host.messages[0].icon, Icon::Warning);
  EXPECT_EQ(host.messages[0].text,
            "An error occurred while Zeroing the data.\nThe Zero function has been turned off.");
  EXPECT_FALSE(a.Switch.Zero);
  EXPECT_FALSE(a.Store.Slot(StageZero).Allocated());
  // The outer call throws, and TurnOff's inner run makes the second call; the outer run does not
  // call Zero again.
  EXPECT_EQ(zeroRuns, 2);  // the inner run from the switch-off, then nothing more
  // The inner run (from 2) and the outer run both went on to the crop stage.
  EXPECT_EQ(trace, (std::vector<int>{StageCrop, StageCrop}));
  // With the Zero slot freed, crop takes its input from the cut slot.
  EXPECT_EQ(a.Store.FindInputStage(StageCrop), StageCut);
}

TEST(RunPipeline, EverythingHiddenIsRefusedWithBadAllocation) {
  RecordingHost host;
  Analysis a(host);
  ASSERT_TRUE(LoadCurves(a, TwoCurves()));
  a.RunPipeline(0);
  // Hiding every raw curve leaves nothing to cut, so the cut slot is refused once and stays empty.
  for (int32_t& f : a.Store.Raw().CurveFlags) f |= CurveHidden;
  a.RunPipeline(0);
  EXPECT_EQ(host.Count("Bad allocation request"), 1);
  EXPECT_FALSE(a.Store.Slot(StageCut).Allocated());
}

TEST(ScheduleRun, LowestStageWinsAndTheTimerRestarts) {
  RecordingHost host;
  Analysis a(host);
  std::vector<int> trace;
  for (int k = 0; k <= kLastStage; ++k) a.SetStep(k, std::make_unique<TraceStep>(k, &trace));
  ASSERT_TRUE(LoadCurves(a, TwoCurves()));
  // Each call restarts the 2000 ms timer, so there are three starts, and the lowest stage asked
  // for is kept.
  a.ScheduleRun(StageAlign);
  a.ScheduleRun(StageAlign);
  a.ScheduleRun(StageZero);
  EXPECT_TRUE(host.timerRunning);
  EXPECT_EQ(host.timerInterval, 2000);
  EXPECT_EQ(host.timerStarts, 3);
  a.TimerExpired();
  EXPECT_FALSE(host.timerRunning);
  EXPECT_EQ(trace.front(), StageZero);
  // 11 stages ran from Zero to 12, so Zero is stage 2 here.
  EXPECT_EQ(trace.size(), 11u);
  EXPECT_EQ(a.PendingStage, kNoPendingStage);
  EXPECT_EQ(host.refreshCalls, 1);

  trace.clear();
  a.TimerExpired();  // nothing pending
  EXPECT_TRUE(trace.empty());
  a.ScheduleRun(StageKinetics);  // a kinetics box only redraws the model
  a.TimerExpired();
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(host.refreshCalls, 2);
}

TEST(Analysis, PageChangeRefusedWithoutDataAndRunsAfterEdits) {
  RecordingHost host;
  Analysis a(host);
  std::vector<int> trace;
  for (int k = 0; k <= kLastStage; ++k) a.SetStep(k, std::make_unique<TraceStep>(k, &trace));
  // The page change is refused until curves are loaded.
  EXPECT_FALSE(a.PageControlChanging(PageId::Data, PageId::Zero));
  ASSERT_TRUE(LoadCurves(a, TwoCurves()));
  EXPECT_TRUE(a.PageControlChanging(PageId::Data, PageId::Zero));
  EXPECT_TRUE(trace.empty());
  a.AffinityOptionsEdited = true;
  EXPECT_TRUE(a.PageControlChanging(PageId::Zero, PageId::Crop));
  // An affinity edit alone reruns only the result stage.
  EXPECT_EQ(trace, std::vector<int>{StageResult});
  trace.clear();
  a.SchemeEdited = true;
  a.AffinityOptionsEdited = true;
  EXPECT_TRUE(a.PageControlChanging(PageId::Crop, PageId::Zero));
  EXPECT_EQ(trace.front(), StageRaw);
  // A scheme edit reruns all 13 stages from Raw.
  EXPECT_EQ(trace.size(), 13u);
}

TEST(Analysis, CaptionsFollowTheSwitches) {
  RecordingHost host;
  Analysis a(host);
  EXPECT_EQ(a.TabCaption(PageId::Zero), "Zero");
  a.Switch.Zero = true;
  a.Switch.Solvent = true;
  // A switched-on stage shows its caption in capitals.
  EXPECT_EQ(a.TabCaption(PageId::Zero), "ZERO");
  EXPECT_EQ(a.TabCaption(PageId::Dmso), "DMSO");
  EXPECT_EQ(a.TabCaption(PageId::Compound), "Compound");
}

TEST(Analysis, StoreEventsReachTheTools) {
  RecordingHost host;
  Analysis a(host);
  ASSERT_TRUE(LoadCurves(a, TwoCurves()));
  EXPECT_TRUE(a.Tools.HideEnabled);
  a.Tools.DespikeChecked = true;
  // Freeing every stage fires a store event that clears and disables the despike tools and unbinds
  // the host.
  a.Store.FreeStagesFrom(StageRaw);
  EXPECT_FALSE(a.Tools.DespikeChecked || a.Tools.DespikeEnabled || a.Tools.AllPointEnabled);
  EXPECT_GE(host.unbindCalls, 1);
}

}  // namespace
}  // namespace delvorin
