#include "ui/control_binding.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cstdlib>

#include "core/analysis.h"
#include "core/control_registry.h"

namespace delvorin {

namespace {

// A value box that is always wide enough for the whole of its value: at least its nominal
// width, wider when the text (a time such as 59.08, a value such as 0.5218) would be cut in
// the font in use. Its width is fixed to that, so a layout cannot squeeze it below.
class ValueBox final : public QLineEdit {
 public:
  explicit ValueBox(int nominalWidth) : nominal_(nominalWidth) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QLineEdit::textChanged, this, [this] { updateGeometry(); });
  }
  QSize sizeHint() const override {
    return {std::max(nominal_, FitWidth()), QLineEdit::sizeHint().height()};
  }
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  // The box width that shows the text with room for the cursor after it.
  int FitWidth() const {
    const QFontMetrics metrics(font());
    const QMargins margins = textMargins();
    // The editor keeps 2 pixels each side of the text inside the frame.
    const int contents = metrics.horizontalAdvance(text()) +
                         metrics.horizontalAdvance(QLatin1Char('0')) + margins.left() +
                         margins.right() + 4;
    QStyleOptionFrame option;
    initStyleOption(&option);
    return style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(contents, metrics.height()), this)
        .width();
  }
  int nominal_;
};

}  // namespace

ControlBinding::ControlBinding(Analysis& analysis, QObject* parent)
    : QObject(parent), analysis_(analysis) {}

void ControlBinding::Set(const char* name, const std::string& value) {
  if (refreshing_) return;
  // The values a widget can produce are always ones its control takes.
  SetControl(analysis_, name, value);
  if (onChanged) onChanged(name);
}

void ControlBinding::Track(QWidget* widget, const char* name, std::function<void()> show) {
  widget->setObjectName(name);
  refreshers_.push_back([this, widget, name, show = std::move(show)] {
    const ControlState state = ControlStateOf(analysis_, name);
    widget->setEnabled(state.enabled);
    widget->setVisible(state.visible);
    show();
  });
}

QLineEdit* ControlBinding::Edit(const char* name, int width) {
  QLineEdit* box = new ValueBox(width);
  Bind(box, name);
  return box;
}

QLineEdit* ControlBinding::PathEdit(const char* name, int width) {
  auto* box = new QLineEdit;
  box->setMinimumWidth(width);
  Bind(box, name);
  return box;
}

void ControlBinding::Bind(QLineEdit* box, const char* name) {
  Track(box, name, [this, box, name] {
    const QString text = QString::fromStdString(ControlValue(analysis_, name));
    if (box->text() != text) box->setText(text);
  });
  connect(box, &QLineEdit::textEdited, this,
          [this, name](const QString& text) { Set(name, text.toStdString()); });
}

QCheckBox* ControlBinding::Check(const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption);
  Track(box, name, [this, box, name] {
    const QSignalBlocker block(box);
    box->setChecked(ControlValue(analysis_, name) == "1");
  });
  connect(box, &QCheckBox::clicked, this, [this, name](bool on) { Set(name, on ? "1" : "0"); });
  return box;
}

QRadioButton* ControlBinding::Radio(const char* name, const QString& caption) {
  auto* button = new QRadioButton(caption);
  // The group is the page model's: each button is shown on its own, without Qt's group.
  button->setAutoExclusive(false);
  Track(button, name, [this, button, name] {
    const QSignalBlocker block(button);
    button->setChecked(ControlValue(analysis_, name) == "1");
  });
  connect(button, &QRadioButton::clicked, this, [this, button, name] {
    Set(name, "1");
    Refresh();  // the other buttons of the group went off
    button->setChecked(ControlValue(analysis_, name) == "1");
  });
  return button;
}

QRadioButton* ControlBinding::RadioItem(const char* group, int index, const QString& caption) {
  auto* button = new QRadioButton(caption);
  button->setAutoExclusive(false);
  const std::string value = std::to_string(index);
  refreshers_.push_back([this, button, group, value] {
    const ControlState state = ControlStateOf(analysis_, group);
    button->setEnabled(state.enabled);
    button->setVisible(state.visible);
    const QSignalBlocker block(button);
    button->setChecked(ControlValue(analysis_, group) == value);
  });
  button->setObjectName(QString::fromUtf8(group) + QString::number(index));
  connect(button, &QRadioButton::clicked, this, [this, group, value] {
    Set(group, value);
    Refresh();
  });
  return button;
}

QSpinBox* ControlBinding::Counter(const char* name) {
  auto* counter = new QSpinBox;
  Track(counter, name, [this, counter, name] {
    const QSignalBlocker block(counter);
    if (const ControlEntry* entry = Controls().Find(name); entry && entry->range) {
      const auto [low, high] = entry->range(analysis_);
      counter->setRange(low, high);
    }
    counter->setValue(
        static_cast<int>(std::strtol(ControlValue(analysis_, name).c_str(), nullptr, 10)));
  });
  connect(counter, &QSpinBox::valueChanged, this,
          [this, name](int value) { Set(name, std::to_string(value)); });
  return counter;
}

void ControlBinding::Refresh() {
  refreshing_ = true;
  for (const auto& refresh : refreshers_) refresh();
  refreshing_ = false;
}

}  // namespace delvorin
