// Slots that read rows of their input's tables: every reader finds curve c's own values,
// and nothing written through a later slot reaches the input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/curve_store.h"
#include "core/kinetics/kinetics_slot.h"
#include "core/plot/plot_data.h"
#include "support/row_slots.h"

namespace delvorin {
namespace {

using testing::CopyRowsOf;
using testing::FillRowInput;

constexpr int kRowCapacity = 5;

// The aligned slot (four curves) read by the referenced slot (its curves 2, 0, 3: times and
// flags read, responses raised by 1), which the kinetics slot reads in turn (the referenced
// curves 2 and 1, i.e. aligned curves 3 and 0: every table read).
void MakeRowChain(CurveStore& store) {
  ASSERT_TRUE(FillRowInput(store, StageAlign, 4, kRowCapacity));
  ASSERT_TRUE(CopyRowsOf(store, StageReference, StageAlign, {2, 0, 3}, 1.0, true,
                         {.Times = true, .Flags = true}));
  ASSERT_TRUE(CopyRowsOf(store, StageKinetics, StageReference, {2, 1}, 0.0, true,
                         {.Times = true, .Responses = true, .Flags = true}));
}

// What a reader gives for point j of curve c of slot k: time, response and flag word.
struct PointRead {
  double x, y;
  int32_t flags;
};
using SlotReader = std::function<PointRead(const CurveStore&, int k, int c, int j)>;

struct ReaderCase {
  const char* name;
  SlotReader read;
  bool kineticsOnly;
};

const ReaderCase kReaders[] = {
    {"SlotRows",
     [](const CurveStore& s, int k, int c, int j) {
       const StageBuffer& slot = s.Slot(k);
       const auto jj = static_cast<size_t>(j);
       return PointRead{slot.X(c)[jj], slot.Y(c)[jj], slot.PointFlags(c)[jj]};
     },
     false},
    {"GraphView",
     [](const CurveStore& s, int k, int c, int j) {
       const PlotData d = PlotData::FromSlot(s.Slot(k));
       return PointRead{d.x(c, j), d.y(c, j), d.Int(c, j)};
     },
     false},
    {"GraphRows",
     [](const CurveStore& s, int k, int c, int j) {
       const PlotData d = PlotData::FromSlot(s.Slot(k));
       return PointRead{d.XRow(c)[j], d.YRow(c)[j], d.FlagRow(c)[j]};
     },
     false},
    {"KineticFitView",
     [](const CurveStore& s, int, int c, int j) {
       const KineticCurves curves = KineticSlotCurves(s);
       return PointRead{curves.XOf(c)[j], curves.YOf(c)[j],
                        s.Slot(StageKinetics).PointFlags(c)[static_cast<size_t>(j)]};
     },
     true},
};

class SlotRowReaders : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(SlotRowReaders, EveryCurveReadsTheRowOfItsInputCurve) {
  const ReaderCase& reader = GetParam();
  CurveStore store;
  MakeRowChain(store);
  // Slot, curve, the aligned curve it came from, and how far its responses were raised.
  struct Expected {
    int slot, curve, aligned;
    double raise;
  };
  const Expected cases[] = {{StageAlign, 1, 1, 0.0},     {StageReference, 0, 2, 1.0},
                            {StageReference, 1, 0, 1.0}, {StageReference, 2, 3, 1.0},
                            {StageKinetics, 0, 3, 1.0},  {StageKinetics, 1, 0, 1.0}};
  for (const Expected& e : cases) {
    if (reader.kineticsOnly && e.slot != StageKinetics) continue;
    const StageBuffer& slot = store.Slot(e.slot);
    ASSERT_EQ(slot.PointCount[static_cast<size_t>(e.curve)], kRowCapacity - e.aligned % 2);
    EXPECT_EQ(slot.RawCurve[static_cast<size_t>(e.curve)], e.aligned);
    for (int j = 0; j < kRowCapacity - e.aligned % 2; ++j) {
      const PointRead p = reader.read(store, e.slot, e.curve, j);
      EXPECT_EQ(p.x, 10.0 * e.aligned + j) << e.slot << " " << e.curve << " " << j;
      EXPECT_EQ(p.y, 100.0 * e.aligned + j + e.raise) << e.slot << " " << e.curve << " " << j;
      EXPECT_EQ(p.flags, (e.aligned + 1) << 8) << e.slot << " " << e.curve << " " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, SlotRowReaders, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

// Every place of the flag rows of the chain's three slots, as their curves read them.
std::vector<int32_t> FlagPlaces(const CurveStore& store) {
  std::vector<int32_t> places;
  for (int k : {StageAlign, StageReference, StageKinetics})
    for (int c = 0; c < store.Slot(k).CurveCount; ++c) {
      const auto row = store.Slot(k).PointFlags(c);
      places.insert(places.end(), row.begin(), row.end());
    }
  return places;
}

// A stage may not write a table it reads from its input, and a mark set on a graph of a
// slot that reads its input's flags goes into a table of that slot's own, laid out by curve.
TEST(SlotRows, ASharedTableIsNeverWrittenThroughALaterSlot) {
  for (int k : {StageReference, StageKinetics}) {
    CurveStore store;
    MakeRowChain(store);
    StageBuffer& slot = store.Slot(k);
    EXPECT_THROW((void)slot.X(0), std::logic_error) << k;
    EXPECT_THROW((void)slot.PointFlags(0), std::logic_error) << k;
    EXPECT_EQ(k == StageReference, !slot.YData.Shared()) << k;

    std::vector<int32_t> expected = FlagPlaces(store);
    int32_t* marks = store.OwnPointFlags(k);
    ASSERT_NE(marks, nullptr);
    EXPECT_FALSE(slot.PointFlagData.Shared()) << k;
    EXPECT_TRUE(slot.PointFlagData.RowMap().empty()) << k;
    marks[kRowCapacity + 2] |= PointLabelled;  // curve 1, point 2
    // The aligned slot's four rows come first, then the referenced slot's three.
    const size_t first = k == StageReference ? 4 * kRowCapacity : 7 * kRowCapacity;
    expected[first + kRowCapacity + 2] |= PointLabelled;
    EXPECT_EQ(FlagPlaces(store), expected) << k;
  }
}

// Rows are read only from a slot of the same capacity, and only rows that exist; a table
// that read rows before and may not now gets zeros of its own.
TEST(SlotRows, RowsAreReadOnlyWhereTheInputHasThem) {
  struct MisfitCase {
    const char* name;
    int capacity;
    std::vector<int32_t> from;
  };
  const MisfitCase cases[] = {{"OtherCapacity", kRowCapacity + 1, {0, 1}},
                              {"NoSuchCurve", kRowCapacity, {0, 4}},
                              {"NegativeCurve", kRowCapacity, {-1, 1}},
                              {"MoreCurvesThanRows", kRowCapacity, {0, 1, 2}}};
  for (const MisfitCase& t : cases) {
    CurveStore store;
    ASSERT_TRUE(FillRowInput(store, StageAlign, 4, kRowCapacity));
    ASSERT_TRUE(store.AllocateStage(StageReference, 2, kRowCapacity));
    store.ShareRows(StageReference, StageAlign, std::vector<int32_t>{3, 2}, {.Times = true});
    ASSERT_TRUE(store.Slot(StageReference).XData.Shared());
    if (t.capacity != kRowCapacity) {
      ASSERT_TRUE(store.AllocateStage(StageReference, 2, t.capacity));
    }
    store.ShareRows(StageReference, StageAlign, t.from, {.Times = true});
    const StageBuffer& out = store.Slot(StageReference);
    EXPECT_FALSE(out.XData.Shared()) << t.name;
    EXPECT_TRUE(out.XData.RowMap().empty()) << t.name;
    EXPECT_EQ(out.XData.size(), 2u * static_cast<size_t>(t.capacity)) << t.name;
    EXPECT_EQ(out.X(1)[0], 0.0) << t.name;
  }
}

// The kinetic fit reads no row outside its tables and no position without a row.
TEST(SlotRows, TheKineticViewChecksItsRows) {
  struct RowsCase {
    const char* name;
    std::vector<int32_t> xRows, yRows;
    bool consistent;
  };
  const RowsCase cases[] = {{"OwnRows", {}, {}, true},
                            {"RowsInside", {3, 0}, {1, 2}, true},
                            {"RowPastTheTable", {4, 0}, {}, false},
                            {"NegativeRow", {}, {0, -1}, false},
                            {"FewerRowsThanPositions", {1}, {}, false}};
  const std::vector<double> values(4 * kRowCapacity, 1.0);
  const std::vector<int32_t> counts = {kRowCapacity, 2};
  const std::vector<int32_t> records = {0, 1};
  for (const RowsCase& t : cases) {
    KineticCurves curves;
    curves.X = values;
    curves.Y = values;
    curves.PointCount = counts;
    curves.RecordOf = records;
    curves.XRows = t.xRows;
    curves.YRows = t.yRows;
    curves.Capacity = kRowCapacity;
    EXPECT_EQ(curves.Consistent(0, 1, 2), t.consistent) << t.name;
  }
}

}  // namespace
}  // namespace delvorin

namespace delvorin {
namespace {

// Loads rows.size() curves of rows[0].size() places, curve c's times rows[c], as a reader
// that filled a store of its own.
void LoadClockRows(CurveStore& store, const std::vector<std::vector<double>>& rows) {
  const auto cap = rows.front().size();
  CurveStore incoming;
  ASSERT_TRUE(
      incoming.AllocateStage(StageRaw, static_cast<int>(rows.size()), static_cast<int>(cap)));
  StageBuffer& raw = incoming.Raw();
  for (size_t c = 0; c < rows.size(); ++c) {
    std::copy(rows[c].begin(), rows[c].end(), raw.X(static_cast<int>(c)).begin());
    raw.PointCount[c] = static_cast<int32_t>(cap);
  }
  store.TakeRawFrom(incoming);
}

// Whether curve c of the loaded slot reads `times`, bit for bit.
bool ReadsTimes(const CurveStore& store, int c, const std::vector<double>& times) {
  const auto x = store.Raw().X(c);
  return x.size() == times.size() &&
         std::memcmp(x.data(), times.data(), times.size() * sizeof(double)) == 0;
}

// After a load, curves on one clock read one row of the loaded times; rows that differ in
// any bit (a signed zero, another not-a-number) keep their own.
TEST(SlotRows, EqualTimeRowsAreSharedOnlyWhenEqualBitForBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct EqualRowsCase {
    const char* name;
    std::vector<std::vector<double>> rows;
    std::vector<int32_t> map;  // empty: no curve reads another's row
  };
  const EqualRowsCase cases[] = {
      {"OneClock", {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, {0, 0, 0}},
      {"TwoClocksInTurn", {{0, 1, 2}, {.5, 1.5, 2.5}, {0, 1, 2}, {.5, 1.5, 2.5}}, {0, 1, 0, 1}},
      {"LastTimeOneStepOn", {{0, 1, 2}, {0, 1, std::nextafter(2.0, 3.0)}}, {}},
      {"SignedZero", {{0.0, 1, 2}, {-0.0, 1, 2}}, {}},
      {"NotANumber", {{nan, 1, 2}, {-nan, 1, 2}, {nan, 1, 2}}, {0, 1, 0}},
      {"EveryCurveItsClock", {{0, 1, 2}, {1, 2, 3}}, {}},
  };
  for (const EqualRowsCase& t : cases) {
    CurveStore store;
    LoadClockRows(store, t.rows);
    EXPECT_EQ(store.Raw().XData.RowMap(), t.map) << t.name;
    EXPECT_EQ(store.ShareEqualTimeRows(StageRaw), 0u) << t.name;  // found once
    for (size_t c = 0; c < t.rows.size(); ++c)
      EXPECT_TRUE(ReadsTimes(store, static_cast<int>(c), t.rows[c])) << t.name << " " << c;
  }
}

// Writing one curve's times first gives it a row of its own: the curves that read the same
// row keep their times, whether the written curve read another's row or others read its.
// A graph bound to the slot reads every curve's times through the map, written in place.
TEST(SlotRows, WritingSharedTimesCopiesTheRowFirst) {
  // Curves 0, 2 and 3 on clock a (curve 0's row), curve 1 on clock b; long rows, so that
  // the places of curves 2 and 3 go back to the system.
  const size_t cap = 3000;
  std::vector<double> a(cap), b(cap);
  for (size_t j = 0; j < cap; ++j) {
    a[j] = 0.1 * static_cast<double>(j);
    b[j] = a[j] + 0.01;
  }
  const std::vector<std::vector<double>> rows = {a, b, a, a};
  struct WriteCase {
    const char* name;
    int curve;
  };
  for (const WriteCase& t : {WriteCase{"CurveThatReadsAnother", 2}, WriteCase{"CurveOthersRead", 0},
                             WriteCase{"CurveOfItsOwnClock", 1}}) {
    CurveStore store;
    LoadClockRows(store, rows);
    ASSERT_EQ(store.Raw().XData.RowMap(), (std::vector<int32_t>{0, 1, 0, 0}));
    const PlotData view = PlotData::FromSlot(store.Raw());
    auto x = store.Raw().X(t.curve);
    for (double& v : x) v += 100.0;
    for (int c = 0; c < 4; ++c) {
      std::vector<double> expected = rows[static_cast<size_t>(c)];
      if (c == t.curve)
        for (double& v : expected) v += 100.0;
      EXPECT_TRUE(ReadsTimes(store, c, expected)) << t.name << " " << c;
      EXPECT_EQ(view.x(c, 7), expected[7]) << t.name << " " << c;
    }
  }
}

// A graph bound to a slot whose next run reads its input's table instead of its own, or its
// own again, or more of its input's rows, reads valid tables and maps until it is bound
// again; a slot that has a table of its own again takes up the one it had.
TEST(SlotRows, AGraphBoundAcrossRunsReadsValidTables) {
  struct SwitchCase {
    const char* name;
    std::vector<int32_t> firstRows;
    bool firstShared;
    std::vector<int32_t> nextRows;
    bool nextShared;
  };
  const SwitchCase cases[] = {{"OwnThenRead", {2, 0}, false, {2, 0}, true},
                              {"ReadThenOwn", {2, 0}, true, {2, 0}, false},
                              {"MoreRowsRead", {2}, true, {2, 0, 3}, true}};
  for (const SwitchCase& t : cases) {
    CurveStore store;
    ASSERT_TRUE(FillRowInput(store, StageAlign, 4, kRowCapacity));
    ASSERT_TRUE(store.AllocateStage(StageReference, 3, kRowCapacity));
    const CurveStore::RowSharing times{.Times = true};
    store.ShareRows(StageReference, StageAlign, t.firstRows,
                    t.firstShared ? times : CurveStore::RowSharing{});
    StageBuffer& out = store.Slot(StageReference);
    if (!t.firstShared)
      for (size_t c = 0; c < t.firstRows.size(); ++c)
        out.X(static_cast<int>(c))[1] = 7.0 + static_cast<double>(c);
    const PlotData view = PlotData::FromSlot(out);
    std::vector<double> seen;
    for (size_t c = 0; c < t.firstRows.size(); ++c) seen.push_back(view.x(static_cast<int>(c), 1));

    store.ShareRows(StageReference, StageAlign, t.nextRows,
                    t.nextShared ? times : CurveStore::RowSharing{});
    for (size_t c = 0; c < t.firstRows.size(); ++c)
      EXPECT_EQ(view.x(static_cast<int>(c), 1), seen[c]) << t.name << c;
    if (t.nextShared && t.firstShared) {
      EXPECT_EQ(PlotData::RowMapOf(out.XData), view.XRows) << t.name;
    }
    if (!t.firstShared) {
      store.ShareRows(StageReference, StageAlign, t.nextRows, {});
      EXPECT_EQ(out.XData.data(), view.X) << t.name;
      EXPECT_EQ(out.X(1)[1], 0.0) << t.name;
    }
  }
}

}  // namespace
}  // namespace delvorin
