// A tab bar that shows a list control of a page model (the flow-cell tabs of the Affinity
// and Kinetics pages): choosing a tab sets the control by name, as a script would.
#pragma once

#include <array>
#include <functional>

class QTabBar;

namespace delvorin {

class Analysis;
struct ListBox;

// A tab bar named after the control. Choosing a tab sets the control and then calls
// `chosen`, unless `filling` says the page is filling its widgets from the model.
QTabBar* ListTabBar(Analysis& analysis, const char* name, std::function<bool()> filling,
                    std::function<void()> chosen);

// Shows the list's items as the tabs, and its chosen item as the current tab. shown: which
// of the first four tabs are visible (the flow cells the run has); later tabs always are.
void ShowListTabs(QTabBar& tabs, const ListBox& list,
                  std::array<bool, 4> shown = {true, true, true, true});

}  // namespace delvorin
