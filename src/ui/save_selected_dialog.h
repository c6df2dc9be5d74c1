// The dialog of the Result page's save-data button when the page has several graphs: the
// graph titles in a check list (the graphs selected on the page checked) with the buttons
// "Save" and "Cancel".
#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

class QListWidget;

namespace delvorin {

class SaveSelectedDialog final : public QDialog {
  Q_OBJECT

 public:
  // titles: one per graph, in page order; checked: which start checked (missing: not).
  SaveSelectedDialog(QWidget* parent, const QStringList& titles, const std::vector<bool>& checked);

  // The graphs checked now, in page order.
  std::vector<int> CheckedGraphs() const;
  QListWidget* GraphList() const { return list_; }

 private:
  QListWidget* list_ = nullptr;
};

}  // namespace delvorin
