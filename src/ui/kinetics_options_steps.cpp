// The kinetics options dialog's Steps tab and the Bulk RI tab's jump choice. The widgets
// mirror the dialog's model (kinetics_steps_tab.h); each button runs its handler there.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/analysis.h"
#include "core/kinetics/kinetics_options.h"
#include "core/kinetics/kinetics_steps_tab.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/kinetics_options_dialog.h"

namespace delvorin {

namespace {

// A named radio button for a pair whose checked states the refreshers set from the model.
QRadioButton* ChoiceButton(const char* name, const QString& caption) {
  auto* button = new QRadioButton(caption);
  button->setObjectName(name);
  // The model checks one and unchecks the other.
  button->setAutoExclusive(false);
  return button;
}

}  // namespace

// Runs after a model handler: the widgets follow it, and the change becomes one undo step.
void TKinOptionsDlg::StepsChanged() {
  Refresh();
  NoteChange();
}

// The Bulk RI grid passed in is placed below the two jump choices.
QWidget* TKinOptionsDlg::BulkPage(TDelvorinGrid* grid) {
  KineticsOptionsDialog& m = analysis_.Page.KineticsOptions;
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(4, 2, 4, 2);
  QRadioButton* perCurve = ChoiceButton("JumpPerCurveButton", "One jump per curve");
  QRadioButton* perStep = ChoiceButton("JumpPerStepButton", "One jump per step");
  perStep->setToolTip("A single-cycle curve gets a bulk jump of its own for each step");
  row->addWidget(perCurve);
  row->addWidget(perStep);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addWidget(grid, 1);
  // Each choice runs its model handler only when clicked by the user, not during a Refresh.
  connect(perCurve, &QRadioButton::clicked, this, [this] {
    if (refreshing_) return;
    JumpPerCurveButtonClick(analysis_);
    StepsChanged();
  });
  connect(perStep, &QRadioButton::clicked, this, [this] {
    if (refreshing_) return;
    JumpPerStepButtonClick(analysis_);
    StepsChanged();
  });
  // Each button reads its own model flag, so the model alone decides which one is shown as
  // checked.
  refreshers_.push_back([perCurve, perStep, &m] {
    perCurve->setChecked(m.JumpPerCurveButton.Checked);
    perStep->setChecked(m.JumpPerStepButton.Checked);
  });
  return page;
}

// stepGrid_ is created here, so Refresh relies on this page having been built in the constructor.
QWidget* TKinOptionsDlg::StepsPage() {
  KineticsOptionsDialog& m = analysis_.Page.KineticsOptions;
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(4, 2, 4, 2);
  QRadioButton* all = ChoiceButton("StepsAllButton", "All");
  all->setToolTip("One set of steps for every curve of the flow cell");
  QRadioButton* separate = ChoiceButton("StepsSeparateButton", "Separate");
  separate->setToolTip("Steps of its own for the curve chosen beside");
  auto* curves = new QComboBox;
  curves->setObjectName("StepsCurveList");
  curves->setMinimumContentsLength(12);
  auto* detect = new QPushButton("Detect");
  detect->setObjectName("DetectStepsButton");
  detect->setToolTip(
      "Find the steps in the data: the bulk steps of the reference flow cell, or of the "
      "curves themselves without a reference");
  row->addWidget(all);
  row->addWidget(separate);
  row->addWidget(curves, 1);
  row->addSpacing(8);
  row->addWidget(detect);
  layout->addLayout(row);

  stepGrid_ = new TDelvorinGrid;
  stepGrid_->setObjectName("StepGrid");
  stepGrid_->SetDefaultRowHeight(21);
  stepGrid_->SetTable(&m.StepGrid);
  stepGrid_->SetColWidth(0, 32);
  // Column 0 is 32 wide and columns 1 to 3 are 90 each.
  for (int col = 1; col <= 3; ++col) stepGrid_->SetColWidth(col, 90);
  layout->addWidget(stepGrid_, 1);
  auto* warning = new QLabel;
  warning->setObjectName("StepsWarningLabel");
  warning->setStyleSheet("color: #b00000;");
  layout->addWidget(warning);

  // The shared wrapper for the three buttons: it skips during Refresh, runs the given model
  // handler, and then lets the widgets follow.
  auto run = [this](void (*handler)(Analysis&)) {
    if (refreshing_) return;
    handler(analysis_);
    StepsChanged();
  };
  connect(all, &QRadioButton::clicked, this, [run] { run(StepsAllButtonClick); });
  connect(separate, &QRadioButton::clicked, this, [run] { run(StepsSeparateButtonClick); });
  connect(detect, &QPushButton::clicked, this, [run] { run(DetectStepsButtonClick); });
  // clear, addItem and setCurrentIndex in the refresher also raise this signal, and refreshing_
  // skips those calls. index is -1 when the list has just been emptied.
  connect(curves, &QComboBox::currentIndexChanged, this, [this, &m](int index) {
    if (refreshing_ || index < 0) return;
    m.StepsCurveList.ItemIndex = index;
    StepsCurveListClick(analysis_);
    StepsChanged();
  });
  // The curve list is refilled on every Refresh, and its index is set only after the items are in.
  // It is disabled when the model disables it or when it has no items.
  refreshers_.push_back([all, separate, curves, warning, &m] {
    all->setChecked(m.StepsAllButton.Checked);
    separate->setChecked(m.StepsSeparateButton.Checked);
    curves->clear();
    for (const std::string& item : m.StepsCurveList.Items)
      curves->addItem(QString::fromStdString(item));
    curves->setCurrentIndex(m.StepsCurveList.ItemIndex);
    curves->setEnabled(m.StepsCurveList.Enabled && !m.StepsCurveList.Items.empty());
    warning->setText(QString::fromStdString(m.StepsWarningLabel.Text));
    warning->setVisible(m.StepsWarningLabel.Visible);
  });
  return page;
}

}  // namespace delvorin
