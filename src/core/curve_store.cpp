/*
 * Implements the curve store. A slot is built whole in a local StageBuffer and moved in only on
 * success, and slots are freed from a stage onward after the observer is warned. A slot may read
 * its input slot's point tables, whole or row by row, instead of holding copies. Each sharing call
 * leaves every table either shared or the slot's own, and leaves indices either unstored as the
 * identity or in a table; writes go only to tables the slot owns. The rest are window statistics,
 * linear interpolation from a predicted segment, and the subtract and add steps, which read other
 * curves through CurveInterpolator.
 */
#include "core/curve_store.h"

#include "core/copy_points.h"
#include "core/curve_interpolation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <utility>

#include "core/flags.h"

namespace delvorin {

void CurveInfo::Create(int curves) {
  const auto n = static_cast<size_t>(curves);
  FlowCell.assign(n, 0);
  Injection.assign(n, 0);
  Analyte.assign(n, 1);
  AutoAlign.assign(n, 1);
  InjectionTime.assign(n, 0.0);
  BlankStyle.assign(n, 0);
  BlankRemoved.assign(n, 0);
  Concentration.assign(n, 0.0);
  SampleInterval.assign(n, 0.0);
  LocalRmax1.assign(n, 0.0);
  LocalRmax2.assign(n, 0.0);
  AffinityFlags.assign(n, 0);
  Kinetics.assign(n, TCurveKinetics{});
  FileSteps.assign(n, StepSchedule{});
  SourceTitle.assign(n, std::string());
  SourceFile.assign(n, std::string());
}

void CurveInfo::Clear() {
  *this = CurveInfo{};
}

std::span<double> CurveStore::KineticResidualY(int c) {
  const auto cap = static_cast<size_t>(slots_[StageKinetics].Capacity);
  // The span is empty when the residual table was never made (it is made only with the kinetics
  // slot) or when c is not a curve of that slot; curve c's residuals start at c * Capacity.
  if (kineticResidualY_.empty() || c < 0 || c >= slots_[StageKinetics].CurveCount) return {};
  return std::span(kineticResidualY_.data() + static_cast<size_t>(c) * cap, cap);
}

bool CurveStore::AllocateStage(int k, int curves, int capacity) {
  // The product is taken in 64 bits so that two large ints cannot overflow before the check: 2000
  // curves of 50000 places give 100 000 000 points, above the 67 108 864 of kMaxPointsPerSlot, and
  // are refused.
  const int64_t total = int64_t{curves} * int64_t{capacity};
  if (k < 0 || k >= kSlotCount || curves < 1 || capacity < 1 || total > kMaxPointsPerSlot) {
    if (events_) events_->BadAllocation();
    return false;
  }
  // The new slot is built aside and moved into slots_ only once every table exists, so a bad_alloc
  // leaves the old slot untouched.
  StageBuffer fresh;
  try {
    const auto points = static_cast<size_t>(total);
    const auto n = static_cast<size_t>(curves);
    // The tables come zeroed from the system: nothing is written here that the stage will
    // write again, and places past the curves' points never take memory.
    fresh.YData.Zeroed(points);
    fresh.XData.Zeroed(points);
    fresh.PointFlagData.Zeroed(points);
    // Point j of every curve starts as loaded point j: no index table is stored.
    fresh.Capacity = capacity;
    fresh.SetIdentityIndices();
    fresh.PointCount.assign(n, 0);
    fresh.Written.assign(n, 0);
    fresh.RawCurve.assign(n, 0);
    if (k == StageRaw)
      for (int c = 0; c < curves; ++c) fresh.RawCurve[static_cast<size_t>(c)] = c;
    fresh.CurveFlags.assign(n, 1);
    fresh.CurveCount = curves;
    fresh.Capacity = capacity;
    if (k == StageRaw) info_.Create(curves);
    if (k == StageKinetics) kineticResidualY_.Zeroed(points);
  } catch (const std::bad_alloc&) {
    // info_.Create may have replaced only some arrays when the failure struck, so the info is
    // emptied whole, which keeps its arrays of equal length.
    if (k == StageRaw) info_.Clear();
    if (events_) events_->BadAllocation();
    return false;
  }
  slots_[static_cast<size_t>(k)] = std::move(fresh);
  if (k == StageRaw && events_) events_->RawAllocated();
  return true;
}

void StageBuffer::SetIdentityIndices() {
  RawPointIndexData.clear();
  const auto cap = static_cast<size_t>(std::max(Capacity, 0));
  // IdentityRow always holds 0 .. size - 1, so a row of the right size is kept. Clearing
  // RawPointIndexData above is what makes IdentityIndices() true, as long as Capacity is at least
  // 1.
  if (IdentityRow.size() == cap) return;
  IdentityRow.Zeroed(cap);
  for (size_t j = 0; j < cap; ++j) IdentityRow[j] = static_cast<int32_t>(j);
}

void StageBuffer::MakeOwnIndices() {
  if (!IdentityIndices()) return;
  const auto cap = static_cast<size_t>(Capacity);
  const size_t rows = RowCount();
  // There is one row per allocated curve (RowCount), which can exceed CurveCount in the kinetics
  // slot, and each row is a copy of IdentityRow.
  RawPointIndexData.Zeroed(rows * cap);
  int32_t* index = RawPointIndexData.data();
  for (size_t c = 0; c < rows; ++c, index += cap) std::copy_n(IdentityRow.data(), cap, index);
}

void CurveStore::FreeStagesFrom(int k) {
  // A k below 0 frees everything. A k at or past kSlotCount frees no slot but still sends
  // BeforeFree and StagesFreed.
  k = std::clamp(k, 0, kSlotCount);
  if (events_) events_->BeforeFree();
  for (int s = k; s < kSlotCount; ++s) slots_[static_cast<size_t>(s)] = StageBuffer{};
  if (k <= StageKinetics) kineticResidualY_.clear();
  if (k == 0) {
    info_.Clear();
    if (events_) events_->RawFreed();
  }
  if (events_) events_->StagesFreed(k);
}

namespace {

// Shares in's storage, or gives a table that was shared storage of its own again (zeros).
template <typename T>
void ShareOrOwn(SlotTable<T>& out, const SlotTable<T>& in, bool share, size_t points, size_t rows) {
  // A table that is neither asked to share nor shared now keeps its own storage and values; only a
  // formerly shared table gets fresh zeros.
  if (share)
    out.ShareFrom(in, rows);
  else if (out.Shared())
    out.Zeroed(points);
}

}  // namespace

size_t CurveStore::ShareEqualTimeRows(int k) {
  if (k < 0 || k >= kSlotCount) return 0;
  StageBuffer& s = Slot(k);
  if (!s.Allocated() || s.Capacity < 1) return 0;
  return s.XData.ShareEqualRows(static_cast<size_t>(s.Capacity));
}

void CurveStore::ShareTables(int k, int b, bool times, bool responses, bool indices, bool flags) {
  StageBuffer& out = Slot(k);
  const StageBuffer& in = Slot(b);
  // Sharing needs two different allocated slots of equal shape. Otherwise every table of k ends as
  // its own, even where sharing was asked for.
  const bool alike = k != b && out.Allocated() && in.Allocated() &&
                     out.CurveCount == in.CurveCount && out.Capacity == in.Capacity;
  const size_t points = static_cast<size_t>(out.CurveCount) * static_cast<size_t>(out.Capacity);
  const size_t rows = out.RowCount();
  ShareOrOwn(out.XData, in.XData, alike && times, points, rows);
  ShareOrOwn(out.YData, in.YData, alike && responses, points, rows);
  ShareOrOwn(out.PointFlagData, in.PointFlagData, alike && flags, points, rows);
  // Indices that are the identity in the input stay unstored in the copy; a table that
  // becomes the slot's own again starts from its first values.
  const bool shareIndices = alike && indices;
  if (shareIndices && in.IdentityIndices()) {
    out.SetIdentityIndices();
  } else if (shareIndices) {
    out.RawPointIndexData.ShareFrom(in.RawPointIndexData, out.RowCount());
  } else if (out.RawPointIndexData.Shared() || out.IdentityIndices()) {
    out.SetIdentityIndices();
    out.MakeOwnIndices();
  }
}

void CurveStore::ShareRows(int k, int b, std::span<const int32_t> from, RowSharing tables) {
  StageBuffer& out = Slot(k);
  const StageBuffer& in = Slot(b);
  bool fits = k != b && out.Allocated() && in.Allocated() && out.Capacity == in.Capacity &&
              from.size() <= out.RowCount();
  // Every entry of from must name a curve of b. For example, from = {2, 0} makes k's curve 0 read
  // b's curve 2 and k's curve 1 read b's curve 0. One bad entry turns sharing off for all three
  // tables.
  for (size_t c = 0; c < from.size() && fits; ++c) fits = from[c] >= 0 && from[c] < in.CurveCount;
  const size_t points = out.RowCount() * static_cast<size_t>(out.Capacity);
  auto follow = [&](auto& table, const auto& input, bool share) {
    if (fits && share)
      table.ShareRowsFrom(input, from, out.RowCount());
    else if (table.Shared())
      table.Zeroed(points);
  };
  follow(out.XData, in.XData, tables.Times);
  follow(out.YData, in.YData, tables.Responses);
  follow(out.PointFlagData, in.PointFlagData, tables.Flags);
}

int32_t* CurveStore::OwnPointFlags(int k) {
  if (k < 0 || k >= kSlotCount) return nullptr;
  StageBuffer& s = Slot(k);
  if (!s.Allocated()) return nullptr;
  // The copy holds each row the shared table gives the curve; curves without a row stay zero.
  if (s.PointFlagData.Shared()) {
    // A table of the slot's own, laid out by curve, holding the rows the slot read.
    const auto cap = static_cast<size_t>(s.Capacity);
    SlotTable<int32_t> own;
    own.Zeroed(s.RowCount() * cap);
    for (size_t c = 0; c < s.RowCount(); ++c)
      if (s.PointFlagData.HasRow(c))
        std::copy_n(s.PointFlagData.data() + s.PointFlagData.RowOf(c) * cap, cap,
                    own.data() + c * cap);
    s.PointFlagData.Adopt(std::move(own));
  }
  // The table is laid out by curve, so curve c's flags start at c * Capacity.
  return s.PointFlagData.data();
}

void CurveStore::FollowIndices(int k, int b, int dropLevel) {
  const StageBuffer& in = Slot(b);
  FollowIndicesKnown(k, b, in.IdentityIndices() && KeepsEveryPoint(in, dropLevel));
}

void CurveStore::FollowIndicesKnown(int k, int b, bool keepsEveryPoint) {
  StageBuffer& out = Slot(k);
  const StageBuffer& in = Slot(b);
  if (!out.Allocated()) return;
  if (in.IdentityIndices() && keepsEveryPoint) {
    out.SetIdentityIndices();
    return;
  }
  if (out.RawPointIndexData.Shared()) {
    // A shared table becomes one of the slot's own, with the first values.
    out.SetIdentityIndices();
  }
  // An own table that is not the identity is kept as it is, because MakeOwnIndices does nothing
  // then. An identity slot, or one that read its input's table, gets a fresh table holding 0 ..
  // Capacity - 1.
  out.MakeOwnIndices();
}

void CurveStore::SettleSlot(int k) {
  StageBuffer& s = Slot(k);
  if (!s.Allocated() || s.Written.size() != static_cast<size_t>(s.CurveCount)) return;
  const auto cap = static_cast<size_t>(s.Capacity);
  for (size_t c = 0; c < s.Written.size(); ++c) {
    const int32_t count = std::clamp(s.PointCount[c], 0, s.Capacity);
    const int32_t written = s.Written[c];
    // Worked case: after a run that wrote 120 places, a new run of 100 points resets places 100 ..
    // 119 and leaves Written at 100. When the new run is longer, nothing is cleared and Written
    // rises to its count.
    s.Written[c] = count;
    if (written <= count) continue;
    // c * Capacity is the row only in an own table laid out by curve; shared tables are skipped
    // because they are the input's.
    const size_t row = c * cap;
    const auto from = static_cast<size_t>(count);
    const auto to = static_cast<size_t>(written);
    // A table whose curves read one another's rows holds no rows past the points to clear.
    if (!s.XData.Shared() && s.XData.RowMap().empty())
      std::fill(s.XData.data() + row + from, s.XData.data() + row + to, 0.0);
    if (!s.YData.Shared()) std::fill(s.YData.data() + row + from, s.YData.data() + row + to, 0.0);
    if (!s.PointFlagData.Shared())
      std::fill(s.PointFlagData.data() + row + from, s.PointFlagData.data() + row + to, 0);
    if (!s.RawPointIndexData.Shared() && !s.IdentityIndices())
      for (size_t j = from; j < to; ++j) s.RawPointIndexData[row + j] = static_cast<int32_t>(j);
  }
}

int CurveStore::FindInputStage(int k) const {
  // Walks down from k - 1 to slot 1 for the nearest allocated slot. The loaded slot 0 is the
  // answer when there is none, and a k past the last slot starts from the last one.
  for (int m = std::min(k, kSlotCount) - 1; m >= 1; --m)
    if (slots_[static_cast<size_t>(m)].Allocated()) return m;
  return 0;
}

int CurveStore::FindDisplayStage(int k) const {
  for (int m = std::min(k, kSlotCount) - 1; m >= 1; --m)
    if (m != StageCut && m != StageScale && slots_[static_cast<size_t>(m)].Allocated()) return m;
  return 0;
}

std::pair<double, double> CurveStore::StageTimeRange(int k) const {
  const StageBuffer& s = Slot(k);
  bool any = false;
  double first = 0.0, last = 0.0;
  for (int c = 0; c < s.CurveCount; ++c) {
    const int n = s.PointCount[static_cast<size_t>(c)];
    if (n < 1) continue;
    // Each curve's first and last points are taken as its ends; a slot with no points in any curve
    // gives {0, 0}.
    const double a = s.X(c)[0];
    const double b = s.X(c)[static_cast<size_t>(n - 1)];
    if (!any || a < first) first = a;
    if (!any || b > last) last = b;
    any = true;
  }
  return {first, last};
}

namespace {

// Calls f(y) for every point of the curve inside [start, stop]; returns the count.
template <typename F>
int ForWindow(const StageBuffer& s, int c, double start, double stop, F f) {
  if (c < 0 || c >= s.CurveCount) return 0;
  const auto x = s.X(c);
  const auto y = s.Y(c);
  const auto n = static_cast<size_t>(s.PointCount[static_cast<size_t>(c)]);
  int used = 0;
  for (size_t j = 0; j < n; ++j) {
    // Both window ends count. A time that is not a number fails both comparisons and is never
    // counted.
    if (start <= x[j] && x[j] <= stop) {
      f(y[j]);
      ++used;
    }
  }
  return used;
}

}  // namespace

double CurveStore::WindowSum(int k, int c, double start, double stop, int& n) const {
  double sum = 0.0;
  n = ForWindow(Slot(k), c, start, stop, [&](double y) { sum += y; });
  return sum;
}

WindowTotals CurveStore::WindowSums(int k, int c, double start, double stop) const {
  WindowTotals t;
  t.n = ForWindow(Slot(k), c, start, stop, [&t](double y) {
    t.sum += y;
    t.squares += y * y;
  });
  return t;
}

double CurveStore::WindowMean(int k, int c, double start, double stop, int& n) const {
  const double sum = WindowSum(k, c, start, stop, n);
  return n > 0 ? sum / n : 0.0;
}

double CurveStore::WindowSumSquares(int k, int c, double start, double stop, int& n) const {
  double sum = 0.0;
  n = ForWindow(Slot(k), c, start, stop, [&](double y) { sum += y * y; });
  return sum;
}

double CurveStore::WindowSd(int k, int c, double start, double stop, double centre, int& n) const {
  // Deviations from a centre close to the mean keep the one-pass formula accurate.
  double sum = 0.0, sum2 = 0.0;
  n = ForWindow(Slot(k), c, start, stop, [&](double y) {
    const double d = y - centre;
    sum += d;
    sum2 += d * d;
  });
  if (n <= 1) return 0.0;
  // Worked case: responses 1000.1, 1000.2 and 1000.3 around centre 1000.2 give deviations summing
  // to 0 and squares summing to 0.02, so q = 0.02 / 2 = 0.01 and the result is 0.1. A q at or
  // below 0 from rounding gives 0.
  const double q = (sum2 - sum * sum / n) / (n - 1);
  return q > 0.0 ? std::sqrt(q) : 0.0;
}

double CurveStore::InterpolateAt(int k, int c, double t) const {
  const StageBuffer& s = Slot(k);
  if (c < 0 || c >= s.CurveCount) return 0.0;
  const int n = s.PointCount[static_cast<size_t>(c)];
  if (n < 1) return 0.0;
  const auto x = s.X(c);
  const auto y = s.Y(c);
  if (t <= x[0]) return y[0];
  if (t >= x[static_cast<size_t>(n - 1)]) return y[static_cast<size_t>(n - 1)];
  // A single sample and a time that is not a number: no segment to walk.
  if (n < 2) return y[0];
  // Here x[0] < t < x[n-1] (or t is not a number). Start from the index the sample
  // interval predicts.
  const int raw = s.RawCurve[static_cast<size_t>(c)];
  double interval = 0.0;
  if (raw >= 0 && static_cast<size_t>(raw) < info_.SampleInterval.size())
    interval = info_.SampleInterval[static_cast<size_t>(raw)];
  int i = PredictedSegment(x[0], t, interval, n);
  while (i < n - 2 && t > x[static_cast<size_t>(i + 1)]) ++i;
  while (i > 0 && t < x[static_cast<size_t>(i)]) --i;
  return SegmentValue(x, y, i, t);
}

void CurveStore::CopyCurveFrom(int k, int c, int b, int i, double value, double end, int r, int q,
                               bool subtractCurve) {
  StageBuffer& out = Slot(k);
  const StageBuffer& in = Slot(b);
  if (c < 0 || c >= out.CurveCount || i < 0 || i >= in.CurveCount) return;
  // The subtractions keep the flag words as they are, marks included.
  if (subtractCurve) {
    // The surviving points are copied, then the subtrahend's values at their times are
    // taken from them block by block.
    const int m = CopyCurvePoints(
        in, i, out, c, DropLevelAfterInput(b),
        [](double x, double y, double& ox, double& oy) {
          ox = x;
          oy = y;
        },
        0);
    CurveInterpolator subtrahend(*this, r, q);
    // The times are read through the const row, which never makes a writable copy; only the
    // responses need a writable row.
    const auto x = std::as_const(out).X(c).first(static_cast<size_t>(m));
    const auto y = out.Y(c).first(static_cast<size_t>(m));
    // Blocks of 256 let Values fill a fixed buffer on the stack. The last block is shorter: 600
    // points give blocks of 256, 256 and 88.
    std::array<double, 256> values;
    for (size_t j = 0; j < y.size(); j += values.size()) {
      const size_t count = std::min(values.size(), y.size() - j);
      subtrahend.Values(x.subspan(j, count), values);
      for (size_t v = 0; v < count; ++v) y[j + v] = y[j + v] - values[v];
    }
    return;
  }
  CopyCurvePoints(
      in, i, out, c, DropLevelAfterInput(b),
      [value, end](double x, double y, double& ox, double& oy) {
        ox = x;
        oy = (0.0 <= x && x <= end) ? y - value : y;
      },
      0);
}

void CurveStore::CopySubtractCurve(int k, int c, int r, int q, int b, int i) {
  // value and end are not read on the curve path.
  CopyCurveFrom(k, c, b, i, 0.0, 0.0, r, q, true);
}

void CurveStore::CopySubtractConstant(int k, int c, double value, double end, int b, int i) {
  CopyCurveFrom(k, c, b, i, value, end, 0, 0, false);
}

void CurveStore::AddCurve(int k, int c, int r, int q) {
  StageBuffer& s = Slot(k);
  if (c < 0 || c >= s.CurveCount) return;
  const auto n = static_cast<size_t>(s.PointCount[static_cast<size_t>(c)]);
  auto x = s.X(c);
  auto y = s.Y(c);
  CurveInterpolator added(*this, r, q);
  for (size_t j = 0; j < n; ++j) y[j] += added.At(x[j]);
}

void CurveStore::UpdateSampleIntervals() {
  for (int c = 0; c < Raw().CurveCount; ++c) UpdateSampleInterval(c);
}

void CurveStore::UpdateSampleInterval(int c) {
  const StageBuffer& raw = Raw();
  if (c < 0 || c >= raw.CurveCount || static_cast<size_t>(c) >= info_.SampleInterval.size()) return;
  // Kept in a local while the times are read (a store through a reference into the table
  // would be read back at every step).
  double interval = info_.SampleInterval[static_cast<size_t>(c)];
  const auto x = raw.X(c);
  const int n = raw.PointCount[static_cast<size_t>(c)];
  for (int j = 1; j < n; ++j) {
    const double d = x[static_cast<size_t>(j)] - x[static_cast<size_t>(j - 1)];
    // A stored interval of 0 takes the first step as it is; after that, only a positive step below
    // the interval lowers it. Times 0, 0.5, 1.5, 1.75 starting from 0 give 0.5, keep it for the
    // step of 1.0, then fall to 0.25. A curve with fewer than two points keeps its stored value.
    if (interval == 0.0)
      interval = d;
    else if (d > 0.0 && d < interval)
      interval = d;
  }
  info_.SampleInterval[static_cast<size_t>(c)] = interval;
}

}  // namespace delvorin
