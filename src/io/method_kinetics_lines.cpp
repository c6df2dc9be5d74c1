// The kinetics lines of the method file: each flow cell's model and injection times, the fit
// controls and options, and the nine parameter blocks and the tail of every curve's kinetic
// record. The fitted doubles are written as the shortest text that reads back to the same
// bits, so a read analysis shows the fits exactly as they were without fitting again.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/analysis.h"
#include "core/kinetics/kinetics_fit_stamp.h"
#include "core/kinetics/kinetics_support.h"
#include "fit/model_description.h"
#include "fit/number_text.h"
#include "io/method_fields.h"
#include "io/method_fit_groups.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

// Bits of the option word of a "Kinetics:" line.
constexpr int kOwnTimesBit = 0x01;
constexpr int kFitDoneBit = 0x02;
constexpr int kFitStartBit = 0x04;
constexpr int kFitEndBit = 0x08;
constexpr int kStartForAllBit = 0x10;
constexpr int kEndForAllBit = 0x20;
// The constants are an earlier fit's, made on other curves or settings than those saved
// with them: read back, they stay stale until the flow cell is fitted again.
constexpr int kStaleBit = 0x40;

int OptionBits(const KineticsCellSettings& cell) {
  return (cell.OwnTimes ? kOwnTimesBit : 0) | (cell.FitDone ? kFitDoneBit : 0) |
         (cell.FitCommonStart ? kFitStartBit : 0) | (cell.FitCommonEnd ? kFitEndBit : 0) |
         (cell.StartForAll ? kStartForAllBit : 0) | (cell.EndForAll ? kEndForAllBit : 0);
}

// The number of loaded curves that have a record.
int RecordCount(const Analysis& a) {
  const CurveInfo& info = a.Store.Info();
  const int curves = a.Store.Raw().CurveCount;
  const int records = static_cast<int>(info.Kinetics.size());
  const int flowCells = static_cast<int>(info.FlowCell.size());
  return std::min({curves, records, flowCells});
}

bool Untouched(const ParameterBlock& b) {
  return b.Value == 0 && b.Sd == 0 && b.LinkTarget == 0 && !b.Fit && !b.Linked && !b.FitSetByUser &&
         !b.LinkSetByUser && b.Text[0] == '\0';
}

// A record is in use when it has a model or holds parameters (a curve that the page's row
// switches left out keeps its values for when it comes back). The concentration alone,
// which the kinetics stage writes into every record, does not count.
bool RecordInUse(const Analysis& a, int c) {
  const TCurveKinetics& r = a.Store.Info().Kinetics[Index(c)];
  if (HasModel(r)) return true;
  for (int k = BlockKm; k < kBlockCount; ++k)
    if (!Untouched(r.Block(k))) return true;
  return false;
}

// A block's text without the line ends that would cut its line.
std::string BlockText(const ParameterBlock& b) {
  std::string text = b.DisplayText();
  for (char& ch : text)
    if (ch == '\n' || ch == '\r') ch = ' ';
  return text;
}

// Whether the record writes block k: every record writes the original blocks, a later
// block only when the record's model has it or it holds something.
bool WritesBlock(const TCurveKinetics& r, int k) {
  if (k < kOriginalBlockCount || !Untouched(r.Block(k))) return true;
  const KineticModelDescription* model = ModelOf(r);
  return model != nullptr && model->Has(k);
}

void WriteRecord(std::string& out, int c, const TCurveKinetics& r) {
  for (int k = 0; k < kBlockCount; ++k) {
    if (!WritesBlock(r, k)) continue;
    const ParameterBlock& b = r.Block(k);
    AppendF(out, "%s: %d %s %s %d %d %d %d %d %s\n", kBlockKeys[Index(k)], c,
            RoundTripText(b.Value).c_str(), RoundTripText(b.Sd).c_str(), b.LinkTarget,
            b.Fit ? 1 : 0, b.Linked ? 1 : 0, b.FitSetByUser ? 1 : 0, b.LinkSetByUser ? 1 : 0,
            BlockText(b).c_str());
  }
  AppendF(out, "KinParam: %s %s %d %d\n\n", RoundTripText(r.KaKdCovariance).c_str(),
          RoundTripText(r.SumOfSquares).c_str(), r.ModelType, r.TableRow);
}

// The loaded curve c of a line that sets it, or -1 (noted) when it names none.
int LoadedCurveOfLine(MethodReadState& s, std::string_view line, std::string_view& rest) {
  int c = -1;
  if (!ReadIntField(rest, c)) {
    s.Problem(line, "no curve number");
    return -1;
  }
  if (!s.dataLoaded || c < 0 || c >= RecordCount(s.a)) return -1;
  return c;
}

}  // namespace

void WriteKineticsLines(std::string& out, const Analysis& a) {
  const KineticsPage& page = a.Page.Kinetics;
  bool any = false;
  for (int fc = 1; fc <= 4; ++fc) {
    const KineticsCellSettings& cell = page.Settings(fc);
    if (cell.KineticModel == 0) continue;
    any = true;
    // The times as exact texts: a fitted common start or end must read back to the very
    // value the curves' blocks hold, or the kinetics stage would move the blocks to it.
    const bool stale = KineticsFitStale(a, fc);
    const int bits = stale ? (OptionBits(cell) & ~kFitDoneBit) | kStaleBit : OptionBits(cell);
    AppendF(out, "Kinetics: %d %d %d %s %s\n\n", fc, cell.KineticModel, bits,
            RoundTripText(cell.CommonEnd).c_str(), RoundTripText(cell.CommonStart).c_str());
  }
  if (!any) return;
  const FitControl& f = page.Control;
  AppendF(out, "FitControl1: %s %s %s %s\n\n", PointText("%.3e", f.EndChisqChange).c_str(),
          PointText("%.3e", f.LambdaFloor).c_str(), PointText("%.3e", f.LambdaCeiling).c_str(),
          PointText("%.3e", f.RateStep).c_str());
  AppendF(out, "FitControl2: %s %s %s %d %d\n\n", PointText("%.3e", f.ResponseStep).c_str(),
          PointText("%.3e", f.TimeStep).c_str(), PointText("%.3e", f.RateLimit).c_str(),
          f.MaxIterations, f.UpdateCycles);
  AppendF(out, "FitOptions: %d %d %d\n\n", page.DisplayPercentRmax ? 1 : 0,
          page.ShowZeroConc ? 1 : 0, page.RestartIfStalled ? 1 : 0);
  const int curves = RecordCount(a);
  for (int c = 0; c < curves; ++c)
    if (RecordInUse(a, c)) WriteRecord(out, c, a.Store.Info().Kinetics[Index(c)]);
}

void ReadKineticsKey(MethodReadState& s, std::string_view line, std::string_view v) {
  int slot = 0, model = 0, bits = 0;
  std::string_view rest = v;
  if (!ReadIntField(rest, slot) || !ReadIntField(rest, model) || !ReadIntField(rest, bits)) {
    s.Problem(line, "needs flow cell, model and options");
    return;
  }
  if (slot < 1 || slot > 4 || (model != ModelNone && FindKineticModel(model) == nullptr)) {
    s.Problem(line, "no such flow cell or model");
    return;
  }
  std::string_view end, start;
  ReadWordField(rest, end);
  ReadWordField(rest, start);
  KineticsPage& page = s.a.Page.Kinetics;
  KineticsCellSettings& cell = page.Settings(slot);
  cell.KineticModel = model;
  cell.OwnTimes = bits & kOwnTimesBit;
  cell.FitDone = bits & kFitDoneBit;
  cell.FitCommonStart = bits & kFitStartBit;
  cell.FitCommonEnd = bits & kFitEndBit;
  cell.StartForAll = bits & kStartForAllBit;
  cell.EndForAll = bits & kEndForAllBit;
  cell.CommonEnd = ParseNumber(end, 0);
  cell.CommonStart = ParseNumber(start, 0);
  // The records read below hold this fit: the run after the read keeps it valid.
  if (cell.FitDone && s.dataLoaded) page.KeepFitDone = true;
  if ((bits & kStaleBit) && s.dataLoaded) {
    cell.FitDone = false;
    cell.HasFittedInput = true;
    cell.FittedInput = 0;  // made on curves not at hand
  }
}

void ReadFitControl1Key(MethodReadState& s, std::string_view line, std::string_view v) {
  double d[4];
  std::string_view rest = v;
  if (!ReadRealFields(rest, d)) {
    s.Problem(line, "needs four numbers");
    return;
  }
  FitControl& f = s.a.Page.Kinetics.Control;
  f.EndChisqChange = d[0];
  f.LambdaFloor = d[1];
  f.LambdaCeiling = d[2];
  f.RateStep = d[3];
}

void ReadFitControl2Key(MethodReadState& s, std::string_view line, std::string_view v) {
  double d[3];
  int counts[2];  // iterations, update cycles
  std::string_view rest = v;
  if (!ReadRealFields(rest, d) || !ReadIntFields(rest, counts)) {
    s.Problem(line, "needs three numbers and two whole numbers");
    return;
  }
  FitControl& f = s.a.Page.Kinetics.Control;
  f.ResponseStep = d[0];
  f.TimeStep = d[1];
  f.RateLimit = d[2];
  f.MaxIterations = counts[0];
  f.UpdateCycles = counts[1];
}

bool ReadSwitchLine(MethodReadState& s, std::string_view line, std::string_view v,
                    std::initializer_list<bool*> to, const char* problem) {
  std::vector<int> read(to.size());
  std::string_view rest = v;
  for (int& x : read)
    if (!ReadIntField(rest, x)) {
      s.Problem(line, problem);
      return false;
    }
  auto value = read.begin();
  for (bool* x : to) *x = *value++ != 0;
  return true;
}

void ReadFitOptionsKey(MethodReadState& s, std::string_view line, std::string_view v) {
  KineticsPage& page = s.a.Page.Kinetics;
  ReadSwitchLine(s, line, v, {&page.DisplayPercentRmax, &page.ShowZeroConc, &page.RestartIfStalled},
                 "needs three switches");
}

void ReadKineticBlockKey(MethodReadState& s, std::string_view line, std::string_view v) {
  // The key is the whole word before the colon: KinKa2 is not KinKa.
  int block = -1;
  const std::string_view word = line.substr(0, line.find_first_of(": \t"));
  for (int k = 0; k < kBlockCount; ++k)
    if (word == kBlockKeys[Index(k)]) block = k;
  std::string_view rest = v;
  const int c = LoadedCurveOfLine(s, line, rest);
  s.kineticCurve = c;
  if (block < 0 || c < 0) return;
  ParameterBlock b;
  int flags[4] = {};
  if (!ReadRealField(rest, b.Value) || !ReadRealField(rest, b.Sd) ||
      !ReadIntField(rest, b.LinkTarget) || !ReadIntFields(rest, flags)) {
    s.Problem(line, "needs value, sd, link and four switches");
    return;
  }
  b.Fit = flags[0] != 0;
  b.Linked = flags[1] != 0;
  b.FitSetByUser = flags[2] != 0;
  b.LinkSetByUser = flags[3] != 0;
  // The fit gives a linked block the value of its target's block: a target that is no
  // loaded curve would be read past the records.
  const int curves = RecordCount(s.a);
  if (b.Linked && (b.LinkTarget < 0 || b.LinkTarget >= curves)) {
    s.Problem(line, "link to a curve that is not loaded");
    b.Linked = 0;
    b.LinkTarget = c;
  }
  // The text: the rest of the line after the blank that follows the switches.
  const std::string_view text = SkipSpace(rest).substr(0, kBlockTextSize - 1);
  text.copy(b.Text, text.size());
  b.Text[text.size()] = '\0';
  s.a.Store.Info().Kinetics[Index(c)].Block(block) = b;
}

void ReadKineticTailKey(MethodReadState& s, std::string_view line, std::string_view v) {
  // The tail belongs to the curve of the parameter lines just read.
  const int c = s.kineticCurve;
  s.kineticCurve = -1;
  if (c < 0 || c >= RecordCount(s.a)) return;
  double covariance = 0, squares = 0;
  int model = 0, row = 0;
  std::string_view rest = v;
  if (!ReadRealField(rest, covariance) || !ReadRealField(rest, squares) ||
      !ReadIntField(rest, model) || !ReadIntField(rest, row)) {
    s.Problem(line, "needs covariance, sum of squares, model and row");
    return;
  }
  TCurveKinetics& r = s.a.Store.Info().Kinetics[Index(c)];
  r.KaKdCovariance = covariance;
  r.SumOfSquares = squares;
  if (model == ModelNone || FindKineticModel(model) != nullptr) r.ModelType = model;
  r.TableRow = row;
}

}  // namespace delvorin
