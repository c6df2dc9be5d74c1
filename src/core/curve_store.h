// The curve store: every loaded sensorgram, the per-curve information the pages edit, and
// one slot per pipeline stage.
//
// Ownership: the store owns every array. A slot's arrays are created by AllocateStage and
// released only by FreeStagesFrom; a slot is re-created, never resized, so pointers that a
// graph or table takes into a slot stay valid until the next FreeStagesFrom that reaches it
// (which tells its observer first, so that graphs can let go).
//
// Units: X in seconds, Y in resonance units, Concentration in mol/l (negative values are
// codes, not amounts).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/slot_table.h"
#include "core/stage_id.h"
#include "fit/injection_steps.h"
#include "fit/kinetic_record.h"

namespace delvorin {

// One stage slot. Curve c's points live in a row of Capacity places of each of the four
// point tables; only the first PointCount[c] of them are valid. Places past a curve's
// points hold the tables' first values (0, and j in RawPointIndexData), also in a slot that
// a stage reuses from an earlier run (CurveStore::SettleSlot). In a table of the slot's own
// curve c's row is [c * Capacity, c * Capacity + Capacity); a table read from another slot
// may give curve c another row (SlotTable::RowOf): read rows through X, Y, PointFlags and
// RawPointIndex (or Row), never by c * Capacity.
//
// A point table may be shared with the slot the stage read (core/slot_table.h): X, Y and
// RawPointIndex hand out writable rows only of tables the slot owns, and throw
// std::logic_error for a shared one, so that a stage can never write through into its input.
//
// The loaded-point indices of a slot whose every point j came from loaded point j (the
// loaded curves themselves, and every slot made from them without dropping a point) are
// not stored: RawPointIndexData is then empty and every curve reads IdentityRow, the
// numbers 0 .. Capacity - 1. The writable rows of such a slot are made on first use
// (MakeOwnIndices), which a stage that writes them from several threads does first.
struct StageBuffer {
  SlotTable<double> YData;
  SlotTable<double> XData;
  SlotTable<int32_t> PointFlagData;
  SlotTable<int32_t> RawPointIndexData;
  SlotTable<int32_t> IdentityRow;
  std::vector<int32_t> PointCount;
  std::vector<int32_t> RawCurve;
  std::vector<int32_t> CurveFlags;
  // Per curve, how many places of its rows the stages have written since the slot was made
  // (the largest PointCount seen): SettleSlot clears what a shorter run leaves behind.
  std::vector<int32_t> Written;
  int32_t CurveCount = 0;
  int32_t Capacity = 0;

  bool Allocated() const { return !YData.empty(); }
  // The curves the slot was made for (CurveCount may be lower, in the kinetics slot).
  size_t RowCount() const { return PointCount.size(); }
  // True when the slot keeps no index table: point j of every curve is loaded point j.
  bool IdentityIndices() const { return RawPointIndexData.empty() && !IdentityRow.empty(); }
  // Gives an identity slot a table of its own holding the same numbers.
  void MakeOwnIndices();
  // From now on point j of every curve is loaded point j (a slot of Capacity places).
  void SetIdentityIndices();

  // Curve c's rows; c must be below CurveCount.
  template <typename V>
  auto Row(V& v, int c) const {
    const size_t cap = static_cast<size_t>(Capacity);
    return std::span(v.data() + v.RowOf(static_cast<size_t>(c)) * cap, cap);
  }
  // A writable row: never of a shared table; of a table whose curves read one another's
  // equal rows, the curve's own row again (copy on write).
  template <typename T>
  std::span<T> OwnRow(SlotTable<T>& v, int c) {
    if (v.Shared()) throw std::logic_error("a stage wrote a table it shares with its input");
    const size_t cap = static_cast<size_t>(Capacity);
    return std::span(v.WritableRow(static_cast<size_t>(c), cap), cap);
  }

  std::span<double> Y(int c) { return OwnRow(YData, c); }
  std::span<const double> Y(int c) const { return Row(YData, c); }
  std::span<double> X(int c) { return OwnRow(XData, c); }
  std::span<const double> X(int c) const { return Row(XData, c); }
  std::span<int32_t> PointFlags(int c) { return OwnRow(PointFlagData, c); }
  std::span<const int32_t> PointFlags(int c) const { return Row(PointFlagData, c); }
  std::span<int32_t> RawPointIndex(int c) {
    if (IdentityIndices()) MakeOwnIndices();
    return OwnRow(RawPointIndexData, c);
  }
  std::span<const int32_t> RawPointIndex(int c) const {
    if (IdentityIndices()) return std::span(IdentityRow.data(), static_cast<size_t>(Capacity));
    return Row(RawPointIndexData, c);
  }
  // Curve c's point j came from loaded point RawIndexAt(c, j) of its loaded curve.
  int32_t RawIndexAt(int c, int j) const {
    if (IdentityIndices()) return j;
    return RawPointIndexData[RawPointIndexData.RowOf(static_cast<size_t>(c)) *
                                 static_cast<size_t>(Capacity) +
                             static_cast<size_t>(j)];
  }
};

// Per loaded curve information, indexed by loaded curve (0 .. StageRaw.CurveCount - 1).
struct CurveInfo {
  std::vector<int> FlowCell;
  std::vector<int> Injection;
  std::vector<int> Analyte;
  std::vector<uint8_t> AutoAlign;
  std::vector<double> InjectionTime;
  std::vector<int> BlankStyle;  // indexed by the curve's position in the Blank stage's input
  std::vector<int> BlankRemoved;
  std::vector<double> Concentration;
  std::vector<double> SampleInterval;
  // The affinity analysis: the Rmax values typed for site 1 and site 2, and the flags of
  // core/affinity_flags.h.
  std::vector<double> LocalRmax1;
  std::vector<double> LocalRmax2;
  std::vector<int> AffinityFlags;
  // The kinetic fit: each loaded curve's model record (fit/kinetic_record.h).
  std::vector<TCurveKinetics> Kinetics;
  // The injection steps a data file gives for each curve, on its raw time axis (empty
  // schedules for curves the file gives one injection or none).
  std::vector<StepSchedule> FileSteps;
  // Where each curve came from: its title in its file (the column title of a pair table,
  // else "Curve 3" by its place in the file) and the file's name without its folder. A merge
  // keeps both with the curves, so that the injections of a merged run can be told apart.
  std::vector<std::string> SourceTitle;
  std::vector<std::string> SourceFile;

  void Create(int curves);
  void Clear();
  bool Empty() const { return FlowCell.empty(); }
};

// The loaded data kept aside during a merge load (the injection tables keep their own lists).
// The whole CurveInfo is kept so that a failed read gives back exactly what was there; a
// merge takes only the flow cells, injections and concentrations from it.
struct SetAsideData {
  StageBuffer Raw;
  CurveInfo Info;
  bool Present = false;
};

// The points of a curve inside a time window: their number, sum and sum of squares.
struct WindowTotals {
  int n = 0;
  double sum = 0.0;
  double squares = 0.0;
};

// What the owner of a store shows, caption "Warning", when an allocation was refused.
inline constexpr std::string_view kBadAllocationMessage = "Bad allocation request";

// What the store tells its owner. The store itself shows nothing and knows no window.
class StoreEvents {
 public:
  virtual ~StoreEvents() = default;
  // An allocation was refused; the owner shows "Bad allocation request".
  virtual void BadAllocation() = 0;
  // StageRaw was created: the "Hide injection" button becomes usable.
  virtual void RawAllocated() = 0;
  // Called before any slot is freed: every graph and table must drop its pointers.
  virtual void BeforeFree() = 0;
  // StageRaw and the CurveInfo arrays were freed (the undo history refers to them).
  virtual void RawFreed() = 0;
  // Slots first..13 were freed; the result tables go with them.
  virtual void StagesFreed(int first) = 0;
};

class CurveStore {
 public:
  // Refuse slot sizes beyond this many points in total (1.6 GB of tables per slot, and
  // every stage keeps a slot of its own): such a request can only come from a damaged or
  // hostile file, and failing cleanly beats exhausting the machine's memory. The largest
  // real runs are a few million points.
  static constexpr int64_t kMaxPointsPerSlot = int64_t{1} << 26;

  explicit CurveStore(StoreEvents* events = nullptr) : events_(events) {}
  void SetEvents(StoreEvents* events) { events_ = events; }

  StageBuffer& Slot(int k) { return slots_[static_cast<size_t>(k)]; }
  const StageBuffer& Slot(int k) const { return slots_[static_cast<size_t>(k)]; }
  StageBuffer& Raw() { return slots_[StageRaw]; }
  const StageBuffer& Raw() const { return slots_[StageRaw]; }
  CurveInfo& Info() { return info_; }
  const CurveInfo& Info() const { return info_; }
  int RawCurveCount() const { return slots_[StageRaw].CurveCount; }

  // Residuals of the kinetics slot: Capacity values per curve of StageKinetics.
  std::span<double> KineticResidualY(int c);

  // Creates slot k with the initial values of every table. Refused (false, the slot left
  // as it was) when curves or capacity is below 1 or the slot would be unreasonably large.
  bool AllocateStage(int k, int curves, int capacity);
  // Slot k reads the times (times), the responses (responses) and the loaded-point indices
  // (indices) of slot b instead of holding its own; a table not shared gets storage of its
  // own again when it had none. Only for a stage whose curve c comes from curve c of b,
  // keeps every point and leaves that table as it was: slots of the same shape.
  void ShareTables(int k, int b, bool times, bool responses, bool indices, bool flags = false);
  // Slot k's curve c is slot b's curve from[c], unchanged in the tables chosen: slot k reads
  // those rows of b's tables instead of holding its own (a table not chosen gets storage of
  // its own again when it had none). For a stage that keeps every point of the curves it
  // takes, in the order of `from`; slots of the same Capacity only.
  struct RowSharing {
    bool Times = false;
    bool Responses = false;
    bool Flags = false;
  };
  void ShareRows(int k, int b, std::span<const int32_t> from, RowSharing tables);
  // Curves of slot k whose times are the same bit for bit (an instrument that measures every
  // spot on one clock) read one row of its own time table from now on; the others' places
  // are given back to the system. Returns how many curves read another's row. A slot whose
  // times a later slot already reads is left alone.
  size_t ShareEqualTimeRows(int k);
  // Slot k's point flags, made the slot's own first when it reads its input's (a mark set
  // on its graph belongs to it alone); null when the slot is empty.
  int32_t* OwnPointFlags(int k);
  // Before a stage fills slot k from slot b, dropping the points hidden at dropLevel or
  // above: when point j of every curve of b is loaded point j and the stage drops none,
  // slot k stores no indices either; otherwise it gets a table of its own to write.
  void FollowIndices(int k, int b, int dropLevel);
  // The same for a stage that found already whether it keeps every point of slot b.
  void FollowIndicesKnown(int k, int b, bool keepsEveryPoint);
  // After slot k's stage ran: places past each curve's points that an earlier, longer run
  // of the stage wrote get their first values back (tables the slot shares are its input's
  // and are left alone).
  void SettleSlot(int k);
  // Frees slots k..13 (k = 0 also frees the CurveInfo arrays). Freeing an empty slot does
  // nothing.
  void FreeStagesFrom(int k);

  int FindInputStage(int k) const;
  int FindDisplayStage(int k) const;
  std::pair<double, double> StageTimeRange(int k) const;

  // Window statistics over the points of curve c of slot k with start <= X <= stop. The
  // point flags are not looked at. n receives the number of points that took part.
  double WindowMean(int k, int c, double start, double stop, int& n) const;
  double WindowSum(int k, int c, double start, double stop, int& n) const;
  double WindowSumSquares(int k, int c, double start, double stop, int& n) const;
  double WindowSd(int k, int c, double start, double stop, double centre, int& n) const;
  // WindowSum and WindowSumSquares in one pass, with their n.
  WindowTotals WindowSums(int k, int c, double start, double stop) const;

  // Response of curve c of slot k at time t by linear interpolation, held constant beyond
  // the ends; 0 for a curve that does not exist or has no points.
  double InterpolateAt(int k, int c, double t) const;

  // Writes curve c of slot k from curve i of input slot b minus curve q of slot r,
  // dropping points hidden at level 14 - b or above.
  void CopySubtractCurve(int k, int c, int r, int q, int b, int i);
  // The same copy, subtracting value from the points with 0 <= X <= end.
  void CopySubtractConstant(int k, int c, double value, double end, int b, int i);
  // Adds curve q of slot r, interpolated, to every point of curve c of slot k.
  void AddCurve(int k, int c, int r, int q);

  // A load: the loaded curves and their CurveInfo of another store (which a reader filled)
  // replace this store's, every slot being freed first. The other store is left empty.
  void TakeRawFrom(CurveStore& other);
  // Merge load: keep the loaded data aside while a second file is read.
  void SetAsideRaw();
  bool HasSetAside() const { return aside_.Present; }
  // The read failed: the set-aside data become the loaded data again.
  void RestoreRaw();
  // The read succeeded: the set-aside curves first, then the new ones. False (and the
  // set-aside data restored) when the merged slot cannot be allocated.
  bool MergeRaw();

  // Refines SampleInterval of every loaded curve from its time steps.
  void UpdateSampleIntervals();
  // The same for loaded curve c alone.
  void UpdateSampleInterval(int c);

 private:
  void CopyCurveFrom(int k, int c, int b, int i, double value, double end, int r, int q,
                     bool subtractCurve);

  std::array<StageBuffer, kSlotCount> slots_;
  CurveInfo info_;
  // Zeros from the system: places the kinetics display never fills take no memory.
  SlotTable<double> kineticResidualY_;
  SetAsideData aside_;
  StoreEvents* events_ = nullptr;
};

}  // namespace delvorin
