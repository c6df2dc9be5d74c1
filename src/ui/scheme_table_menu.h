// The pop-up menu of the two injection tables: hide, unhide and embolden injections, units,
// chop and reorder, fill, copy and paste. It acts on the table it was opened on.
#pragma once

#include <QMenu>
#include <functional>

namespace delvorin {

class Analysis;
class TDelvorinGrid;

class SchemeTableMenu final : public QMenu {
  Q_OBJECT

 public:
  SchemeTableMenu(Analysis& analysis, QWidget* parent);
  // After a command that changed the analysis (the window shows it again).
  std::function<void()> onChanged;
  // Hide and Unhide need loaded data, Chop the Data page, Paste text on the clipboard.
  void UpdateEnabled();
  // A Ctrl key pressed in grid: the command with that short-cut acts on grid, and key
  // becomes 0. Keys without a command are left as they are.
  void RunShortcut(TDelvorinGrid& grid, int& key);

 private:
  TDelvorinGrid* Grid() const;

  Analysis& analysis_;
  QAction* hide_ = nullptr;
  QAction* unhide_ = nullptr;
  QAction* bold_ = nullptr;
  QAction* paste_ = nullptr;
  QAction* chop_ = nullptr;
};

}  // namespace delvorin
