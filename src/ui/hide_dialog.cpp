/*
 * Shows and edits the hide/show state kept in the analysis's Page.Hide: a radio group picks how
 * the list is grouped, and a list of check boxes shows one item per entry of HideListBox. Every
 * user change is written to that state and passed to the core handler, and then Refresh rebuilds
 * the widgets from the state, so the state is always the source of what is shown. The refreshing_
 * flag stops the signals that Refresh itself causes from being taken as user changes. ShowFilled
 * and Execute fill the state through HideButtonClick before showing anything.
 */
#include "ui/hide_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "core/analysis.h"
#include "core/dialogs/hide_groups.h"

namespace delvorin {

namespace {

// Minimum row height in pixels. sizeHint uses the largest of this, the font height plus 2, and the
// style's own hint.
constexpr int kItemHeight = 13;

}  // namespace

void HideItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  // The text is kept before it is cleared, so that the style draws the background and check box
  // but no text.
  const QString text = opt.text;
  // The style draws the background (the selection colour for a selected item) and the
  // check box; the two parts of the text are drawn here.
  opt.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
  std::string counts, label;
  // The label is drawn at the left of the text area, and the counts, followed by ") ", are drawn
  // right-aligned against its right edge.
  SplitHideItemText(text.toStdString(), counts, label);
  const QString countText = QString::fromStdString(counts) + ") ";
  const QFontMetrics fm(opt.font);
  painter->save();
  painter->setFont(opt.font);
  painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                       : QPalette::Text));
  // Centres the text vertically. For example, a height of 13 with ascent 11 and descent 3 gives a
  // baseline at top + (13 + 11 − 3) / 2, which is top + 10.
  const int baseline = r.top() + (r.height() + fm.ascent() - fm.descent()) / 2;
  painter->drawText(r.left() + 2, baseline, QString::fromStdString(label));
  painter->drawText(r.right() - fm.horizontalAdvance(countText) + 2, baseline, countText);
  painter->restore();
}

QSize HideItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.setHeight(std::max({kItemHeight, option.fontMetrics.height() + 2, size.height()}));
  return size;
}

THideDialog::THideDialog(Analysis& analysis, QWidget* parent)
    : QDialog(parent), analysis_(analysis) {
  setObjectName("HideDialog");
  setWindowTitle("Hide / Show");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  auto* layout = new QHBoxLayout(this);
  auto* group = new QGroupBox("List by");
  group->setObjectName("ListByGroup");
  auto* groupLayout = new QVBoxLayout(group);
  groups_ = new QButtonGroup(this);
  // Each button's id is its index here, and that index is stored in ListByGroup.ItemIndex; Refresh
  // uses it to check the matching button.
  static constexpr std::array<const char*, kHideGroupingCount> kItems = {
      "Analyte", "Flowcell", "Injection", "Curve", "Concentration"};
  for (size_t i = 0; i < kItems.size(); ++i) {
    auto* button = new QRadioButton(kItems[i]);
    groups_->addButton(button, static_cast<int>(i));
    groupLayout->addWidget(button);
  }
  groupLayout->addStretch(1);
  auto* left = new QVBoxLayout;
  left->addWidget(group, 1);
  done_ = new QPushButton("Done");
  done_->setObjectName("DoneBtn");
  done_->setDefault(true);
  left->addWidget(done_);
  layout->addLayout(left);
  list_ = new QListWidget;
  list_->setObjectName("HideListBox");
  list_->setItemDelegate(new HideItemDelegate(list_));
  list_->setUniformItemSizes(true);
  layout->addWidget(list_, 1);
  setFixedSize(313, 248);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  connect(groups_, &QButtonGroup::idClicked, this, &THideDialog::ListByGroupClick);
  connect(list_, &QListWidget::itemChanged, this, &THideDialog::ItemChanged);
  connect(done_, &QPushButton::clicked, this, &QDialog::accept);
  Refresh();
}

// Looks for a dialog among the children of the top window so that each window keeps one. A new
// dialog is given that window as its parent, so later calls find it; with no window, every call
// makes a new dialog with no parent.
THideDialog& THideDialog::Of(Analysis& analysis, QWidget* window) {
  QWidget* top = window ? window->window() : nullptr;
  if (top)
    if (auto* found = top->findChild<THideDialog*>("HideDialog")) return *found;
  return *new THideDialog(analysis, top);
}

void THideDialog::Refresh() {
  // setText and setCheckState below emit itemChanged, and this flag makes ItemChanged ignore those
  // signals.
  refreshing_ = true;
  const HideDialog& d = analysis_.Page.Hide;
  if (QAbstractButton* button = groups_->button(d.ListByGroup.ItemIndex)) button->setChecked(true);
  const int count = static_cast<int>(d.HideListBox.size());
  // Items are recreated only when the count differs; otherwise the existing items are reused and
  // their text and check state are overwritten.
  if (list_->count() != count) {
    list_->clear();
    for (int i = 0; i < count; ++i) {
      auto* item = new QListWidgetItem(list_);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    }
  }
  for (int i = 0; i < count; ++i) {
    const HideItem& model = d.HideListBox[static_cast<size_t>(i)];
    QListWidgetItem* item = list_->item(i);
    item->setText(QString::fromStdString(model.Text()));
    item->setCheckState(model.Checked ? Qt::Checked : Qt::Unchecked);
  }
  refreshing_ = false;
}

void THideDialog::ListByGroupClick(int index) {
  if (refreshing_) return;
  analysis_.Page.Hide.ListByGroup.ItemIndex = index;
  delvorin::ListByGroupClick(analysis_);
  Refresh();
}

void THideDialog::ItemChanged(QListWidgetItem* item) {
  if (refreshing_) return;
  const int index = list_->row(item);
  const auto& list = analysis_.Page.Hide.HideListBox;
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
  const bool checked = item->checkState() == Qt::Checked;
  // itemChanged also fires for changes other than the check state; only a real toggle reaches the
  // core handler.
  if (checked == list[static_cast<size_t>(index)].Checked) return;
  HideListBoxClickCheck(analysis_, index, checked);
  Refresh();
}

bool THideDialog::ShowFilled() {
  // When the core declines, the dialog is not refreshed or shown.
  if (!HideButtonClick(analysis_)) return false;
  Refresh();
  show();
  return true;
}

bool THideDialog::Execute() {
  if (!HideButtonClick(analysis_)) return false;
  Refresh();
  exec();
  // Runs once exec returns, whether the dialog was accepted or closed.
  HideDoneClick(analysis_);
  return true;
}

}  // namespace delvorin
