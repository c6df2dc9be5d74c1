// The pipeline gives the same slots, bit for bit, as it did before its speed work: runs of
// the benchmark's kind (smaller) are digested slot by slot and compared with the digests
// the straightforward implementation gave (one interpolation search per point, every
// stage copying point by point). A second run from stage 0, which reuses every slot,
// must leave the same digests as the first.
#include "pipeline_run.h"

#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "core/host.h"

namespace delvorin::bench {
namespace {

struct Recorded {
  const char* name;
  PipelineRunDesign design;
  SlotDigests digests;
  uint64_t injectionTimes;
};

PipelineRunDesign Small() {
  PipelineRunDesign d;
  d.Injections = 45;
  d.Points = 600;
  d.Interval = 0.4;
  return d;
}

PipelineRunDesign Everything(bool irregular) {
  PipelineRunDesign d = Small();
  d.Irregular = irregular;
  d.Despike = true;
  d.Extra = {"StartCropBox=-60", "StopCropBox=180", "CropSecondsBox=2", "CropAverageCheck=1",
             "CropCheck=1",      "JumpRefButton=1", "StopRefBox=121",   "BlankAverageButton=1"};
  return d;
}

PipelineRunDesign Irregular() {
  PipelineRunDesign d = Small();
  d.Irregular = true;
  return d;
}

PipelineRunDesign ClosestAfterCrop() {
  PipelineRunDesign d = Small();
  d.Irregular = true;
  d.Extra = {"StartCropBox=-80", "StopCropBox=150", "CropCheck=1"};
  return d;
}

// One time axis for all, no alignment: the reference and the blanks are read exactly at
// their own sample times.
PipelineRunDesign SharedTimes(bool average) {
  PipelineRunDesign d = Small();
  d.Irregular = true;
  d.ClockSteps = false;
  d.Extra = {"AlignCheck=0"};
  if (average) d.Extra.push_back("BlankAverageButton=1");
  return d;
}

// Enough points that the stages share their curves with a second thread.
PipelineRunDesign Large(bool average) {
  PipelineRunDesign d = Small();
  d.Injections = 120;
  d.Irregular = true;
  if (average) d.Extra = {"JumpRefButton=1", "StopRefBox=121", "BlankAverageButton=1"};
  return d;
}

uint64_t InjectionTimes(const Analysis& a) {
  Digest d;
  d.AddAll(a.Store.Info().InjectionTime);
  return d.value;
}

std::string Show(const SlotDigests& d) {
  std::string s;
  for (uint64_t v : d) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%016" PRIx64 "ull, ", v);
    s += text;
  }
  return s;
}

class PipelineDigests : public ::testing::TestWithParam<Recorded> {};

TEST_P(PipelineDigests, EverySlotAsBeforeOnTheFirstRunAndTheRerun) {
  const Recorded& r = GetParam();
  QuietHost host;
  Analysis a(host);
  ASSERT_EQ(PreparePipelineRun(a, r.design), "");
  const SlotDigests first = DigestsOfSlots(a);
  EXPECT_EQ(first, r.digests) << "now: " << Show(first);
  EXPECT_EQ(InjectionTimes(a), r.injectionTimes);
  a.RunPipeline(StageRaw);
  EXPECT_EQ(DigestsOfSlots(a), first) << "rerun: " << Show(DigestsOfSlots(a));
}

// Digests recorded from the pipeline as it was before the speed work (a failing run prints
// the digests it got, in this form). The slots a run leaves empty share one digest. The
// bound and affinity slots were recorded again when the bound record began to carry how far
// each response still moves in its window (the steady-state check); the injection times and
// the slots from the aligned one on when the alignment began to place the injection start
// between samples, and again when it began to trace the rise back from its foot.
const Recorded kRecorded[] = {
    {"Usual",
     Small(),
     {0x963c96225ebc0255ull, 0x963c96225ebc0255ull, 0xc92d023e157bf5b3ull, 0xa8c7f832281a39c5ull,
      0x9da0ea90adf38761ull, 0x9eb287c54b643f1dull, 0xa8c7f832281a39c5ull, 0xb5b34285623afdffull,
      0xa8c7f832281a39c5ull, 0x3b7dd35456cd190full, 0x049d0c240b9e9825ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     6873765384505544697ull},
    {"Irregular",
     Irregular(),
     {0x3e0cd5b4a7e76815ull, 0x3e0cd5b4a7e76815ull, 0x18023254ff0be82bull, 0xa8c7f832281a39c5ull,
      0x11bc67de3fc06262ull, 0x195fdb349e64a7bfull, 0xa8c7f832281a39c5ull, 0x6e7129f3e5d6e5b2ull,
      0xa8c7f832281a39c5ull, 0x618b5123551250f0ull, 0x191714ac5e82f625ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     17452005870345328047ull},
    {"ClosestAfterCrop",
     ClosestAfterCrop(),
     {0x3e0cd5b4a7e76815ull, 0x3e0cd5b4a7e76815ull, 0x18023254ff0be82bull, 0xa44121889f65ab4full,
      0x353817186fe78205ull, 0x32ac392fac98292bull, 0xa8c7f832281a39c5ull, 0x7eb1f7c27a17cc59ull,
      0xa8c7f832281a39c5ull, 0x618b5123551250f0ull, 0x191714ac5e82f625ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     17452005870345328047ull},
    {"SharedTimes",
     SharedTimes(false),
     {0xb8960f60ca6f024cull, 0xb8960f60ca6f024cull, 0x50712e8bbd0e647aull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xbeea1698221b4301ull, 0xa8c7f832281a39c5ull, 0xedb7d0db054ec050ull,
      0xa8c7f832281a39c5ull, 0xff9cf5b9dfc72818ull, 0x98ae1c9316431c0aull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     8712204044649931685ull},
    {"SharedTimesAverage",
     SharedTimes(true),
     {0xb8960f60ca6f024cull, 0xb8960f60ca6f024cull, 0x50712e8bbd0e647aull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xbeea1698221b4301ull, 0xa8c7f832281a39c5ull, 0x3119a93b0323e30eull,
      0xa8c7f832281a39c5ull, 0x570c704c48d2c3acull, 0x30ead355cf880d7bull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     8712204044649931685ull},
    {"Everything",
     Everything(false),
     {0x963c96225ebc0255ull, 0x82ee7eca7e66477cull, 0x6edf77121bb5dbe0ull, 0x1fad82657bdc974bull,
      0x258a8c04eb593b4full, 0xfbbca5769279357eull, 0xa8c7f832281a39c5ull, 0xba018ec4570bb78dull,
      0xa8c7f832281a39c5ull, 0x7eafb8e8b1dc267aull, 0xc687784456f165f9ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     13046252667775500258ull},
    {"EverythingIrregular",
     Everything(true),
     {0x3e0cd5b4a7e76815ull, 0x3791818158997847ull, 0x926c90a18a9a44b2ull, 0x3ec6a46b6402e003ull,
      0xa497a47d49ffcf0eull, 0x44e541fc7cfd0a5eull, 0xa8c7f832281a39c5ull, 0xfc47eee445d1c04dull,
      0xa8c7f832281a39c5ull, 0xf9646313c58bfb2dull, 0x6a95704a9d5b5377ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     9622895802288102744ull},
    {"Large",
     Large(false),
     {0x4d8a3cfe85774c57ull, 0x4d8a3cfe85774c57ull, 0x3d74b551def29cf5ull, 0xa8c7f832281a39c5ull,
      0xf5559fd96a6d2d24ull, 0x57e81fb1e3d5a4e7ull, 0xa8c7f832281a39c5ull, 0x17b2b5588dbf4620ull,
      0xa8c7f832281a39c5ull, 0x118bf4384fb395f8ull, 0xbc69ac38a6388477ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     370862565336248149ull},
    {"LargeAverage",
     Large(true),
     {0x4d8a3cfe85774c57ull, 0x4d8a3cfe85774c57ull, 0x3d74b551def29cf5ull, 0xa8c7f832281a39c5ull,
      0xf5559fd96a6d2d24ull, 0x56018010b2632cb4ull, 0xa8c7f832281a39c5ull, 0xb49506d84ee7b058ull,
      0xa8c7f832281a39c5ull, 0xf554e06df2f88480ull, 0x0b2cdaee6361817eull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     370862565336248149ull},
};

INSTANTIATE_TEST_SUITE_P(Runs, PipelineDigests, ::testing::ValuesIn(kRecorded),
                         [](const auto& info) { return std::string(info.param.name); });

// The runs above must reach the stages they are meant to test.
TEST(PipelineRunDesign, TheRunsFillTheSlotsTheyAreMeantTo) {
  QuietHost host;
  Analysis a(host);
  ASSERT_EQ(PreparePipelineRun(a, Everything(true)), "");
  for (int k : {StageCut, StageZero, StageCrop, StageAlign, StageReference, StageBlank, StageBound})
    EXPECT_TRUE(a.Store.Slot(k).Allocated()) << k;
  EXPECT_EQ(a.Store.Slot(StageReference).CurveCount, 45 * 3);
  EXPECT_EQ(a.Store.Slot(StageBound).CurveCount, 40 * 3);  // every ninth injection a blank
  EXPECT_TRUE(a.Page.Ref.JumpRefButton.Checked);
  EXPECT_TRUE(a.Page.Blank.BlankAverageButton.Checked);
  // The crop averaged 2 s bins of 0.5 s samples.
  EXPECT_LT(a.Store.Slot(StageCrop).PointCount[0], 130);
}

}  // namespace
}  // namespace delvorin::bench
