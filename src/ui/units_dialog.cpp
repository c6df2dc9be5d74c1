/*
 * Builds a modal dialog with one radio button per unit inside a "Units" group box, and returns the
 * unit of the checked button when OK is pressed.
 */
#include "ui/units_dialog.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

namespace delvorin {

std::optional<SchemeUnit> AskConcentrationUnit(QWidget* parent) {
  static constexpr std::array<std::pair<const char*, SchemeUnit>, 6> kChoices = {{
      {"Dilution", SchemeUnit::Dilution},
      {"Picomolar (p)", SchemeUnit::Pico},
      {"Nanomolar (n)", SchemeUnit::Nano},
      {"Micromolar (u)", SchemeUnit::Micro},
      {"Millimolar (m)", SchemeUnit::Milli},
      {"Molar (none)", SchemeUnit::Molar},
  }};
  QDialog dialog(parent);
  dialog.setObjectName("UnitsDialog");
  dialog.setWindowTitle("Set Concentration Units");
  auto* layout = new QVBoxLayout(&dialog);
  auto* group = new QGroupBox("Units");
  auto* groupLayout = new QVBoxLayout(group);
  QButtonGroup buttons;
  // Each button's id in the group is its index in kChoices, so checkedId maps straight back to the
  // table entry.
  for (size_t i = 0; i < kChoices.size(); ++i) {
    auto* button = new QRadioButton(kChoices[i].first);
    buttons.addButton(button, static_cast<int>(i));
    groupLayout->addWidget(button);
  }
  // Id 2, Nanomolar, is checked beforehand. The exclusive group then always has one checked
  // button, so checkedId is never -1 when it indexes kChoices below.
  buttons.button(2)->setChecked(true);
  layout->addWidget(group);
  auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(box);
  // Cancel or closing the dialog gives nothing.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return kChoices[static_cast<size_t>(buttons.checkedId())].second;
}

}  // namespace delvorin
