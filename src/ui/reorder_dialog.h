// TReorderDialog, "Reorder": the table that gives every loaded curve a new injection number
// and flow cell. The table is the dialog's model (Pages::Reorder); OK runs its checks and
// stays open with the check's message when one fails. One dialog per window, created at the
// first use and reused.
#pragma once

#include <QDialog>
#include <functional>

class QPushButton;

namespace delvorin {

class Analysis;
class TDelvorinGrid;

class TReorderDialog final : public QDialog {
  Q_OBJECT

 public:
  TReorderDialog(Analysis& analysis, QWidget* parent);
  ~TReorderDialog() override;

  // The command: fills the table and shows the dialog; after OK the curves are renumbered
  // and the pipeline runs. False when no curve is loaded or the dialog was cancelled.
  bool Execute();
  // Fills the table and shows the dialog without waiting (for a picture of it).
  bool ShowFilled();

  TDelvorinGrid* Grid() const { return grid_; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* HelpButton() const { return helpButton_; }

  // The dialog of a window, created on first use.
  static TReorderDialog& Of(Analysis& analysis, QWidget* window);

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void FitToTable();

  Analysis& analysis_;
  TDelvorinGrid* grid_ = nullptr;
  QPushButton* okButton_ = nullptr;
  QPushButton* helpButton_ = nullptr;
};

}  // namespace delvorin
