/*
 * A modal list of checkable graph titles with Save and Cancel buttons. The caller reads
 * CheckedGraphs after exec returns Accepted, and each index is the title's position as it was
 * passed in.
 */
#include "ui/save_selected_dialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace delvorin {

SaveSelectedDialog::SaveSelectedDialog(QWidget* parent, const QStringList& titles,
                                       const std::vector<bool>& checked)
    : QDialog(parent) {
  setObjectName("SaveSelectedDialog");
  setWindowTitle("Save selected");
  list_ = new QListWidget;
  list_->setObjectName("GraphCheckList");
  for (int i = 0; i < titles.size(); ++i) {
    auto* item = new QListWidgetItem(titles[i], list_);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // checked may be shorter than titles; the remaining items start unchecked.
    const bool on = static_cast<size_t>(i) < checked.size() && checked[static_cast<size_t>(i)];
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  }
  auto* save = new QPushButton("Save");
  save->setObjectName("SaveButton");
  // As the default button, Save accepts the dialog on Enter.
  save->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("CancelButton");
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  // The list takes the extra height as the dialog grows.
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
}

std::vector<int> SaveSelectedDialog::CheckedGraphs() const {
  std::vector<int> graphs;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->checkState() == Qt::Checked) graphs.push_back(i);
  return graphs;
}

}  // namespace delvorin
