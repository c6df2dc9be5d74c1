// The contents of the printed report's tables: the analyte and injection tables that the
// report draws itself, and the affinity, percent-bound and kinetics tables that go to the
// printed-table component. Only texts here; the drawing measures and places them.
#pragma once

#include <string>
#include <vector>

#include "core/plot/table_text.h"

namespace delvorin {

class Analysis;

// A table drawn cell by cell: its caption and its texts, row by row (row 0 the header).
struct DirectTable {
  std::string Caption;
  std::vector<std::vector<std::string>> Rows;
  int ColumnCount() const;
};

// "Analytes": columns 0 to 2 of the analyte table (number, name, molecular weight) for
// every row including the header, the name and weight without leading blanks.
DirectTable AnalyteReportTable(const Analysis& a);

// "Injections": every cell of the injection table; a hidden injection shows "------", and
// with two or more analytes a data cell shows "analyte - concentration text".
DirectTable InjectionReportTable(const Analysis& a);

// "Affinity results: " + the ligand name of flow cell fc, one row per analyte with its KD
// and Rmax texts, and KD2 and Rmax2 when some analyte has a second site.
TableText AffinityReportTable(const Analysis& a, int fc);

// "Percent Bound": a column per flow cell whose affinity fit and percent-bound calculation
// are on. Empty when there is no such flow cell.
TableText PercentBoundReportTable(const Analysis& a);

// "Kinetics results: " + the ligand name of flow cell fc, with the columns of its model and
// the rows of the kinetics table. Empty without a model or without the kinetics stage.
TableText KineticsReportTable(const Analysis& a, int fc);

// "Model comparison: " + the ligand name of flow cell fc, when its models were compared on
// the curves and settings it has now (model_comparison_texts.h); empty otherwise. Its verdict line:
// "" without a comparison.
TableText ModelComparisonReportTable(const Analysis& a, int fc);
std::string ModelComparisonReportVerdict(const Analysis& a, int fc);

}  // namespace delvorin
