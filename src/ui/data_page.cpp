#include "ui/data_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/analysis.h"
#include "core/scheme.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/scheme_table_menu.h"

namespace delvorin {

namespace {

QLineEdit* NumberBox(const char* name, const char* hint) {
  auto* box = new QLineEdit;
  box->setObjectName(name);
  box->setToolTip(hint);
  box->setMaximumWidth(110);
  return box;
}

}  // namespace

DataPageView::DataPageView(Analysis& analysis, QWidget* graph, QWidget* parent)
    : QWidget(parent), analysis_(analysis) {
  setObjectName("DataPageView");
  stock_ = NumberBox("StockConcBox", "Concentration of dilution position 1 (e.g. 10u)");
  dilution_ = NumberBox("DilutionBox", "Factor between successive dilution positions");
  rows_ = new QSpinBox;
  rows_->setObjectName("RowCountBox");
  rows_->setRange(1, 20);
  rows_->setToolTip("Injections per column of the table");
  rows_->setMaximumWidth(70);

  auto* boxes = new QFormLayout;
  boxes->setContentsMargins(0, 0, 0, 0);
  boxes->addRow("Stock conc", stock_);
  boxes->addRow("Dilution factor", dilution_);
  boxes->addRow("Rows", rows_);

  title_ = new QLabel("Injections");
  title_->setObjectName("SchemeTitle");
  grid_ = new TDelvorinGrid;
  grid_->setObjectName("SchemeGrid");
  grid_->SetTable(&analysis_.Page.Data.SchemeGrid);
  grid_->SetAutoWidth(true);
  menu_ = new SchemeTableMenu(analysis_, this);
  menu_->onChanged = [this] { Changed(); };
  grid_->SetPopupMenu(menu_);
  grid_->OnControlKey = [this](TDelvorinGrid& grid, int& key, Qt::KeyboardModifiers shift) {
    ControlKey(grid, key, shift);
  };

  auto* left = new QWidget;
  left->setObjectName("SchemePanel");
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 4, 0);
  leftLayout->addLayout(boxes);
  leftLayout->addSpacing(6);
  leftLayout->addWidget(title_);
  leftLayout->addWidget(grid_, 1);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->addWidget(left);
  splitter->addWidget(graph);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 700});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(splitter);

  connect(stock_, &QLineEdit::textEdited, this, [this](const QString& text) {
    analysis_.Page.Data.StockConcBox.Text = text.toStdString();
    StockConcBoxChange(analysis_);
  });
  connect(dilution_, &QLineEdit::textEdited, this, [this](const QString& text) {
    analysis_.Page.Data.DilutionBox.Text = text.toStdString();
    DilutionBoxChange(analysis_);
  });
  connect(rows_, &QSpinBox::valueChanged, this, &DataPageView::RowCountChanged);
  Refresh();
}

void DataPageView::Refresh() {
  const DataPage& page = analysis_.Page.Data;
  const bool updating = analysis_.UpdatingControls;
  analysis_.UpdatingControls = true;
  if (stock_->text().toStdString() != page.StockConcBox.Text)
    stock_->setText(QString::fromStdString(page.StockConcBox.Text));
  if (dilution_->text().toStdString() != page.DilutionBox.Text)
    dilution_->setText(QString::fromStdString(page.DilutionBox.Text));
  rows_->setValue(page.RowUpDown.Position);
  grid_->setVisible(page.SchemeVisible);
  title_->setVisible(page.SchemeVisible);
  grid_->viewport()->update();
  analysis_.UpdatingControls = updating;
}

void DataPageView::RowCountChanged(int rows) {
  if (analysis_.UpdatingControls) return;
  analysis_.Page.Data.RowUpDown.Position = rows;
  RowUpDownClick(analysis_);
  Changed();
}

void DataPageView::ControlKey(TDelvorinGrid& grid, int& key, Qt::KeyboardModifiers) {
  // The menu's short-cuts act on the table that has the keyboard.
  menu_->UpdateEnabled();
  for (QAction* action : menu_->actions()) {
    if (action->shortcut().isEmpty() || !action->isEnabled()) continue;
    if (action->shortcut()[0].key() != key) continue;
    menu_->setProperty(TDelvorinGrid::kPopupComponentProperty,
                       QVariant::fromValue<QObject*>(&grid));
    action->trigger();
    key = 0;
    return;
  }
}

void DataPageView::Changed() {
  Refresh();
  if (onChanged) onChanged();
}

}  // namespace delvorin
