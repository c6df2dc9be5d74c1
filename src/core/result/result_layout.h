// Where the Result graphs sit on the page: a grid whose cells come closest to twice as wide
// as high.
#pragma once

#include <vector>

namespace delvorin {

struct GraphCellRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// LayoutResultGraphs' arithmetic: the rectangles of n graphs on a panel of client size
// width x height, graph j at column j mod columns, row j div columns. Empty for n < 1.
std::vector<GraphCellRect> LayoutResultGrid(int n, int width, int height);
// The number of columns the grid uses for n graphs on that panel.
int ResultGridColumns(int n, int width, int height);

}  // namespace delvorin
