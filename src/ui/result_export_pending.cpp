// Until the window's data export lands: the save-data button does nothing yet.
#include "ui/result_export.h"

namespace delvorin {

void SaveDataButtonClick(QWidget*, Analysis&, const std::vector<PlotGraph*>&) {}

}  // namespace delvorin
