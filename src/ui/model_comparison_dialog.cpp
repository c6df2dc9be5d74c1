/*
 * Builds the comparison dialog for one flow cell and fills its table from the comparison the
 * analysis keeps for that cell. The constructor lays out the table, the verdict and error labels
 * and the Adopt and Close buttons, then calls Refresh. Refresh rebuilds every row from
 * FindComparison and the text helpers, so it can be called again whenever the kept comparison
 * changes. Adopting goes through SetControl with "CompareModelsGroup" and "fc:row", and the dialog
 * closes only when that returns no error.
 */
#include "ui/model_comparison_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/analysis.h"
#include "core/control_registry.h"
#include "core/kinetics/model_adoption.h"
#include "core/kinetics/model_comparison_texts.h"

namespace delvorin {

TModelComparisonDialog::TModelComparisonDialog(Analysis& analysis, int fc, QWidget* parent)
    : QDialog(parent), analysis_(analysis), fc_(fc) {
  setObjectName("ModelComparisonDialog");
  setWindowTitle(QString("Compare models: flow cell %1").arg(fc));
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget;
  table_->setObjectName("CompareModelsTable");
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  layout->addWidget(table_, 1);
  verdict_ = new QLabel;
  verdict_->setObjectName("CompareVerdictLabel");
  verdict_->setWordWrap(true);
  layout->addWidget(verdict_);
  error_ = new QLabel;
  error_->setObjectName("CompareErrorLabel");
  error_->setWordWrap(true);
  error_->setStyleSheet("QLabel { color: #C00000; }");
  layout->addWidget(error_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(
      new QLabel("≈: the simpler model lies on the boundary of the larger one, "
                 "the p-value is approximate"));
  buttons->addStretch(1);
  adopt_ = new QPushButton("Adopt");
  adopt_->setObjectName("AdoptModelButton");
  adopt_->setToolTip("The flow cell takes the chosen model with its fitted values");
  auto* close = new QPushButton("Close");
  close->setObjectName("CloseButton");
  buttons->addWidget(adopt_);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Adopt numbers rows from 1 while the table counts from 0, hence the shift; with no current row
  // (-1) nothing happens.
  connect(adopt_, &QPushButton::clicked, this, [this] {
    const int row = table_->currentRow();
    if (row >= 0) Adopt(row + 1);
  });
  // A double click adopts the clicked row at once, with the same shift to a 1-based row.
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { Adopt(row + 1); });
  Refresh();
}

void TModelComparisonDialog::Refresh() {
  const FlowCellComparison* c = FindComparison(analysis_, fc_);
  const std::vector<std::string> titles = ComparisonColumnTitles();
  table_->clear();
  table_->setColumnCount(static_cast<int>(titles.size()));
  QStringList header;
  for (const std::string& t : titles) header << QString::fromStdString(t);
  table_->setHorizontalHeaderLabels(header);
  // With no kept comparison the table keeps its headers but has no rows, and Adopt is disabled
  // below.
  const int rows = c ? static_cast<int>(c->Models.size()) : 0;
  table_->setRowCount(rows);
  // held is 1-based like Adopt's argument, so row + 1 is compared with it: held 2 bolds table row
  // 1.
  const int held = HeldComparisonRow(analysis_, fc_);
  for (int row = 0; row < rows; ++row) {
    const std::vector<std::string> cells = ComparisonRowCells(*c, row);
    for (size_t col = 0; col < cells.size(); ++col) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cells[col]));
      if (col > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The model the flow cell holds now, and the verdict's choice, stand out.
      QFont font = item->font();
      font.setBold(row + 1 == held);
      item->setFont(font);
      // Verdict.Chosen is compared with the 0-based row as it stands, unlike held.
      if (row == c->Result.Verdict.Chosen) item->setBackground(QColor(0xE0, 0xF0, 0xE0));
      table_->setItem(row, static_cast<int>(col), item);
    }
  }
  table_->resizeColumnsToContents();
  verdict_->setText(c ? QString::fromStdString(ComparisonVerdict(*c)) : QString());
  adopt_->setEnabled(rows > 0);
  // The minimum width is the sum of the content-fitted columns plus both frame edges and 4 px, so
  // all columns fit side by side.
  int width = 0;
  for (int col = 0; col < table_->columnCount(); ++col) width += table_->columnWidth(col);
  table_->setMinimumWidth(width + 2 * table_->frameWidth() + 4);
}

bool TModelComparisonDialog::Adopt(int row) {
  const std::string error =
      SetControl(analysis_, "CompareModelsGroup", std::to_string(fc_) + ":" + std::to_string(row));
  error_->setText(QString::fromStdString(error));
  if (!error.empty()) return false;
  accept();
  return true;
}

}  // namespace delvorin
