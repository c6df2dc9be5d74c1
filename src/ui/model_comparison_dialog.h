// "Compare models": the table of a flow cell's model comparison (one row per model with its
// free parameters, chi-square, residual sd, residual sd / noise, AICc, ΔAICc, BIC and the
// F tests of the nested pairs) and the verdict line below it. Choosing a row (a double click,
// or Adopt) gives the flow cell that model with its fitted values, as one undo step.
//
// A dialog rather than a panel of the Kinetics page: the table is ten columns wide, wider
// than the page's left side, and it belongs to one moment (the curves it was run on).
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace delvorin {

class Analysis;
struct FlowCellComparison;

class TModelComparisonDialog final : public QDialog {
  Q_OBJECT

 public:
  // The dialog of flow cell fc's kept comparison.
  TModelComparisonDialog(Analysis& analysis, int fc, QWidget* parent);

  // The widgets from the kept comparison.
  void Refresh();
  // Flow cell fc takes row `row` (from 1) of the table; the dialog closes when it did.
  bool Adopt(int row);

  QTableWidget* CompareModelsTable() const { return table_; }
  QLabel* VerdictLabel() const { return verdict_; }
  QPushButton* AdoptButton() const { return adopt_; }

 private:
  Analysis& analysis_;
  int fc_;
  QTableWidget* table_ = nullptr;
  QLabel* verdict_ = nullptr;
  QLabel* error_ = nullptr;
  QPushButton* adopt_ = nullptr;
};

}  // namespace delvorin
