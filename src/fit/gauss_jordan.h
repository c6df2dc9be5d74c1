// Gauss-Jordan elimination with full pivoting (W. H. Press, S. A. Teukolsky,
// W. T. Vetterling, B. P. Flannery, Numerical Recipes, section 2.1, routine gaussj).
#pragma once

#include <vector>

namespace delvorin {

// Bookkeeping arrays, kept between calls so that repeated solves allocate nothing.
struct GaussJordanWorkspace {
  std::vector<int> PivotCount;
  std::vector<int> PivotRow;
  std::vector<int> PivotColumn;
};

// Solves a x = b for the n x n matrix a (row-major) and one right-hand side b: a is
// replaced by its inverse and b by the solution. Each reduction takes as pivot the element
// of largest magnitude among the rows and columns not yet used (the later of equal ones).
// Returns 0, 3 when a pivot is zero (singular matrix), or 4 when no usable pivot is left
// (a column would be chosen twice, as happens with NaN elements).
int GaussJordanSolve(double* a, int n, double* b, GaussJordanWorkspace& work);

}  // namespace delvorin
