// The Data page's controls: the boxes of the dilution series, the Rows counter and the
// injection table, beside the graph of the loaded curves. The controls mirror the page
// model (core/pages/data_page.h); what they do is the model's handlers.
#pragma once

#include <QWidget>
#include <functional>

#include "ui/control_binding.h"

class QLabel;
class QLineEdit;
class QSpinBox;

namespace delvorin {

class Analysis;
class SchemeTableMenu;
class TDelvorinGrid;

class DataPageView final : public QWidget {
  Q_OBJECT

 public:
  // graph: the Data graph, placed right of the table (the window owns it).
  DataPageView(Analysis& analysis, QWidget* graph, QWidget* parent = nullptr);

  // Shows the model again (while the analysis' UpdatingControls is set).
  void Refresh();
  TDelvorinGrid* SchemeGrid() const { return grid_; }
  SchemeTableMenu* TableMenu() const { return menu_; }
  QLineEdit* StockConcBox() const { return stock_; }
  QLineEdit* DilutionBox() const { return dilution_; }
  QSpinBox* RowCountBox() const { return rows_; }
  // The warning panel: the injection cells in error (core/cell_checks.h).
  QLabel* SchemeWarningLabel() const { return warning_; }
  // Above the graph while a method was read without its curves: why the graph is empty.
  QLabel* MethodNote() const { return methodNote_; }

  // A table command or a Rows change ran the pipeline or changed the layout.
  std::function<void()> onChanged;

 private:
  void Changed();
  void RefreshWarning();

  Analysis& analysis_;
  ControlBinding controls_;
  QLineEdit* stock_ = nullptr;
  QLineEdit* dilution_ = nullptr;
  QSpinBox* rows_ = nullptr;
  TDelvorinGrid* grid_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* warning_ = nullptr;
  QLabel* methodNote_ = nullptr;
  SchemeTableMenu* menu_ = nullptr;
};

}  // namespace delvorin
