// Which curves a numbered XML series gives, decided from what the counting pass learns of
// each file before anything is allocated: a file that does not parse, or a curve whose
// steps cannot be read whole, is left out (and named in the load's notes) instead of
// becoming an empty, short or shifted curve. Internal to src/io.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "io/xml_kinetics_document.h"

namespace delvorin::xmlseries {

enum class Layout { None, DataPoints, AssayArrays };

// What the counting pass learns of one file of the series.
struct FileSurvey {
  std::string name;  // the file's name, for the notes
  bool parsed = false;
  int64_t dataPoints = 0;
  // Per association curve of the assay-array layout, in document order.
  std::vector<int64_t> assayPoints;
  std::vector<std::optional<xmlkinetics::StepDamage>> damage;
};

FileSurvey SurveyFile(const xmlkinetics::KineticsDocument& doc, std::string name);

// One curve of the series: association step `association` (from 0; 0 for the data-point
// layout) of file `file` (from 1), loaded as injection `injection`.
struct PlannedCurve {
  int file = 0;
  int association = 0;
  int injection = 0;
};

struct SeriesPlan {
  Layout layout = Layout::None;
  std::vector<PlannedCurve> curves;  // in the order of the store's curves
  int64_t capacity = 0;              // the longest planned curve
  std::vector<std::string> leftOut;  // what was left out, one line each
};

// The curves of the series whose files are surveyed in files (file k at index k - 1). The
// data-point layout gives one curve per file, injection k for file k; the assay-array
// layout one per association step j (from 0) of each file k of n, injection j * n + k,
// ordered by step and then by file. Layout None when no curve holds two points.
SeriesPlan PlanSeries(const std::vector<FileSurvey>& files);

}  // namespace delvorin::xmlseries
