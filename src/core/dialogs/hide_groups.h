// The hide and show dialog's model: the loaded curves listed group by group (by analyte,
// flow cell, injection, curve or concentration), each item checked while some curve of its
// group is shown. Unchecking an item hides every curve of its group, checking it shows
// them all; the marks act on the loaded curves at once (their CurveHidden flag and the
// injection tables), and the pipeline runs when the dialog closes with "Done".
#pragma once

#include <string>
#include <vector>

#include "core/controls.h"

namespace delvorin {

class Analysis;

// The items of the "List by" radio group.
enum HideGrouping {
  HideByAnalyte = 0,
  HideByFlowcell = 1,
  HideByInjection = 2,
  HideByCurve = 3,
  HideByConcentration = 4,
};
inline constexpr int kHideGroupingCount = 5;

// One item of the check list: "(s/t)label", s the shown curves of the group, t all of them.
struct HideItem {
  std::string Label;
  std::vector<int> Curves;  // the loaded curves of the group
  int Shown = 0;
  bool Checked = false;

  std::string Text() const;
};

struct HideDialog {
  RadioGroup ListByGroup;  // kept from one opening to the next
  std::vector<HideItem> HideListBox;
  bool Open = false;
};

// Splits an item text at the first ")" into the count part (before it) and the label
// (after it), as the list draws it.
void SplitHideItemText(const std::string& text, std::string& counts, std::string& label);

// The groups of a grouping over the loaded curves, in the list's order, with their counts
// and checks from the current CurveHidden flags. Empty without loaded curves.
std::vector<HideItem> HideGroups(const Analysis& a, int grouping);

// Fills the dialog's list for its chosen grouping.
void FillHideList(Analysis& a);
// The Hide tool button's first half: with loaded curves, fills the list and opens the
// dialog; false (nothing opened) when no data are loaded.
bool HideButtonClick(Analysis& a);
// The grouping changed: the list is filled for it.
void ListByGroupClick(Analysis& a);
// The user set the check mark of item i: its group is shown or hidden and the item's
// counts are rewritten (s = t when checked, 0 when not).
void HideListBoxClickCheck(Analysis& a, int item, bool checked);
// Every curve of item i's group hidden (unchecked) or shown (checked), then the injection
// tables follow and the active page shows it.
void ApplyHideItem(Analysis& a, int item);
// "Done": the dialog closes and the whole pipeline runs.
void HideDoneClick(Analysis& a);

}  // namespace delvorin
