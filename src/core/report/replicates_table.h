// "Replicates": the printed report's table of the replicate statistics (core/results/
// replicates.h), one row per analyte and model: n, and for KD, ka and kd the geometric mean,
// the sd of log10 and the range. A group of one result says "n = 1" where the sd would stand.
#pragma once

#include <vector>

#include "core/plot/table_text.h"
#include "core/results/replicates.h"

namespace delvorin {

// Empty when there are no groups.
TableText ReplicatesReportTable(const std::vector<ReplicateSummary>& summaries);

}  // namespace delvorin
