// Widgets that show page controls by name. Each widget reads its value and state from the
// page models through the control registry and, when the user changes it, sets the
// control by name, which runs the control's own handler: the window takes exactly the path
// a script takes.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace delvorin {

class Analysis;

class ControlBinding final : public QObject {
  Q_OBJECT

 public:
  explicit ControlBinding(Analysis& analysis, QObject* parent = nullptr);

  // Each widget gets the control's name as its object name. A value box is at least
  // `width` pixels wide and always wide enough for its whole value; a path box stretches
  // from `width` on.
  QLineEdit* Edit(const char* name, int width = 70);
  QLineEdit* PathEdit(const char* name, int width);
  QCheckBox* Check(const char* name, const QString& caption);
  QRadioButton* Radio(const char* name, const QString& caption);
  // Item `index` of a radio group control: checked while the group's index is `index`.
  // Its object name is the group's name followed by the index ("DMSOGroup1").
  QRadioButton* RadioItem(const char* group, int index, const QString& caption);
  QSpinBox* Counter(const char* name);

  // Shows every bound control from the models (no handler runs).
  void Refresh();
  // After a user change of the named control has been handled.
  std::function<void(const char* name)> onChanged;

 private:
  void Set(const char* name, const std::string& value);
  void Bind(QLineEdit* box, const char* name);
  void Track(QWidget* widget, const char* name, std::function<void()> show);

  Analysis& analysis_;
  std::vector<std::function<void()>> refreshers_;
  bool refreshing_ = false;
};

}  // namespace delvorin
