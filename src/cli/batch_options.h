// The command line of delvorin-batch, parsed and checked before anything is loaded.
#pragma once

#include <string>
#include <vector>

#include "cli/batch_actions.h"
#include "core/settings_script.h"

namespace delvorin {

struct SlotOutput {
  int slot = -1;
  std::string path;
};

struct BatchOptions {
  // Without a method: the files loaded one after the other, as the Load button loads them.
  // With a method: the data files, each analysed on its own with the method.
  std::vector<std::string> files;
  std::string method;  // --method M.dlv
  // The options of the load dialog.
  bool associated = false;
  bool clearMethod = false;
  bool merge = false;
  // --save FILE.dlv with the options of the save dialog.
  std::string save;
  bool saveData = false;
  bool dataAsText = false;
  bool force = false;  // --force: a read-only method file is replaced
  // Settings in groups: the pipeline runs after each group, as the window runs it after a
  // change (--run closes a group).
  std::vector<std::vector<ControlSetting>> settings = std::vector<std::vector<ControlSetting>>(1);
  // Actions in order; each runs after the settings given before it (it closes a group).
  std::vector<BatchAction> actions;
  bool json = false;
  SlotOutput out;
  std::vector<SlotOutput> pngs;
  // --png-result K FILE: the K-th graph of the Result page (from 1), in slot.
  std::vector<SlotOutput> resultPngs;
  std::string report;   // --report FILE.pdf
  std::string asmFile;  // --asm F.json: the analysis as one Allotrope JSON document
  // --export DIR: every Result graph's data; --export-type: the sensorgrams' layout.
  std::string exportFolder;
  int exportType = 1;
  // --table F.tsv: every result row; --summary F.tsv: the replicate statistics. With
  // --method, the rows of every data file in the order of the files.
  std::string table;
  std::string summary;
  bool help = false;
  bool version = false;  // --version: print the name and version, nothing else
  bool fit = false;
  int fitCell = 0;        // 0: every flow cell with a model
  bool intervals = true;  // the fits' 95 % intervals, whatever they cost
  bool compareModels = false;
  int compareCell = 0;  // 0: every flow cell with a model
  int adoptRow = -1;    // --adopt-model ROW: the row each compared flow cell takes
  int jobs = 0;         // --jobs N: the data files analysed at once (0: one per core)
};

// False with error when the outputs that write one file per analysis (--save, --out, --png,
// --png-result, --report, --export) are asked of a --method run of several data files,
// whose runs would write over each other's.
bool CheckOutputsOfOneFile(const BatchOptions& o, std::string& error);

// False with error for anything the command cannot take.
bool ParseBatchArguments(const std::vector<std::string>& args, BatchOptions& o, std::string& error);

}  // namespace delvorin
