/*
 * Keeps the table of script actions in one place: lookup by option text finds an entry, running it
 * adds the option and argument to any error, and the usage text lays each entry's help lines out
 * in columns.
 */
#include "cli/batch_actions.h"

#include "cli/batch_dialog_actions.h"
#include "cli/batch_graph_actions.h"
#include "cli/batch_props_actions.h"
#include "cli/batch_undo_actions.h"

namespace delvorin {

// Built once on first call as a function-local static, so the references and pointers handed out
// stay valid for the whole run; the order here is the order --help prints.
const std::vector<BatchActionKind>& BatchActionKinds() {
  // One entry per option; the run functions live beside what they script.
  static const std::vector<BatchActionKind> kinds = {
      {"--hide-points", "SLOT:X1,Y1,X2,Y2",
       "hide the points of the rectangle (data units) on the graph of the slot\n"
       "(slots 9 and 10: exclude the records' curves from the affinity fit)",
       RunHidePoints},
      {"--unhide-points", "SLOT:X1,Y1,X2,Y2",
       "unhide them (only points hidden on that slot's graph or a later one)", RunUnhidePoints},
      {"--label-points", "SLOT:X1,Y1,X2,Y2", "label the points or records of the rectangle",
       RunLabelPoints},
      {"--unlabel-points", "SLOT:X1,Y1,X2,Y2", "take their labels away", RunUnlabelPoints},
      {"--exclude-line", "SLOT:CURVE",
       "exclude the curve (its index in the slot), or include it when it is excluded",
       RunExcludeLine},
      {"--props", "SLOT:TEXT",
       "set graph properties of stage slot SLOT (0-13) or result-TYPE for the\n"
       "pictures after it: key:value pairs of the record text form, e.g.\n"
       "--props 3:sp:1,ps:2.5,xt:Time (s)",
       RunPropsAction},
      {"--colour-by", "SLOT:WHICH",
       "colour the curves of stage slot SLOT's graph (0-13), of the Result\n"
       "graphs of result-TYPE, or of every graph (all) by concentration (a\n"
       "colour scale), analyte, flow-cell or none (their own colours), with\n"
       "a legend of the colours; --png, --png-result and --report draw them",
       RunColourByAction},
      {"--undo", nullptr,
       "press the Undo button once: takes back the last recorded --set change\n"
       "(a step of another page than the shown one: the first press only shows it)",
       RunUndoAction},
      {"--redo", nullptr, "press the Redo button once", RunRedoAction},
      {"--press", "DIALOG",
       "close a dialog with OK as its command would: ReorderDialog\n"
       "(Reorder...), ChopDialog (Chop...) or HideDialog (Hide's Done).\n"
       "Set its controls with --set before it: ReorderGrid[C1]=2 (curve 1's\n"
       "new injection; column D: its new flow cell), ChopSelection=B2 (the\n"
       "injection table cells to chop), ChopCuts=100,250 (cut times in s),\n"
       "ListByGroup=1, HideListBox[0]=0 (an item by number from 0 or by its\n"
       "label; 0 hides its curves, 1 shows them). The reorder and hide\n"
       "dialogs are filled from the loaded curves when the first of their\n"
       "controls is set, or at the press; a check that refuses OK prints its\n"
       "message and ends the run with status 2",
       RunPressAction},
  };
  return kinds;
}

// Linear scan that compares the text against each entry's option; the first match wins, and an
// option not in the table gives nullptr.
const BatchActionKind* FindBatchAction(std::string_view option) {
  for (const BatchActionKind& kind : BatchActionKinds())
    if (option == kind.option) return &kind;
  return nullptr;
}

// Failure messages take two forms: an unknown option gives "unknown option --foo" with no prefix,
// while a failing run gets the option, then the argument if there is one, put before its own
// error. For example, "bad rectangle" from --hide-points with 3:1,2 becomes "--hide-points 3:1,2:
// bad rectangle".
bool RunBatchAction(Analysis& a, const BatchAction& action, std::string& error) {
  const BatchActionKind* kind = FindBatchAction(action.option);
  if (!kind) {
    error = "unknown option " + action.option;
    return false;
  }
  if (kind->run(a, action.argument, error)) return true;
  error = action.option + (action.argument.empty() ? "" : " " + action.argument) + ": " + error;
  return false;
}

std::string BatchActionsUsage() {
  std::string text;
  for (const BatchActionKind& kind : BatchActionKinds()) {
    std::string head = std::string("  ") + kind.option;
    if (kind.argumentName) head += std::string(" ") + kind.argumentName;
    // Help text starts at column 21: "  --undo" (8 characters) is padded to 21, while "
    // --hide-points SLOT:X1,Y1,X2,Y2" (32 characters) keeps its own line and its help starts on
    // the next line, indented 21 spaces.
    if (head.size() < 21)
      head.resize(21, ' ');
    else
      head += "\n" + std::string(21, ' ');
    std::string_view help = kind.help;
    bool first = true;
    // Each '\n' in the help starts a new output line indented to column 21; a kind with empty help
    // adds no line, not even its head.
    while (!help.empty()) {
      const size_t end = help.find('\n');
      text += (first ? head : std::string(21, ' ')) + std::string(help.substr(0, end)) + "\n";
      first = false;
      // When no newline is left, find gave npos, so substr(0, end) took the rest and help is
      // emptied to end the loop.
      help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
    }
  }
  return text;
}

}  // namespace delvorin
