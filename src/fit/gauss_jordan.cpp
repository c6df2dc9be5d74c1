#include "fit/gauss_jordan.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "fit/fit_status.h"

namespace delvorin {
namespace {

// The pivot of one reduction: the largest |a[j][k]| over unused rows j and columns k.
bool FindPivot(const double* a, size_t n, const std::vector<int>& used, size_t& row,
               size_t& column) {
  double big = 0;
  bool found = false;
  for (size_t j = 0; j < n; ++j) {
    if (used[j] != 0) continue;
    for (size_t k = 0; k < n; ++k) {
      if (used[k] != 0) continue;
      const double size = std::fabs(a[j * n + k]);
      if (size >= big) {
        big = size;
        row = j;
        column = k;
        found = true;
      }
    }
  }
  return found;
}

// Divides the pivot row by the pivot and removes the pivot column from every other row.
void Reduce(double* a, size_t n, double* b, size_t column) {
  double* pivotRow = a + column * n;
  const double inverse = 1 / pivotRow[column];
  pivotRow[column] = 1;
  for (size_t l = 0; l < n; ++l) pivotRow[l] *= inverse;
  b[column] *= inverse;
  for (size_t row = 0; row < n; ++row) {
    if (row == column) continue;
    double* target = a + row * n;
    const double factor = target[column];
    if (factor == 0) continue;
    target[column] = 0;
    for (size_t l = 0; l < n; ++l) target[l] -= pivotRow[l] * factor;
    b[row] -= b[column] * factor;
  }
}

}  // namespace

int GaussJordanSolve(double* a, int n, double* b, GaussJordanWorkspace& work) {
  if (n <= 0) return FitOk;
  const auto size = static_cast<size_t>(n);
  work.PivotCount.assign(size, 0);
  work.PivotRow.resize(size);
  work.PivotColumn.resize(size);
  for (size_t i = 0; i < size; ++i) {
    size_t row = 0, column = 0;
    if (!FindPivot(a, size, work.PivotCount, row, column)) return FitGaussFailed;
    work.PivotCount[column] = 1;
    // The pivot goes onto the diagonal by a row interchange; columns are put back at the end.
    if (row != column) {
      for (size_t l = 0; l < size; ++l) std::swap(a[row * size + l], a[column * size + l]);
      std::swap(b[row], b[column]);
    }
    work.PivotRow[i] = static_cast<int>(row);
    work.PivotColumn[i] = static_cast<int>(column);
    if (a[column * size + column] == 0) return FitNoEffect;
    Reduce(a, size, b, column);
  }
  for (size_t i = size; i-- > 0;) {
    const auto r = static_cast<size_t>(work.PivotRow[i]);
    const auto c = static_cast<size_t>(work.PivotColumn[i]);
    if (r == c) continue;
    for (size_t k = 0; k < size; ++k) std::swap(a[k * size + r], a[k * size + c]);
  }
  return FitOk;
}

}  // namespace delvorin
