// What a graph shows: a read-only view of one stage slot's arrays, and the graph types.
//
// The view never owns anything. It points into a StageBuffer (or any arrays laid out the
// same way: curve c's points at [c * Capacity, c * Capacity + Capacity)), and its owner
// must drop it before the slot is freed. A slot that reads rows of its input's tables gives
// each of its tables a row map (XRows, YRows, FlagRows: curve c's points are then row
// XRows[c] of X, and so on); a null map means row c. Read curves through the accessors
// (x, y, Int, XRow, YRow, FlagRow), which follow the maps. On affinity and trend graphs a "curve"
// is one record: its point-flag row holds the record's integer slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/curve_store.h"
#include "core/flags.h"

namespace delvorin {

enum GraphType {
  gtBound = 0,
  gtBoundRes = 1,
  gtBoundNorm = 2,
  gtCurve = 3,
  gtCurveRes = 4,
  gtCurveNorm = 5,
  gtTrend = 6
};
inline constexpr int kGraphTypeCount = 7;

// How one curve becomes marks on the graph.
enum class PlotMode { Sensorgram, Affinity, Trend };

// Integer slots of an affinity or trend record (in the point-flag row).
inline constexpr int kSlotInjection = 1;
inline constexpr int kSlotAnalyte = 2;
inline constexpr int kSlotFlowCell = 3;
inline constexpr int kSlotFitFlags = 4;
inline constexpr int kSlotSecondSite = 6;
inline constexpr int kSlotLabels = 8;
// Record values: concentration, KD and Rmax of site 1, log10 concentration, site 2.
inline constexpr int kValueConcentration = 0;
inline constexpr int kValueSite1 = 1;
inline constexpr int kValueLogConcentration = 3;
inline constexpr int kValueSite2 = 6;
// Curves that take part in a common-scale drawing (sensorgrams: clear; records: set).
inline constexpr int32_t kCommonScaleBit = 0x20000;

struct PlotData {
  int CurveCount = 0;
  int Capacity = 0;
  const double* Y = nullptr;
  const double* X = nullptr;
  const int32_t* PointFlags = nullptr;
  const int32_t* CurveFlags = nullptr;
  const int32_t* PointCount = nullptr;
  const int32_t* RawCurve = nullptr;
  const int32_t* YRows = nullptr;
  const int32_t* XRows = nullptr;
  const int32_t* FlagRows = nullptr;

  // A view of a slot's arrays; an empty slot gives an unbound view.
  static PlotData FromSlot(const StageBuffer& slot) {
    if (!slot.Allocated() || slot.CurveCount <= 0) return {};
    return {slot.CurveCount,
            slot.Capacity,
            slot.YData.data(),
            slot.XData.data(),
            slot.PointFlagData.data(),
            slot.CurveFlags.data(),
            slot.PointCount.data(),
            slot.RawCurve.data(),
            RowMapOf(slot.YData),
            RowMapOf(slot.XData),
            RowMapOf(slot.PointFlagData)};
  }
  template <typename T>
  static const int32_t* RowMapOf(const SlotTable<T>& table) {
    return table.RowMap().empty() ? nullptr : table.RowMap().data();
  }
  // Whether this view shows slot's times (the same table read by the same rows).
  bool ShowsTimesOf(const StageBuffer& slot) const {
    return slot.Allocated() && slot.XData.data() == X && RowMapOf(slot.XData) == XRows &&
           slot.Capacity == Capacity && slot.CurveCount == CurveCount;
  }
  // Whether this view shows slot's point flags (the same table read by the same rows).
  bool ShowsFlagsOf(const StageBuffer& slot) const {
    return slot.Allocated() && slot.PointFlagData.data() == PointFlags &&
           RowMapOf(slot.PointFlagData) == FlagRows && slot.Capacity == Capacity &&
           slot.CurveCount == CurveCount;
  }

  bool HasData() const { return Y != nullptr && X != nullptr; }

  // Point j of curve c in a table laid out by curve (a slot's own table, as the marks of
  // CurveStore::OwnPointFlags are), whatever rows the view reads.
  size_t At(int c, int j) const {
    return static_cast<size_t>(c) * static_cast<size_t>(Capacity) + static_cast<size_t>(j);
  }
  // The start of curve c's row in a table read through `rows`.
  size_t RowStart(const int32_t* rows, int c) const {
    const size_t row = rows != nullptr ? static_cast<size_t>(rows[c]) : static_cast<size_t>(c);
    return row * static_cast<size_t>(Capacity);
  }
  double y(int c, int j) const { return YRow(c)[j]; }
  double x(int c, int j) const { return XRow(c)[j]; }
  const double* YRow(int c) const { return Y + RowStart(YRows, c); }
  const double* XRow(int c) const { return X + RowStart(XRows, c); }
  // Point flag word, or integer slot of a record; 0 when the table is not bound.
  int32_t Int(int c, int j) const {
    return PointFlags != nullptr && j < Capacity ? FlagRow(c)[j] : 0;
  }
  const int32_t* FlagRow(int c) const {
    return PointFlags != nullptr ? PointFlags + RowStart(FlagRows, c) : nullptr;
  }
  // The view with responses of another table laid out by curve (a slot's residuals).
  PlotData WithResponses(const double* y) const {
    PlotData v = *this;
    v.Y = y;
    v.YRows = nullptr;
    return v;
  }
  int32_t Flags(int c) const { return CurveFlags != nullptr ? CurveFlags[c] : 1; }
  int Count(int c) const {
    if (PointCount == nullptr) return 0;
    const int n = PointCount[c];
    return n < 0 ? 0 : (n > Capacity ? Capacity : n);
  }
  int Raw(int c) const { return RawCurve != nullptr ? RawCurve[c] : c; }
  // Record value k (affinity and trend graphs); 0 beyond the record.
  double XValue(int c, int k) const { return k < Capacity ? x(c, k) : 0.0; }
  double YValue(int c, int k) const { return k < Capacity ? y(c, k) : 0.0; }

  // Two records belong to one affinity series when analyte and flow cell agree; a trend
  // series also needs the same concentration.
  bool SameAffinitySeries(int a, int b) const {
    return Int(a, kSlotAnalyte) == Int(b, kSlotAnalyte) &&
           Int(a, kSlotFlowCell) == Int(b, kSlotFlowCell);
  }
  bool SameTrendSeries(int a, int b) const {
    return SameAffinitySeries(a, b) && XValue(a, 0) == XValue(b, 0);
  }
  bool HasFit(int c) const { return (Int(c, kSlotFitFlags) & 1) != 0; }
  bool UsesSecondSite(int c) const { return (Int(c, kSlotSecondSite) & 1) != 0; }
};

}  // namespace delvorin
