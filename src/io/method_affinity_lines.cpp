// The affinity blocks of the method file: per flow cell whose fit is on, its global Rmax and
// switches, then per analyte the curves that took part and the first one's fitted values
// with the letters of its local and fitted Rmax; and the drug and protein texts of the
// percent-bound calculation.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/affinity_flags.h"
#include "core/analysis.h"
#include "core/flags.h"
#include "core/scheme.h"
#include "core/stages/affinity.h"
#include "fit/number_text.h"
#include "io/method_fields.h"
#include "io/method_fit_groups.h"
#include "io/method_numbers.h"
#include "io/method_parts.h"

namespace delvorin {

namespace {

size_t At(int i) {
  return static_cast<size_t>(i);
}

bool Excluded(const Analysis& a, int raw) {
  const StageBuffer& loaded = a.Store.Raw();
  return raw >= 0 && raw < loaded.CurveCount && IsExcluded(loaded.CurveFlags[At(raw)]);
}

// A site's Rmax as the file writes it: "0.000", except an Rmax the user typed (local and
// fixed, or a global one that is not fitted), which is written exactly so that the read
// analysis fits with the very same value.
std::string RmaxText(double value, bool typed) {
  return typed ? RoundTripText(value) : FixedText(value, 3);
}

// The two lines of one site of the first record of an analyte.
void WriteSite(std::string& out, const Analysis& a, int fc, int site, int q, int flags) {
  const StageBuffer& slot = a.Store.Slot(StageAffinity);
  const auto x = slot.X(q);
  const auto y = slot.Y(q);
  const auto in = slot.PointFlags(q);
  const bool one = site == 1;
  const double kd = one ? x[1] : x[6];
  const double kdSd = one ? x[2] : x[7];
  // Normalised records hold Rmax times 100/Rtot; the file keeps the fitted value.
  const double factor = (in[8] & kRecordNormalised) && y[8] != 0 ? y[8] : 1.0;
  const double rmax = (one ? y[1] : y[6]) / factor;
  const double rmaxSd = (one ? y[2] : y[7]) / factor;
  const bool local = flags & (one ? Rmax1Local : Rmax2Local);
  const bool fitted = flags & (one ? Rmax1Fitted : Rmax2Fitted);
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  const bool typed = local ? !fitted : !cell.GlobalRmaxFitted;
  AppendF(out, "KD%d %s Rmax%d %s (%s%s)", site, ExpText(kd, 3).c_str(), site,
          RmaxText(rmax, typed).c_str(), local ? "L" : "G", local && fitted ? "F" : "");
  if (cell.CalcBound) AppendF(out, " %%Bound %s", FixedText(PercentBound(a, fc, kd), 2).c_str());
  out.append("\n");
  AppendF(out, "Error %s %s", ExpText(kdSd, 3).c_str(), FixedText(rmaxSd, 3).c_str());
  if (cell.CalcBound) AppendF(out, " %s", FixedText(PercentBoundSd(a, fc, kd, kdSd), 2).c_str());
  out.append("\n");
}

void WriteBlock(std::string& out, const Analysis& a, int fc) {
  const AffinityCellSettings& cell = a.Page.Affinity.Settings(fc);
  // The global Rmax to twelve digits. A fitted one is the fit's result only: the fit after
  // reading starts from the responses, as every fit does, and so reads back to the same
  // numbers; a fixed one is the user's and is read back as written.
  AppendF(out, "Fit%d: Rmax %s (%s%s)\n\n", fc, PointText("%.12g", cell.GlobalRmax).c_str(),
          cell.GlobalRmaxFitted ? "F" : "", a.Page.Affinity.NormalizeAffinity ? "N" : "");
  const StageBuffer& slot = a.Store.Slot(StageAffinity);
  const CompoundPage& compounds = a.Page.Compound;
  for (int t = 1; t <= compounds.AnalyteCount(); ++t) {
    AppendF(out, "%s\n", compounds.AnalyteName(t).c_str());
    out.append("Points ");
    int first = -1;
    bool more = false;
    for (int q = 0; slot.Allocated() && q < slot.CurveCount; ++q) {
      const auto in = slot.PointFlags(q);
      if (in[3] != fc || in[2] != t || Excluded(a, slot.RawCurve[At(q)])) continue;
      AppendF(out, "%s%d", more ? "\t" : "", q + 1);
      more = true;
      if (first < 0) first = q;
    }
    out.append("\n");
    if (first < 0) {
      out.append("\n\n\n");
      continue;
    }
    const int raw = slot.RawCurve[At(first)];
    const std::vector<int>& all = a.Store.Info().AffinityFlags;
    const int flags = raw >= 0 && At(raw) < all.size() ? all[At(raw)] : 0;
    WriteSite(out, a, fc, 1, first, flags);
    if ((flags & KdFitted) && (flags & SecondSite)) WriteSite(out, a, fc, 2, first, flags);
    out.append("\n");
  }
}

// The fourth word of an affinity line ("KD1 1.2e-7 Rmax1 45.000 (LF)"), with ParseNumber.
double FourthWord(std::string_view line) {
  std::string_view rest = line, word;
  for (int i = 0; i < 4; ++i)
    if (!ReadWordField(rest, word)) return 0;
  return ParseNumber(word, 0);
}

bool Contains(std::string_view line, char c) {
  return line.find(c) != std::string_view::npos;
}

// The flags and Rmax values of an analyte's curves on the flow cell.
void SetAnalyteFlags(MethodReadState& s, int fc, int analyte, int flags, double first,
                     double second) {
  if (!s.dataLoaded) return;
  CurveInfo& info = s.a.Store.Info();
  const size_t curves =
      std::min({static_cast<size_t>(std::max(s.a.Store.Raw().CurveCount, 0)), info.FlowCell.size(),
                info.Injection.size(), info.AffinityFlags.size(), info.LocalRmax1.size(),
                info.LocalRmax2.size()});
  for (size_t c = 0; c < curves; ++c) {
    if (info.FlowCell[c] != fc || AnalyteOfInjection(s.a, info.Injection[c]) != analyte) continue;
    info.AffinityFlags[c] = flags;
    info.LocalRmax1[c] = first;
    info.LocalRmax2[c] = second;
  }
}

bool StartsWith(std::string_view line, std::string_view word) {
  return line.substr(0, word.size()) == word;
}

}  // namespace

void WriteAffinityBlocks(std::string& out, const Analysis& a) {
  const AffinityPage& page = a.Page.Affinity;
  bool any = false;
  for (int fc = 1; fc <= 4; ++fc) {
    if (!page.Settings(fc).AffinityFitOn) continue;
    WriteBlock(out, a, fc);
    any = true;
  }
  bool percent = false;
  for (int fc = 1; fc <= 4; ++fc) percent = percent || page.Settings(fc).CalcBound;
  if (!any || !percent) return;
  out.append("Percent calc:\n");
  for (int fc = 1; fc <= 4; ++fc) {
    const AffinityCellSettings& cell = page.Settings(fc);
    if (cell.CalcBound)
      AppendF(out, "%d Drug: %s Protein: %s\n", fc, cell.DrugText.c_str(),
              cell.ProteinText.c_str());
  }
  out.append("\n\n");
}

void ReadAffinityFitKey(MethodReadState& s, std::string_view line, std::string_view v) {
  const int fc = line.size() > 3 ? line[3] - '0' : -1;
  const bool known = fc >= 1 && fc <= 4;
  if (!known) s.Problem(line, "no such flow cell");
  AffinityPage& page = s.a.Page.Affinity;
  AffinityCellSettings scratch;
  AffinityCellSettings& cell = known ? page.Settings(fc) : scratch;
  cell.AffinityFitOn = true;
  std::string_view rest = v, word, rmax;
  if (ReadWordField(rest, word) && ReadWordField(rest, rmax))
    cell.GlobalRmax = ParseNumber(rmax, 0);
  cell.GlobalRmaxFitted = Contains(v, 'F') || (Contains(v, 'R') && Contains(v, 'K'));
  if (Contains(v, 'N') && known) page.NormalizeAffinity = true;

  MethodText& text = s.text;
  std::string_view got;
  size_t back = text.Position();
  // The blank line after the heading.
  if (text.NextLine(got) && !got.empty()) text.Seek(back);
  bool anyLocal = false;
  for (int t = 1; t <= s.a.Page.Compound.AnalyteCount(); ++t) {
    back = text.Position();
    std::string_view name, points, site1;
    if (!text.NextLine(name) || !text.NextLine(points) || !StartsWith(points, "Points") ||
        !text.NextLine(site1)) {
      // Fewer analytes than the table has rows: the lines from here are setting lines.
      text.Seek(back);
      s.Problem(line, "the block ends before its analytes");
      break;
    }
    int flags = KdFitted;
    const double first = FourthWord(site1);
    if (Contains(site1, 'L')) flags |= Rmax1Local;
    if (Contains(site1, 'F')) flags |= Rmax1Fitted;
    double second = 0;
    std::string_view error, next;
    text.NextLine(error);
    back = text.Position();
    if (text.NextLine(next) && next.find("KD2") != std::string_view::npos) {
      second = FourthWord(next);
      flags |= SecondSite;
      if (Contains(next, 'L')) flags |= Rmax2Local;
      if (Contains(next, 'F')) flags |= Rmax2Fitted;
      text.NextLine(error);
      text.NextLine(next);
    } else if (!next.empty()) {
      text.Seek(back);  // not the blank line that ends the analyte: a line of its own
    }
    anyLocal = anyLocal || (flags & (Rmax1Local | Rmax2Local));
    if (known) SetAnalyteFlags(s, fc, t, flags, first, second);
  }
  cell.AllowLocal = anyLocal;
}

void ReadPercentCalcKey(MethodReadState& s, std::string_view /*line*/, std::string_view /*v*/) {
  std::string_view got;
  for (;;) {
    const size_t back = s.text.Position();
    if (!s.text.NextLine(got)) return;
    if (got.size() < 2) return;
    // "%d Drug: %s Protein: %s"; the texts are taken up to the other word, so that a text
    // with a blank in it reads back whole.
    std::string_view rest = got;
    int fc = 0;
    const size_t drug = got.find(" Drug: ");
    const size_t protein = got.find(" Protein: ");
    if (!ReadIntField(rest, fc) || drug == std::string_view::npos ||
        protein == std::string_view::npos || protein < drug) {
      s.text.Seek(back);
      s.Problem(got, "not a percent calc line");
      return;
    }
    if (fc < 1 || fc > 4) {
      s.Problem(got, "no such flow cell");
      continue;
    }
    AffinityCellSettings& cell = s.a.Page.Affinity.Settings(fc);
    cell.CalcBound = true;
    // An empty drug text leaves one blank between "Drug:" and "Protein:".
    const size_t drugStart = drug + 7;
    cell.DrugText =
        protein > drugStart ? std::string(got.substr(drugStart, protein - drugStart)) : "";
    cell.ProteinText = std::string(got.substr(protein + 10));
  }
}

}  // namespace delvorin
