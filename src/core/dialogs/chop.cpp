/*
 * Splits the selected loaded curves at chosen times, so that each piece becomes a curve of its own
 * with its own injection number. The selection comes from the cells marked in the Data page's
 * scheme table. ChopItemClick opens the dialog only when at least one curve is selected, and
 * ChopDisplayFlags shows just those curves. ApplyChop closes the dialog, cleans the cut times and
 * builds the new raw buffer and info beside the old ones. Only when that succeeds does it swap
 * them in, repeat the scheme cells, clear undo and rerun the pipeline from the cut stage.
 */
#include "core/dialogs/chop.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/analysis.h"
#include "core/flags.h"
#include "core/scheme.h"

namespace delvorin {

namespace {

// Per loaded curve: whether its injection's cell is selected in the Data page's table.
std::vector<bool> SelectedCurves(const Analysis& a) {
  const CellTable& table = a.Page.Data.SchemeGrid;
  // The loops below start at row and column 1, so row 0 and column 0 are never read as cells.
  // `rows` counts only the remaining rows.
  const int rows = table.RowCount() - 1;
  const StageBuffer& raw = a.Store.Raw();
  const CurveInfo& info = a.Store.Info();
  // Curves without an injection entry stay unselected.
  const int curves = std::min(raw.CurveCount, static_cast<int>(info.Injection.size()));
  std::vector<bool> selected(static_cast<size_t>(std::max(raw.CurveCount, 0)), false);
  if (rows < 1) return selected;
  // Indexed by the injection number that InjectionOfCell gives; numbers outside this range are
  // ignored by the check below.
  std::vector<bool> chosen(static_cast<size_t>(table.ColCount()) * static_cast<size_t>(rows) + 1);
  for (int col = 1; col < table.ColCount(); ++col)
    for (int row = 1; row < table.RowCount(); ++row)
      if (table.Selected(col, row))
        chosen[static_cast<size_t>(InjectionOfCell({col, row}, rows))] = true;
  for (int c = 0; c < curves; ++c) {
    // An injection number below 1 never selects its curve.
    const int n = info.Injection[static_cast<size_t>(c)];
    selected[static_cast<size_t>(c)] =
        n >= 1 && static_cast<size_t>(n) < chosen.size() && chosen[static_cast<size_t>(n)];
  }
  return selected;
}

// The new injection number of every curve: a chopped injection takes n + 1 numbers, and
// every later injection moves up by n for each chopped injection before it.
std::vector<int> RenumberedInjections(const std::vector<int>& injection,
                                      const std::vector<bool>& selected, int n) {
  int largest = 0;
  for (int i : injection) largest = std::max(largest, i);
  std::vector<bool> chopped(static_cast<size_t>(largest) + 1, false);
  for (size_t c = 0; c < selected.size() && c < injection.size(); ++c)
    if (selected[c] && injection[c] >= 1) chopped[static_cast<size_t>(injection[c])] = true;
  std::vector<int> shift(static_cast<size_t>(largest) + 1, 0);
  int m = 0;
  // Example: with n = 2 and only injection 2 chopped, the shifts for injections 1 to 4 are 0, 0,
  // 2, 2. Injection 2's pieces then take 2, 3 and 4, and injections 3 and 4 become 5 and 6.
  for (int o = 1; o <= largest; ++o) {
    shift[static_cast<size_t>(o)] = m;
    if (chopped[static_cast<size_t>(o)]) m += n;
  }
  std::vector<int> renumbered(injection);
  for (int& i : renumbered)
    if (i >= 1) i += shift[static_cast<size_t>(i)];
  return renumbered;
}

// Entry `from` of one CurveInfo into entry `to` of another (both created large enough).
void CopyInfoEntry(const CurveInfo& src, size_t from, CurveInfo& dst, size_t to) {
  dst.FlowCell[to] = src.FlowCell[from];
  dst.Injection[to] = src.Injection[from];
  dst.Analyte[to] = src.Analyte[from];
  dst.AutoAlign[to] = src.AutoAlign[from];
  dst.InjectionTime[to] = src.InjectionTime[from];
  dst.BlankStyle[to] = src.BlankStyle[from];
  dst.BlankRemoved[to] = src.BlankRemoved[from];
  dst.Concentration[to] = src.Concentration[from];
  dst.SampleInterval[to] = src.SampleInterval[from];
  dst.LocalRmax1[to] = src.LocalRmax1[from];
  dst.LocalRmax2[to] = src.LocalRmax2[from];
  dst.AffinityFlags[to] = src.AffinityFlags[from];
  dst.Kinetics[to] = src.Kinetics[from];
}

// The loaded curves after the chop, built beside the old ones so that a refused allocation
// changes nothing.
struct ChoppedData {
  StageBuffer Raw;
  CurveInfo Info;
};

bool BuildChoppedData(const StageBuffer& raw, const CurveInfo& info,
                      const std::vector<bool>& selected, const std::vector<double>& cuts,
                      ChoppedData& out) {
  const int n = static_cast<int>(cuts.size());
  const int64_t chopped = std::count(selected.begin(), selected.end(), true);
  const int64_t count = int64_t{raw.CurveCount} + chopped * n;
  // The arithmetic is done in 64 bits so the product cannot overflow int. Example: 10 curves with
  // 2 chopped at 3 cuts need 10 + 2 × 3 = 16 curves of `Capacity` points each.
  if (count * raw.Capacity > CurveStore::kMaxPointsPerSlot) return false;
  const std::vector<int> injection = RenumberedInjections(info.Injection, selected, n);
  StageBuffer& fresh = out.Raw;
  const auto cap = static_cast<size_t>(raw.Capacity);
  const auto points = static_cast<size_t>(count) * cap;
  fresh.YData.assign(points, 0.0);
  fresh.XData.assign(points, 0.0);
  fresh.PointFlagData.assign(points, 0);
  fresh.RawPointIndexData.assign(points, 0);
  fresh.PointCount.assign(static_cast<size_t>(count), 0);
  fresh.RawCurve.assign(static_cast<size_t>(count), 0);
  fresh.CurveFlags.assign(static_cast<size_t>(count), 0);
  fresh.CurveCount = static_cast<int32_t>(count);
  fresh.Capacity = raw.Capacity;
  // The info is created with one entry per new curve, so CopyInfoEntry can write at every piece's
  // place.
  out.Info.Create(static_cast<int>(count));

  // Where each old curve went (its first piece), for the links of the kinetic records.
  std::vector<int> firstOf(static_cast<size_t>(raw.CurveCount), 0);
  int c = 0;
  auto place = [&](int from, int pieceIndex) {
    const auto to = static_cast<size_t>(c);
    CopyInfoEntry(info, static_cast<size_t>(from), out.Info, to);
    out.Info.Injection[to] = injection[static_cast<size_t>(from)] + pieceIndex;
    fresh.CurveFlags[to] = raw.CurveFlags[static_cast<size_t>(from)];
    // Each new curve names its own new place as its raw curve.
    fresh.RawCurve[to] = c;
    return to;
  };
  for (int i = 0; i < raw.CurveCount; ++i) {
    const auto ci = static_cast<size_t>(i);
    firstOf[ci] = c;
    // Point counts are clamped so the copies stay inside one curve's share of the slot.
    const int points_i = std::clamp(raw.PointCount[ci], 0, raw.Capacity);
    if (!selected[ci]) {
      const size_t to = place(i, 0);
      std::copy_n(raw.Y(i).begin(), points_i, fresh.Y(c).begin());
      std::copy_n(raw.X(i).begin(), points_i, fresh.X(c).begin());
      std::copy_n(raw.PointFlags(i).begin(), points_i, fresh.PointFlags(c).begin());
      std::copy_n(raw.RawPointIndex(i).begin(), points_i, fresh.RawPointIndex(c).begin());
      fresh.PointCount[to] = points_i;
      ++c;
      continue;
    }
    // CutCurve returns n + 1 pieces, and each becomes a curve even when it holds no point.
    const std::vector<ChopPiece> pieces =
        CutCurve(raw.X(i).data(), raw.Y(i).data(), raw.PointFlags(i).data(), points_i, cuts);
    for (size_t k = 0; k < pieces.size(); ++k) {
      const size_t to = place(i, static_cast<int>(k));
      const ChopPiece& piece = pieces[k];
      std::copy(piece.Y.begin(), piece.Y.end(), fresh.Y(c).begin());
      std::copy(piece.X.begin(), piece.X.end(), fresh.X(c).begin());
      std::copy(piece.PointFlags.begin(), piece.PointFlags.end(), fresh.PointFlags(c).begin());
      const auto indices = fresh.RawPointIndex(c);
      // A piece's raw point indices restart at 0, counting only within the piece.
      for (size_t j = 0; j < piece.X.size(); ++j) indices[j] = static_cast<int32_t>(j);
      fresh.PointCount[to] = static_cast<int32_t>(piece.X.size());
      ++c;
    }
  }
  // A block linked to a curve follows that curve's first piece; a block that names its own
  // curve keeps naming itself.
  for (int i = 0, to = 0; i < raw.CurveCount; ++i) {
    // Walks the new curves in the same order the build loop placed them: n + 1 pieces for a
    // chopped curve and one for any other.
    const int pieces = selected[static_cast<size_t>(i)] ? n + 1 : 1;
    for (int k = 0; k < pieces; ++k, ++to) {
      for (ParameterBlock& block : out.Info.Kinetics[static_cast<size_t>(to)].Blocks) {
        if (block.LinkTarget == i)
          block.LinkTarget = to;
        else if (block.LinkTarget >= 0 && block.LinkTarget < raw.CurveCount)
          block.LinkTarget = firstOf[static_cast<size_t>(block.LinkTarget)];
      }
    }
  }
  return true;
}

}  // namespace

std::vector<ChopPiece> CutCurve(const double* x, const double* y, const int32_t* flags, int count,
                                const std::vector<double>& cuts) {
  const size_t n = cuts.size();
  std::vector<ChopPiece> pieces(n + 1);
  // With no cuts, the single piece is returned empty. ApplyChop refuses an empty cut list before
  // this is reached.
  if (n == 0) return pieces;
  size_t k = 0;
  double boundary = cuts[0];
  double offset = 0.0;
  for (int j = 0; j < count; ++j) {
    // A point past the boundary starts the next piece; with cuts closer together than the
    // samples (or before the first sample) the pieces between stay empty. A point exactly
    // at a cut stays in the earlier piece.
    while (k < n && x[j] > boundary) {
      // Times in each piece are measured from the cut that starts it. With cuts {10, 20}, a point
      // at 25 passes both boundaries and enters piece 2 with time 5. This relies on the cuts being
      // sorted in ascending order.
      offset = boundary;
      ++k;
      if (k < n) boundary = cuts[k];
    }
    ChopPiece& piece = pieces[k];
    piece.X.push_back(x[j] - offset);
    piece.Y.push_back(y[j]);
    piece.PointFlags.push_back(flags[j]);
  }
  return pieces;
}

int ChopDisplayFlags(const Analysis& a, std::vector<int32_t>& flags) {
  const StageBuffer& raw = a.Store.Raw();
  const std::vector<bool> selected = SelectedCurves(a);
  flags.assign(static_cast<size_t>(std::max(raw.CurveCount, 0)), 0);
  int shown = 0;
  for (size_t c = 0; c < flags.size(); ++c) {
    const bool chopped = c < selected.size() && selected[c];
    // Curves not being chopped get CurveNotShown, and the bold bit is cleared on every curve.
    flags[c] = SetBits(raw.CurveFlags[c], CurveNotShown, !chopped) & ~CurveBold;
    if (chopped) ++shown;
  }
  // The count of curves that will be chopped; zero means the dialog has nothing to show.
  return shown;
}

bool ChopItemClick(Analysis& a) {
  const StageBuffer& raw = a.Store.Raw();
  if (!a.DataLoaded || !raw.Allocated() || raw.CurveCount < 1) return false;
  ChopDialog& d = a.Page.Chop;
  // A selection kept from earlier replaces the table's current one. Only cells that exist and can
  // be selected are restored.
  if (!d.ChopSelection.empty()) {
    CellTable& table = a.Page.Data.SchemeGrid;
    table.ClearSelection();
    for (const CellPos& cell : d.ChopSelection)
      if (table.Contains(cell.col, cell.row) && table.CanSelect(cell.col, cell.row))
        table.SetSelected(cell.col, cell.row, true);
  }
  // With no selected curve the dialog is closed and its state cleared instead of opened.
  if (ChopDisplayFlags(a, d.CurveFlags) == 0) {
    CloseChopDialog(a);
    return false;
  }
  d.Open = true;
  return true;
}

void CloseChopDialog(Analysis& a) {
  ChopDialog& d = a.Page.Chop;
  d.Open = false;
  d.ChopCuts.clear();
  d.ChopSelection.clear();
  d.CurveFlags.clear();
}

bool ApplyChop(Analysis& a, std::vector<double> cuts) {
  CloseChopDialog(a);
  // Non-finite times are dropped and the rest sorted, because CutCurve walks the cuts in ascending
  // order.
  std::erase_if(cuts, [](double t) { return !std::isfinite(t); });
  std::sort(cuts.begin(), cuts.end());
  const StageBuffer& raw = a.Store.Raw();
  if (cuts.empty() || !a.DataLoaded || !raw.Allocated()) return false;
  const std::vector<bool> selected = SelectedCurves(a);
  // Returns without a message when no curve is selected.
  if (std::find(selected.begin(), selected.end(), true) == selected.end()) return false;
  ChoppedData chopped;
  bool built = false;
  // An allocation failure while building counts as a refusal, so the store is left as it was and
  // the user is warned.
  try {
    built = BuildChoppedData(raw, a.Store.Info(), selected, cuts, chopped);
  } catch (const std::bad_alloc&) {
    built = false;
  }
  if (!built) {
    a.host().Message(kBadAllocationMessage, "Warning", Icon::Warning);
    return false;
  }
  // Derived stages are freed before the raw slot is replaced, then rebuilt by the pipeline run
  // below.
  a.Store.FreeStagesFrom(StageCut);
  RepeatSchemeCells(a, static_cast<int>(cuts.size()));
  a.Store.Raw() = std::move(chopped.Raw);
  a.Store.ShareEqualTimeRows(StageRaw);
  a.Store.Info() = std::move(chopped.Info);
  // The earlier steps name curves and table cells by their places, which the chop has
  // moved: undoing one now would change the wrong curve or cell.
  a.Undo.ClearUndo();
  // Runs after the new curves and info are in place.
  RefitTimeWindowsAfterChop(a);
  LayoutScheme(a);
  a.RunPipeline(StageCut);
  a.RefreshActivePage();
  return true;
}

}  // namespace delvorin
