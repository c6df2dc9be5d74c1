/*
 * Builds a tab bar bound by name to a page's list control, and shows that list in it. The bar's
 * handler writes the chosen index to the control through SetControl, unless the page is filling
 * its widgets. ShowListTabs reuses the existing tabs, trimming or adding tabs so the count matches
 * the items.
 */
#include "ui/list_tab_bar.h"

#include <QStringList>
#include <QTabBar>
#include <string>
#include <utility>

#include "core/control_registry.h"
#include "core/controls.h"

namespace delvorin {

QTabBar* ListTabBar(Analysis& analysis, const char* name, std::function<bool()> filling,
                    std::function<void()> chosen) {
  auto* tabs = new QTabBar;
  tabs->setObjectName(name);
  tabs->setExpanding(false);
  QObject::connect(
      tabs, &QTabBar::currentChanged, tabs,
      [&analysis, name, filling = std::move(filling), chosen = std::move(chosen)](int index) {
        if (filling() || index < 0) return;
        // The control is set by name with the index as a decimal string.
        SetControl(analysis, name, std::to_string(index));
        chosen();
      });
  return tabs;
}

void ShowListTabs(QTabBar& tabs, const ListBox& list, std::array<bool, 4> shown) {
  QStringList wanted;
  for (const std::string& item : list.Items) wanted << QString::fromStdString(item);
  while (tabs.count() > wanted.size()) tabs.removeTab(tabs.count() - 1);
  for (int i = 0; i < wanted.size(); ++i) {
    if (i < tabs.count())
      tabs.setTabText(i, wanted[i]);
    else
      tabs.addTab(wanted[i]);
    const auto at = static_cast<size_t>(i);
    // A tab stays visible when it is past the four flags, when it is flagged, or when it is the
    // chosen item. For example, with shown {true, false, true, true} and ItemIndex 1, tab 1 still
    // shows.
    tabs.setTabVisible(i, at >= shown.size() || shown[at] || i == list.ItemIndex);
  }
  tabs.setCurrentIndex(list.ItemIndex);
}

}  // namespace delvorin
