// Binding graphs to the Result page's descriptions (ResultPage::Graphs): each graph shows
// StageResult through its own curve flags, with its kind's switches, title, type record and
// the stored records of its cell, and its inset table filled. The window's page binds its
// widgets with these; the batch command and the printed report bind plain graphs.
#pragma once

#include <memory>
#include <vector>

#include "core/plot/table_text.h"
#include "ui/plot/plot_graph.h"

namespace delvorin {

class Analysis;

// Binds graph to Result graph g of the analysis (switches, title, property records, curve
// names and legend, models, inset table). models may be null (no model curves drawn).
void BindResultGraph(PlotGraph& graph, const Analysis& a, int g, const ModelSource* models);

// Refills graph's inset table for Result graph g from the graph's own inset flags.
void FillResultInset(PlotGraph& graph, const Analysis& a, int g);

// Copies the texts and lines of a table into a printed table.
void AssignPrintGrid(TPrintGrid& grid, const TableText& table);

// Plain graphs for every Result graph of the analysis, bound as the page binds its widgets
// (for drawing without a window). The model source must outlive the graphs.
std::vector<std::unique_ptr<PlotGraph>> MakeResultGraphs(const Analysis& a,
                                                         const ModelSource* models);
// Plain pointers to a list of owned graphs, as the report takes them.
std::vector<PlotGraph*> GraphPointers(const std::vector<std::unique_ptr<PlotGraph>>& graphs);

}  // namespace delvorin
