/*
 * Carries out a script's press of a named dialog. Each handler opens its dialog first when it is
 * not open yet, then runs that dialog's own OK or Done logic, turning each refusal into a message.
 * An empty string means the dialog closed with its change made. The open-for-script helpers return
 * at once when the dialog is already open, so controls set earlier by a script are not refilled.
 */
#include "core/dialogs/dialog_press.h"

#include "core/analysis.h"
#include "core/dialogs/chop.h"
#include "core/dialogs/hide_groups.h"
#include "core/dialogs/reorder.h"

namespace delvorin {

namespace {

constexpr const char* kNoCurves = "no curves are loaded";

std::string PressReorder(Analysis& a) {
  if (std::string why = OpenReorderForScript(a); !why.empty()) return why;
  // ReorderOkClick has already shown the message in a box; the check is run again here only to
  // return its text.
  if (!ReorderOkClick(a)) return "OK refused: " + CheckReorderTable(a.Page.Reorder.ReorderGrid);
  ApplyReorder(a);
  return {};
}

std::string PressChop(Analysis& a) {
  // The cuts a script placed; opening the dialog keeps them.
  const std::vector<double> cuts = a.Page.Chop.ChopCuts;
  // A failed open is explained in two ways: loaded curves with none in the chosen cells, or no
  // loaded curves at all.
  if (!ChopItemClick(a))
    return a.DataLoaded && a.Store.RawCurveCount() > 0
               ? "no loaded curve in the chosen injections (choose them with ChopSelection=B2)"
               : kNoCurves;
  if (cuts.empty()) {
    // The dialog that was just opened is closed again, so it does not stay open with no cuts.
    CloseChopDialog(a);
    return "no cut placed (place them with ChopCuts=100 or ChopCuts=100,250)";
  }
  // A chop that cannot be made (its curves would not fit in memory) has said so already.
  if (!ApplyChop(a, cuts)) return "the chop could not be made";
  return {};
}

std::string PressHide(Analysis& a) {
  if (std::string why = OpenHideForScript(a); !why.empty()) return why;
  HideDoneClick(a);
  return {};
}

}  // namespace

std::string OpenReorderForScript(Analysis& a) {
  if (a.Page.Reorder.Open) return {};
  return ReorderItemClick(a) ? std::string() : kNoCurves;
}

std::string OpenHideForScript(Analysis& a) {
  if (a.Page.Hide.Open) return {};
  return HideButtonClick(a) ? std::string() : kNoCurves;
}

std::string PressDialog(Analysis& a, std::string_view dialog) {
  if (dialog == "ReorderDialog") return PressReorder(a);
  if (dialog == "ChopDialog") return PressChop(a);
  if (dialog == "HideDialog") return PressHide(a);
  return "unknown dialog \"" + std::string(dialog) + "\" (press " + kPressableDialogs + ")";
}

}  // namespace delvorin
