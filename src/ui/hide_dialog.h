// THideDialog, "Hide / Show": the loaded curves listed by analyte, flow cell, injection,
// curve or concentration, each item checked while some curve of its group is shown. A
// change of a check mark hides or shows its group at once; "Done" runs the pipeline. The
// list is the dialog's model (Pages::Hide); the widgets mirror it. One dialog per window,
// created at the first use and reused, so the "List by" choice is kept.
#pragma once

#include <QDialog>
#include <QStyledItemDelegate>

class QButtonGroup;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace delvorin {

class Analysis;

// Draws an item of the check list: the label after the check box, and the count part
// "(s/t) " right-aligned so that it ends 2 pixels right of the item's right edge.
class HideItemDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class THideDialog final : public QDialog {
  Q_OBJECT

 public:
  THideDialog(Analysis& analysis, QWidget* parent);

  // The Hide tool button: fills the list, shows the dialog, and once it closes runs the
  // pipeline from the loaded curves. False when no data are loaded.
  bool Execute();
  // Fills the list and shows the dialog without waiting (for a picture of it).
  bool ShowFilled();
  // The widgets from the model.
  void Refresh();

  QListWidget* HideListBox() const { return list_; }
  QButtonGroup* ListByGroup() const { return groups_; }
  QPushButton* DoneButton() const { return done_; }

  // The dialog of a window, created on first use.
  static THideDialog& Of(Analysis& analysis, QWidget* window);

 private:
  void ListByGroupClick(int index);
  void ItemChanged(QListWidgetItem* item);

  Analysis& analysis_;
  QButtonGroup* groups_ = nullptr;
  QListWidget* list_ = nullptr;
  QPushButton* done_ = nullptr;
  bool refreshing_ = false;
};

}  // namespace delvorin
