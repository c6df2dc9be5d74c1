#include "io/binding_export.h"

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/result/result_graph_spec.h"
#include "core/stages/affinity.h"
#include "core/units.h"
#include "fit/number_text.h"
#include "io/graph_export_data.h"

namespace delvorin {

namespace {

std::string ConcText(double concentration) {
  return FormatWithPattern(concentration, "0.000e-0");
}

std::string ResponseText(double response) {
  return FormatWithPattern(response, "0.00");
}

// The titles separated by tabs, each concentration and response with its unit ("Conc (M)",
// "Response (RU)"; a long table's reader finds its columns by the first word of a title).
std::string BindingColumnTitles(const Analysis& a, std::initializer_list<std::string_view> titles) {
  std::string out;
  for (const std::string_view title : titles) {
    if (!out.empty()) out += '\t';
    if (title == "Conc")
      out += WithUnit(title, FileUnit("M", a.ConcentrationUnit));
    else if (title == "Response")
      out += WithUnit(title, kResponseUnit);
    else
      out += title;
  }
  return out;
}

// Calls block(flowCell, analyte, records) for every flow cell 1 to 4 and analyte of the
// compound table that has drawn records, flow cell by flow cell.
void ForEachBlock(const Analysis& a, const std::vector<BoundRecord>& records,
                  const std::function<void(int, int, const std::vector<BoundRecord>&)>& block) {
  const int analytes = a.Page.Compound.AnalyteCount();
  for (int fc = 1; fc <= kFlowCellCount; ++fc) {
    for (int analyte = 1; analyte <= analytes; ++analyte) {
      const std::vector<BoundRecord> own = RecordsOf(records, analyte, fc);
      if (!own.empty()) block(fc, analyte, own);
    }
  }
}

// The fitted constants under a block, as the Affinity page shows them.
void AppendFitLines(std::string& out, const Analysis& a, int fc, int analyte) {
  if (!a.Page.Affinity.Settings(fc).AffinityFitOn) return;
  const AffinityTexts texts = AnalyteAffinityTexts(a, fc, analyte);
  // A fit that did not converge says so beside the values where it stopped.
  const std::string status = texts.Converged ? "" : "\tStatus\t" + texts.Status;
  out += "KD\t" + texts.Kd[0] + "\tRmax\t" + texts.Rmax[0] + status + "\n";
  if (!texts.KdCi[0].empty() || !texts.RmaxCi[0].empty())
    out += "KD 95% CI\t" + texts.KdCi[0] + "\tRmax 95% CI\t" + texts.RmaxCi[0] + "\n";
  // Without a second site its texts are empty; with one that was not fitted they are "---".
  if (!texts.TwoSites || texts.Kd[1].find("---") != std::string::npos) return;
  out += "KD2\t" + texts.Kd[1] + "\tRmax2\t" + texts.Rmax[1] + status + "\n";
  if (!texts.KdCi[1].empty() || !texts.RmaxCi[1].empty())
    out += "KD2 95% CI\t" + texts.KdCi[1] + "\tRmax2 95% CI\t" + texts.RmaxCi[1] + "\n";
}

}  // namespace

std::string BindingGraphText(const Analysis& a, const ResultGraphSpec& graph) {
  std::string out;
  ForEachBlock(a, DrawnRecords(a, graph),
               [&](int fc, int analyte, const std::vector<BoundRecord>& records) {
                 bool anyExcluded = false;
                 for (const BoundRecord& r : records) anyExcluded = anyExcluded || r.Excluded;
                 out += a.Page.Compound.AnalyteName(analyte) + "\n";
                 out += BindingColumnTitles(a, {"Conc", "Response"});
                 out += anyExcluded ? "\tExcluded\n" : "\n";
                 for (const BoundRecord& r : records) {
                   out += ConcText(r.Concentration) + "\t" + ResponseText(r.Response);
                   if (anyExcluded) out += r.Excluded ? "\tX" : "\t ";
                   out += "\n";
                 }
                 AppendFitLines(out, a, fc, analyte);
                 out += "\n";
               });
  return out;
}

std::string TrendGraphFileText(const Analysis& a, const ResultGraphSpec& graph) {
  std::string out = BindingColumnTitles(a, {"Inj", "Fc", "Analyte", "Conc", "Response"}) + "\n";
  ForEachBlock(
      a, DrawnRecords(a, graph), [&](int fc, int analyte, const std::vector<BoundRecord>& records) {
        const std::string& name = a.Page.Compound.AnalyteName(analyte);
        std::vector<bool> written(records.size(), false);
        for (size_t lead = 0; lead < records.size(); ++lead) {
          if (written[lead]) continue;
          // The lead record and every later one of exactly its concentration.
          for (size_t i = lead; i < records.size(); ++i) {
            if (written[i] || records[i].Concentration != records[lead].Concentration) continue;
            written[i] = true;
            const BoundRecord& r = records[i];
            out += std::to_string(r.Injection) + "\t" + std::to_string(fc) + "\t" + name + "\t" +
                   ConcText(r.Concentration) + "\t" + ResponseText(r.Response) + "\n";
          }
        }
      });
  out += "\n";
  return out;
}

std::string TrendGraphCopyText(const Analysis& a, const ResultGraphSpec& graph) {
  std::string out;
  ForEachBlock(a, DrawnRecords(a, graph),
               [&](int, int analyte, const std::vector<BoundRecord>& records) {
                 out += a.Page.Compound.AnalyteName(analyte) + "\n";
                 out += BindingColumnTitles(a, {"Inj", "Conc", "Response"}) + "\n";
                 for (const BoundRecord& r : records)
                   out += std::to_string(r.Injection) + "\t" + ConcText(r.Concentration) + "\t" +
                          ResponseText(r.Response) + "\n";
                 out += "\n";
               });
  return out;
}

}  // namespace delvorin
