// A slot keeps only the tables its stage changes and reads the rest from its input; a slot
// reused by a later run holds nothing of the earlier one. Runs of the pipeline benchmark's
// kind (bench/pipeline_run.h), compared table by table and by the slots' digests.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/flags.h"
#include "core/graph_edits.h"
#include "core/host.h"
#include "core/plot/plot_data.h"
#include "pipeline_run.h"

namespace delvorin::bench {
namespace {

// With a kinetic model on flow cell 2, so that the kinetics slot is made too.
PipelineRunDesign SmallTableRun() {
  PipelineRunDesign d;
  d.Injections = 18;
  d.Points = 300;
  d.Interval = 0.8;
  d.Extra = {"KinFcTab=1", "KinkakdButton=1"};
  return d;
}

// Which tables the slots share with the slot their stage read.
struct Sharing {
  bool cutTimes, cutResponses, zeroTimes, alignResponses, scaleTimes;
  bool cutFlags, zeroFlags;  // the point flags of the slot read
  bool identity;             // no slot from the loaded one to the blanked one stores indices
  // The referenced, blanked and kinetics slots read the times and flags of their input's
  // rows (the aligned slot's tables, in the end); the kinetics slot its responses too.
  bool referenceRows, blankRows, kineticsRows;
};

struct SharingCase {
  const char* name;
  bool irregular;
  bool despike;
  Sharing expected;
};

void PrintTo(const SharingCase& c, std::ostream* os) {
  *os << c.name;
}

// Whether slot k reads the aligned slot's times and flags, each curve the row of the
// aligned curve of the same loaded curve.
bool ReadsAlignedRows(const CurveStore& s, int k) {
  const StageBuffer& slot = s.Slot(k);
  const StageBuffer& aligned = s.Slot(StageAlign);
  if (!slot.XData.SameStorage(aligned.XData) ||
      !slot.PointFlagData.SameStorage(aligned.PointFlagData))
    return false;
  for (int c = 0; c < slot.CurveCount; ++c) {
    int i = 0;
    while (i < aligned.CurveCount &&
           aligned.RawCurve[static_cast<size_t>(i)] != slot.RawCurve[static_cast<size_t>(c)])
      ++i;
    if (i == aligned.CurveCount || slot.X(c).data() != aligned.X(i).data() ||
        slot.PointFlags(c).data() != aligned.PointFlags(i).data())
      return false;
  }
  return slot.CurveCount > 0;
}

class SlotSharing : public ::testing::TestWithParam<SharingCase> {};

TEST_P(SlotSharing, SharedTablesAreTheInputsAndAreNeverWrittenThrough) {
  const SharingCase& t = GetParam();
  PipelineRunDesign d = SmallTableRun();
  d.Irregular = t.irregular;
  d.Despike = t.despike;
  d.Extra.insert(d.Extra.end(), {"ScaleCheck=1", "ScaleBox=2"});
  QuietHost host;
  Analysis a(host);
  ASSERT_TRUE(LoadPipelineRun(a, d));
  const uint64_t loaded = SlotDigest(a.Store.Raw());
  std::string error;
  ASSERT_TRUE(ApplySettings(a, PipelineRunSettings(a, d), error)) << error;
  a.RunPipeline(StageRaw);  // a second run reuses every slot

  const CurveStore& s = a.Store;
  const int scaleInput = s.FindInputStage(StageScale);
  ASSERT_TRUE(s.Slot(StageScale).Allocated());
  const Sharing got{s.Slot(StageCut).XData.SameStorage(s.Raw().XData),
                    s.Slot(StageCut).YData.SameStorage(s.Raw().YData),
                    s.Slot(StageZero).XData.SameStorage(s.Slot(StageCut).XData),
                    s.Slot(StageAlign).YData.SameStorage(s.Slot(StageZero).YData),
                    s.Slot(StageScale).XData.SameStorage(s.Slot(scaleInput).XData),
                    s.Slot(StageCut).PointFlagData.SameStorage(s.Raw().PointFlagData),
                    s.Slot(StageZero).PointFlagData.SameStorage(s.Slot(StageCut).PointFlagData),
                    s.Slot(StageZero).IdentityIndices(),
                    ReadsAlignedRows(s, StageReference),
                    ReadsAlignedRows(s, StageBlank),
                    ReadsAlignedRows(s, StageKinetics) &&
                        s.Slot(StageKinetics).YData.SameStorage(s.Slot(StageScale).YData)};
  EXPECT_EQ(got.cutTimes, t.expected.cutTimes);
  EXPECT_EQ(got.cutResponses, t.expected.cutResponses);
  EXPECT_EQ(got.zeroTimes, t.expected.zeroTimes);
  EXPECT_EQ(got.alignResponses, t.expected.alignResponses);
  EXPECT_EQ(got.scaleTimes, t.expected.scaleTimes);
  EXPECT_EQ(got.identity, t.expected.identity);
  EXPECT_EQ(got.cutFlags, t.expected.cutFlags);
  EXPECT_EQ(got.zeroFlags, t.expected.zeroFlags);
  EXPECT_EQ(got.referenceRows, t.expected.referenceRows);
  EXPECT_EQ(got.blankRows, t.expected.blankRows);
  EXPECT_EQ(got.kineticsRows, t.expected.kineticsRows);
  EXPECT_TRUE(s.Raw().IdentityIndices());
  for (int k : {StageReference, StageBlank})
    EXPECT_EQ(s.Slot(k).IdentityIndices(), t.expected.identity) << k;
  // Every stage that changes a table has its own: the responses of the zeroed slot, the
  // times of the aligned one, the responses of the referenced and blanked ones.
  EXPECT_FALSE(s.Slot(StageZero).YData.Shared());
  EXPECT_FALSE(s.Slot(StageAlign).XData.Shared());
  for (int k : {StageReference, StageBlank}) EXPECT_FALSE(s.Slot(k).YData.Shared()) << k;
  // Nothing a later stage did reached the loaded curves through a shared table (the
  // alignment moved every time, the zeroing and scaling every response).
  EXPECT_EQ(SlotDigest(s.Raw()), loaded);
}

// Hidden points at levels 8 to 12 are dropped from the zeroed slot on (level 12) and the
// aligned one (10), so those stages copy every table; the cut keeps them.
// The reference stage keeps the points at 8 and 9, which the blank stage (level 9) and the
// kinetics stage (3) drop.
const SharingCase kSharingCases[] = {
    {"Usual", false, false, {true, true, true, true, true, true, true, true, true, true, true}},
    {"HiddenPoints",
     true,
     false,
     {true, true, false, false, false, true, false, false, true, false, false}},
    {"Despiked", false, true, {true, false, true, true, true, true, true, true, true, true, true}},
};

// A mark set on the graph of a slot that reads its input's point flags goes into a table of
// that slot's own: the slots before it keep theirs, and the next run drops the mark as the
// stage copies the points again.
TEST(SlotTables, AMarkOnASharedFlagTableStaysWithItsSlot) {
  QuietHost host;
  Analysis a(host);
  ASSERT_EQ(PreparePipelineRun(a, SmallTableRun()), "");
  const std::array<int, 3> before = {StageRaw, StageCut, StageZero};
  std::array<uint64_t, 3> digests{};
  for (size_t i = 0; i < before.size(); ++i) digests[i] = SlotDigest(a.Store.Slot(before[i]));
  ASSERT_TRUE(a.Store.Slot(StageAlign).PointFlagData.Shared());
  const PlotData view = PlotData::FromSlot(a.Store.Slot(StageAlign));
  int32_t* marks = SlotMarksOfView(a.Store, view, StageAlign);
  ASSERT_NE(marks, nullptr);
  EXPECT_NE(marks, view.PointFlags);
  EXPECT_FALSE(a.Store.Slot(StageAlign).PointFlagData.Shared());
  marks[3] |= PointLabelled;
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(SlotDigest(a.Store.Slot(before[i])), digests[i]) << before[i];
  const StageBuffer& aligned = a.Store.Slot(StageAlign);
  EXPECT_TRUE(aligned.PointFlags(0)[3] & PointLabelled);
  a.RunPipeline(StageAlign);
  EXPECT_TRUE(aligned.PointFlagData.Shared());
  EXPECT_FALSE(aligned.PointFlags(0)[3] & PointLabelled);
}

INSTANTIATE_TEST_SUITE_P(Runs, SlotSharing, ::testing::ValuesIn(kSharingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SlotTables, WritableRowsOfASharedTableAreRefused) {
  StageBuffer in;
  in.CurveCount = 1;
  in.Capacity = 4;
  in.XData.assign(4, 1.0);
  in.YData.assign(4, 2.0);
  in.PointFlagData.assign(4, 0);
  in.RawPointIndexData.assign(4, 0);
  const std::vector<std::function<void(StageBuffer&)>> writes = {
      [&](StageBuffer& out) { out.XData.ShareFrom(in.XData), (void)out.X(0); },
      [&](StageBuffer& out) { out.YData.ShareFrom(in.YData), (void)out.Y(0); },
      [&](StageBuffer& out) {
        out.PointFlagData.ShareFrom(in.PointFlagData), (void)out.PointFlags(0);
      },
      [&](StageBuffer& out) {
        out.RawPointIndexData.ShareFrom(in.RawPointIndexData), (void)out.RawPointIndex(0);
      },
  };
  for (size_t w = 0; w < writes.size(); ++w) {
    StageBuffer out = in;  // a copy owns its tables
    EXPECT_NO_THROW((void)out.X(0));
    EXPECT_FALSE(out.XData.SameStorage(in.XData));
    EXPECT_THROW(writes[w](out), std::logic_error) << w;
    const StageBuffer& view = out;
    EXPECT_EQ(view.X(0)[0], 1.0);  // reading a shared table is fine
  }
}

// What changes between the first run and the second.
struct ReuseCase {
  const char* name;
  std::function<void(StageBuffer&)> change;
  std::function<void(StageBuffer&)> first = nullptr;  // the loaded run of the first run
};

// Hides every seventh point of every third curve at a level, so that the stages from the
// one of that level on drop them.
std::function<void(StageBuffer&)> HidePoints(int level) {
  return [level](StageBuffer& raw) {
    for (int c = 0; c < raw.CurveCount; c += 3) {
      auto flags = raw.PointFlags(c);
      for (size_t j = 3; j < flags.size(); j += 7) flags[j] = WithHideLevel(flags[j], level);
    }
  };
}

// Sets or clears `bits` on every fifth point of every curve.
std::function<void(StageBuffer&)> PointBits(int32_t bits, bool set) {
  return [bits, set](StageBuffer& raw) {
    for (int c = 0; c < raw.CurveCount; ++c) {
      auto flags = raw.PointFlags(c);
      for (size_t j = 0; j < flags.size(); j += 5) flags[j] = SetBits(flags[j], bits, set);
    }
  };
}

void PrintTo(const ReuseCase& c, std::ostream* os) {
  *os << c.name;
}

class SlotReuse : public ::testing::TestWithParam<ReuseCase> {};

// The first run is made on the run as loaded, the second after the change; a fresh analysis
// of the changed run must give the very same slots, places past the curves' points included.
TEST_P(SlotReuse, ASecondRunLeavesNoValueOfTheFirst) {
  const ReuseCase& t = GetParam();
  const PipelineRunDesign d = SmallTableRun();
  QuietHost host;
  Analysis reused(host);
  ASSERT_EQ(PreparePipelineRun(reused, d), "");
  if (t.first) {
    t.first(reused.Store.Raw());
    reused.RunPipeline(StageRaw);
  }
  t.change(reused.Store.Raw());
  reused.RunPipeline(StageRaw);

  Analysis fresh(host);
  ASSERT_TRUE(LoadPipelineRun(fresh, d));
  if (t.first) t.first(fresh.Store.Raw());
  t.change(fresh.Store.Raw());
  std::string error;
  ASSERT_TRUE(ApplySettings(fresh, PipelineRunSettings(fresh, d), error)) << error;
  EXPECT_EQ(DigestsOfSlots(reused), DigestsOfSlots(fresh));
}

const ReuseCase kReuseCases[] = {
    // Shorter curves from the cut on (the loaded points themselves hidden).
    {"ShorterCutCurves", HidePoints(13)},
    // Shorter curves from the zeroed slot on, the cut unchanged.
    {"ShorterZeroedCurves", HidePoints(12)},
    // Shorter curves from the aligned slot on (what the reference and blank stages read).
    {"ShorterAlignedCurves", HidePoints(10)},
    // Fewer curves: the loaded curves of an injection hidden.
    {"FewerCurves",
     [](StageBuffer& raw) {
       for (int c = 4; c < 8; ++c) raw.CurveFlags[static_cast<size_t>(c)] |= CurveHidden;
     }},
    // Hidden points shown again: the slots that kept indices of their own go back to none.
    {"PointsShownAgain", PointBits(0xff, false), PointBits(10, true)},
    // Labelled loaded points (a mark the copies clear) unlabelled: the later slots read the
    // loaded point flags again.
    {"LabelsCleared", PointBits(PointLabelled, false), PointBits(PointLabelled, true)},
    // And the other way: the copies clear the new labels.
    {"LabelsSet", PointBits(PointLabelled, true)},
    // One loaded curve's times moved (its clock's other curves read the same row).
    {"LoadedTimesMoved",
     [](StageBuffer& raw) {
       for (double& x : raw.X(5)) x += 0.004;
     }},
};

INSTANTIATE_TEST_SUITE_P(Runs, SlotReuse, ::testing::ValuesIn(kReuseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace delvorin::bench
