/*
 * Lays out n Result graphs as equal cells of a grid, filled row by row: ResultGridColumns tries
 * each column count and keeps the one whose cells come nearest a 2:1 width-to-height ratio.
 */
#include "core/result/result_layout.h"

#include <cmath>

namespace delvorin {

int ResultGridColumns(int n, int width, int height) {
  if (n < 1) return 0;
  int best = 1;
  float bestDistance = 0.0f;
  bool any = false;
  for (int columns = 1; columns <= n; ++columns) {
    // For n = 3 on 600 x 100, one column gives cells of 600 x 33 (distance 16.2), two give 300 x
    // 50 (4) and three give 200 x 100 (0), so three columns win.
    const int rows = (n + columns - 1) / columns;
    const int w = width / columns;
    const int h = height / rows;
    if (h <= 0) continue;
    // Cells twice as wide as high suit sensorgrams best; the first count wins a tie.
    const float distance = std::fabs(static_cast<float>(w) / static_cast<float>(h) - 2.0f);
    if (!any || distance < bestDistance) {
      best = columns;
      bestDistance = distance;
      any = true;
    }
  }
  return best;
}

std::vector<GraphCellRect> LayoutResultGrid(int n, int width, int height) {
  std::vector<GraphCellRect> cells;
  if (n < 1) return cells;
  const int columns = ResultGridColumns(n, width, height);
  const int rows = (n + columns - 1) / columns;
  const int w = width / columns;
  const int h = height / rows;
  for (int j = 0; j < n; ++j)
    cells.push_back(GraphCellRect{(j % columns) * w, (j / columns) * h, w, h});
  return cells;
}

}  // namespace delvorin
