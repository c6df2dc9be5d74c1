/*
 * Turns what a counting pass learns of each file of a numbered XML series into the plan of curves
 * to load, before anything is allocated. SurveyFile is called once per document and the results
 * are handed to PlanSeries in file order. PlanSeries picks the layout, then fills the plan's
 * curves with their injection numbers, the longest curve's length and one note per file or curve
 * left out.
 */
#include "io/xml_series_plan.h"

#include <algorithm>

namespace delvorin::xmlseries {

namespace {

using xmlkinetics::StepDamage;

std::string FileLeftOut(const FileSurvey& file, const char* why) {
  return file.name + ": " + why + "; the file was left out";
}

// Steps are shown from 1: damage at step 0 of type "Association" reads "step 1 (Association)".
std::string CurveLeftOut(const FileSurvey& file, const StepDamage& damage, int injection) {
  std::string step = "step " + std::to_string(damage.step + 1);
  if (!damage.type.empty()) step += " (" + damage.type + ")";
  return file.name + ", " + step + ": " + damage.why + "; the curve of injection " +
         std::to_string(injection) + " was left out";
}

void PlanDataPoints(const std::vector<FileSurvey>& files, SeriesPlan& plan) {
  for (size_t i = 0; i < files.size(); ++i) {
    const FileSurvey& file = files[i];
    if (!file.parsed) {
      plan.leftOut.push_back(FileLeftOut(file, "not a whole XML kinetics document"));
    } else if (file.dataPoints == 0) {
      plan.leftOut.push_back(FileLeftOut(file, "it holds no data points"));
    } else {
      // The injection stays the file's own number even when earlier files were left out, so a
      // skipped file leaves its injection unused.
      const int k = static_cast<int>(i) + 1;
      plan.curves.push_back({k, 0, k});
      plan.capacity = std::max(plan.capacity, file.dataPoints);
    }
  }
}

void PlanAssayArrays(const std::vector<FileSurvey>& files, SeriesPlan& plan) {
  size_t steps = 0;
  for (const FileSurvey& file : files) {
    if (!file.parsed)
      plan.leftOut.push_back(FileLeftOut(file, "not a whole XML kinetics document"));
    // The step count is the largest over all files, so a file with fewer association steps simply
    // gives no curve for the later steps.
    steps = std::max(steps, file.assayPoints.size());
  }
  const auto n = static_cast<int>(files.size());
  for (size_t j = 0; j < steps; ++j) {
    for (int k = 1; k <= n; ++k) {
      const FileSurvey& file = files[static_cast<size_t>(k - 1)];
      if (!file.parsed || j >= file.assayPoints.size()) continue;
      // Step-major numbering: with n = 3 files, step j = 1 of file k = 2 is injection 1 * 3 + 2 =
      // 5, so one step of every file fills a consecutive block of injections.
      const int injection = static_cast<int>(j) * n + k;
      // damage is filled in step with assayPoints by SurveyFile, so index j is valid here.
      if (file.damage[j]) {
        plan.leftOut.push_back(CurveLeftOut(file, *file.damage[j], injection));
        continue;
      }
      // A damaged step gets a note naming its injection instead of a curve, and its injection
      // number stays unused.
      plan.curves.push_back({k, static_cast<int>(j), injection});
      plan.capacity = std::max(plan.capacity, file.assayPoints[j]);
    }
  }
}

}  // namespace

FileSurvey SurveyFile(const xmlkinetics::KineticsDocument& doc, std::string name) {
  FileSurvey file;
  file.name = std::move(name);
  file.parsed = doc.Parsed();
  file.dataPoints = xmlkinetics::CountDataPoints(doc);
  // Each association curve yields one point count and one damage entry, keeping the two vectors
  // the same length and in document order.
  for (const auto& curve : xmlkinetics::AssayCurves(doc)) {
    file.assayPoints.push_back(xmlkinetics::CountAssayPoints(doc, curve));
    file.damage.push_back(xmlkinetics::AssayCurveDamage(doc, curve));
  }
  return file;
}

SeriesPlan PlanSeries(const std::vector<FileSurvey>& files) {
  int64_t dataPoints = 0;
  bool associations = false;
  for (const FileSurvey& file : files) {
    dataPoints = std::max(dataPoints, file.dataPoints);
    associations = associations || !file.assayPoints.empty();
  }
  SeriesPlan plan;
  // The data-point layout takes precedence over association curves whenever any file has at least
  // two data points.
  if (dataPoints >= 2) {
    plan.layout = Layout::DataPoints;
    PlanDataPoints(files, plan);
  } else if (associations) {
    plan.layout = Layout::AssayArrays;
    PlanAssayArrays(files, plan);
  }
  // A plan whose longest curve has under two points loads nothing, even though its curves and
  // notes stay filled.
  if (plan.capacity < 2) plan.layout = Layout::None;
  return plan;
}

}  // namespace delvorin::xmlseries
