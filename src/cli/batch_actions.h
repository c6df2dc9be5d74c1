// What a script does besides setting controls: the commands of the graph pop-up menu, the
// undo and redo buttons, graph property changes. Each is an option of delvorin-batch that
// runs, in its place among the --set options, on the analysis as the pipeline left it
// after the settings before it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace delvorin {

class Analysis;

// One action of the command line, in order.
struct BatchAction {
  std::string option;    // "--undo"
  std::string argument;  // "" for an action without one
  size_t group = 0;      // it runs after this group of settings was applied
};

struct BatchActionKind {
  const char* option;
  const char* argumentName;  // nullptr: the option takes no argument
  const char* help;          // lines for --help, indented by the usage text
  // Does the action; false with error for an argument it cannot take.
  std::function<bool(Analysis&, const std::string& argument, std::string& error)> run;
};

// Every action, in the order --help lists them.
const std::vector<BatchActionKind>& BatchActionKinds();
const BatchActionKind* FindBatchAction(std::string_view option);

// Runs the action; false with error set ("--hide-points: ...").
bool RunBatchAction(Analysis& a, const BatchAction& action, std::string& error);

// The --help lines of every action.
std::string BatchActionsUsage();

}  // namespace delvorin
