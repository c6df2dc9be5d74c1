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

using SlotDigests = std::array<uint64_t, kSlotCount>;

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
  d.Interval = 0.5;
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

SlotDigests Digests(const Analysis& a) {
  SlotDigests d{};
  for (int k = 0; k < kSlotCount; ++k) d[static_cast<size_t>(k)] = SlotDigest(a.Store.Slot(k));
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
  const SlotDigests first = Digests(a);
  EXPECT_EQ(first, r.digests) << "now: " << Show(first);
  EXPECT_EQ(InjectionTimes(a), r.injectionTimes);
  a.RunPipeline(StageRaw);
  EXPECT_EQ(Digests(a), first) << "rerun: " << Show(Digests(a));
}

// Digests recorded from the pipeline as it was before the speed work (a failing run prints
// the digests it got, in this form). The slots a run leaves empty share one digest.
const Recorded kRecorded[] = {
    {"Usual",
     Small(),
     {0x048639da0b9dcfb2ull, 0x048639da0b9dcfb2ull, 0xab6103ebaf2d23e7ull, 0xa8c7f832281a39c5ull,
      0x1dbef8b90a7cae83ull, 0xeeab3ff24a5d37a3ull, 0xa8c7f832281a39c5ull, 0x8a55436b3bc1b082ull,
      0xa8c7f832281a39c5ull, 0xb30730fb131520f6ull, 0xbf16276f898cf243ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     14992960809550930511ull},
    {"Irregular",
     Irregular(),
     {0xf0b0a5b0aba3a759ull, 0xf0b0a5b0aba3a759ull, 0x0445da0ea4801288ull, 0xa8c7f832281a39c5ull,
      0xad43e5cc2c1ce365ull, 0x96c9dfd476570623ull, 0xa8c7f832281a39c5ull, 0xc08be0269c3c9486ull,
      0xa8c7f832281a39c5ull, 0x071f626d9a9f4891ull, 0x804923f518053781ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     14992960809550930511ull},
    {"ClosestAfterCrop",
     ClosestAfterCrop(),
     {0xf0b0a5b0aba3a759ull, 0xf0b0a5b0aba3a759ull, 0x0445da0ea4801288ull, 0x7db8f606ccc29976ull,
      0xd899fc0a466600dfull, 0x5a732a337f6c34e1ull, 0xa8c7f832281a39c5ull, 0x1cd497c4fce605b5ull,
      0xa8c7f832281a39c5ull, 0x071f626d9a9f4891ull, 0x804923f518053781ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     14992960809550930511ull},
    {"SharedTimes",
     SharedTimes(false),
     {0x7e1e3ebb031bbd84ull, 0x7e1e3ebb031bbd84ull, 0x9f2246cae19fab2bull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0x2270dc69441cdf9cull, 0xa8c7f832281a39c5ull, 0x2aca5b023a3ad118ull,
      0xa8c7f832281a39c5ull, 0x79fa79518a918c79ull, 0x377d44d84f67d8e8ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     8712204044649931685ull},
    {"SharedTimesAverage",
     SharedTimes(true),
     {0x7e1e3ebb031bbd84ull, 0x7e1e3ebb031bbd84ull, 0x9f2246cae19fab2bull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0x2270dc69441cdf9cull, 0xa8c7f832281a39c5ull, 0x306eebe5d60623fbull,
      0xa8c7f832281a39c5ull, 0xca009900d1e12e9bull, 0x0f4daf7d833aa292ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     8712204044649931685ull},
    {"Everything",
     Everything(false),
     {0x048639da0b9dcfb2ull, 0x3074bb4572a765d4ull, 0xeaea994aa20593f9ull, 0xdf6561a0fe1a80f3ull,
      0x27a1bcc0682b4589ull, 0xd8a408630852522bull, 0xa8c7f832281a39c5ull, 0xe445157881feb337ull,
      0xa8c7f832281a39c5ull, 0x3b17c0654216028cull, 0x4c7154453e9c4bc2ull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     1742570313180610708ull},
    {"EverythingIrregular",
     Everything(true),
     {0xf0b0a5b0aba3a759ull, 0x14a2fadf31a84910ull, 0x76167cf91b3bcbdaull, 0xfd8ac6a12ca2c002ull,
      0xa43d6d9cefe2c61cull, 0x70a906bb6a13d0acull, 0xa8c7f832281a39c5ull, 0x6dd489298e4a12bcull,
      0xa8c7f832281a39c5ull, 0xa2a53753197b8a30ull, 0xa0402ca27380332bull, 0xa8c7f832281a39c5ull,
      0xa8c7f832281a39c5ull, 0xa8c7f832281a39c5ull},
     13060802621251472420ull},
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
