/*
 * A dialog around a grid that edits the analysis's reorder table: the core's reorder functions
 * fill the table before it is shown, check it on OK, handle Cancel, and apply it after acceptance.
 * The grid is bound to the table only while the dialog is visible, and Of finds or creates the one
 * dialog under a top-level window by its object name.
 */
#include "ui/reorder_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "core/analysis.h"
#include "core/dialogs/reorder.h"
#include "core/help_topics.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/help_browser.h"

namespace delvorin {

TReorderDialog::TReorderDialog(Analysis& analysis, QWidget* parent)
    : QDialog(parent), analysis_(analysis) {
  // Of looks the dialog up by this name, so if the name changed, every call would create a new
  // dialog.
  setObjectName("ReorderDialog");
  setWindowTitle("Reorder");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QVBoxLayout(this);
  auto* panel = new QWidget;
  panel->setObjectName("ReorderPanel");
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  grid_ = new TDelvorinGrid;
  grid_->setObjectName("ReorderGrid");
  grid_->SetDefaultColWidth(kReorderColumnWidth);
  panelLayout->addWidget(grid_);
  layout->addWidget(panel, 1);

  auto* buttons = new QHBoxLayout;
  okButton_ = new QPushButton("OK");
  okButton_->setObjectName("OKBtn");
  okButton_->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("CancelBtn");
  helpButton_ = new QPushButton("&Help");
  helpButton_->setObjectName("HelpBtn");
  buttons->addStretch(1);
  buttons->addWidget(okButton_);
  buttons->addWidget(cancel);
  buttons->addWidget(helpButton_);
  layout->addLayout(buttons);
  connect(okButton_, &QPushButton::clicked, this, &TReorderDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &TReorderDialog::reject);
  ConnectHelpButton(helpButton_, this, std::string(kReorderHelpTopic));
}

TReorderDialog::~TReorderDialog() = default;

// The table belongs to the analysis, which the window destroys before its children: the
// grid shows it only while the dialog is shown.
void TReorderDialog::showEvent(QShowEvent* event) {
  grid_->SetTable(&analysis_.Page.Reorder.ReorderGrid);
  QDialog::showEvent(event);
}

void TReorderDialog::hideEvent(QHideEvent* event) {
  grid_->SetTable(nullptr);
  QDialog::hideEvent(event);
}

TReorderDialog& TReorderDialog::Of(Analysis& analysis, QWidget* window) {
  QWidget* top = window ? window->window() : nullptr;
  if (top)
    if (auto* found = top->findChild<TReorderDialog*>("ReorderDialog")) return *found;
  // With no window, the dialog has no parent, and no later call can find it.
  return *new TReorderDialog(analysis, top);
}

void TReorderDialog::FitToTable() {
  // Wide enough for the five columns, as tall as the rows need up to most of the screen.
  const CellTable& table = analysis_.Page.Reorder.ReorderGrid;
  // The width is set by the column count; the height follows the rows, capped at two thirds of the
  // available screen height and never less than 120 pixels.
  const int width = kReorderColumns * (kReorderColumnWidth + 1) + 2 * grid_->frameWidth() + 4 +
                    grid_->verticalScrollBar()->sizeHint().width();
  int height = table.RowCount() * (grid_->DefaultRowHeight() + 1) + 4;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    height = std::min(height, screen->availableGeometry().height() * 2 / 3);
  grid_->setMinimumSize(width, std::max(height, 120));
  // The dialog is then fixed at the size its layout asks for, so it cannot be resized.
  setFixedSize(sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

bool TReorderDialog::ShowFilled() {
  // ReorderItemClick fills the table; when it fails, nothing is shown.
  if (!ReorderItemClick(analysis_)) return false;
  FitToTable();
  show();
  return true;
}

bool TReorderDialog::Execute() {
  if (!ReorderItemClick(analysis_)) return false;
  FitToTable();
  if (exec() != QDialog::Accepted) return false;
  // The renumbering is applied only after the dialog closes with OK, once ReorderOkClick in accept
  // has passed.
  ApplyReorder(analysis_);
  return true;
}

void TReorderDialog::accept() {
  // A failed check returns before QDialog::accept, so the dialog stays open.
  if (!ReorderOkClick(analysis_)) return;
  QDialog::accept();
}

void TReorderDialog::reject() {
  ReorderCancelClick(analysis_);
  QDialog::reject();
}

void TReorderDialog::closeEvent(QCloseEvent* event) {
  // The title bar's close button is Cancel.
  event->ignore();
  reject();
}

}  // namespace delvorin
