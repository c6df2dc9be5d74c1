// The Print tool button: the print options dialog, then the report on the chosen printer
// (or a PDF file the user names).
#pragma once

#include <functional>
#include <vector>

class QWidget;

namespace delvorin {

class Analysis;
class PlotGraph;
class TPrintPropDialog;

// Nothing is printed when the dialog or the file dialog is cancelled. pageGraphs gives the
// Result page's own graphs in step with the page (so that what the user set on them is
// printed); without it the report binds graphs of its own.
void PrintReport(QWidget* parent, Analysis& a, TPrintPropDialog& dialog,
                 const std::function<std::vector<PlotGraph*>()>& pageGraphs = {});

}  // namespace delvorin
