// The result stage (slot 12, the Result page): gathers the sensorgrams of the kinetics stage
// (or the last processed slot), their residuals, the bound responses with the affinity fits,
// their residuals and the trends into StageResult, in five consecutive sections, and
// describes one graph per cell (analyte row, flow cell) and kind as the page's seven
// switches choose (ResultPage::Graphs).
//
// The stage builds only while the Result switch (StageSwitches::ResultShown) is on; the
// first showing of the page turns it on. A failure shows "An error occurred while updating
// the Result page.\nThe results are not shown." and turns it off.
#pragma once

#include <memory>

#include "core/pages/result_page.h"

namespace delvorin {

class Analysis;
class PipelineStep;

inline constexpr const char* kResultFailureMessage =
    "An error occurred while updating the Result page.\nThe results are not shown.";

std::unique_ptr<PipelineStep> MakeResultStep();

// Stage 12: builds StageResult and ResultPage::Graphs (reusing the graphs while their
// number, the curve total and the capacity stay the same).
void BuildResultStage(Analysis& a);

// The graphs are gone (their slot was freed, their number changed, the switch went off):
// no descriptions, no drawn properties, no selection; GraphGeneration counts on.
void DropResultGraphs(ResultPage& page);

// The page is shown: the Result switch on (building the page) when it was off.
void ResultPageShow(Analysis& a);

// A switch button of the page's tool bar was pressed or released: the switch takes the
// button's state, the page is built again and shown.
using ResultSwitch = bool ResultPage::*;
void ResultSwitchButtonClick(Analysis& a, ResultSwitch which, bool down);

// Down and enabled states of the tool bar's buttons.
struct ResultButtonState {
  bool Down = false;
  bool Enabled = false;
};
struct ResultButtons {
  ResultButtonState ShowLigand, ShowAnalyte, ShowTime, ShowConc, ShowTrend, ShowModel, ShowResidual;
  bool SaveDataEnabled = false;
  bool PrintEnabled = false;
};
// UpdateResultButtons: the states while the Result page is active (on) or not.
ResultButtons UpdateResultButtons(const Analysis& a, bool on);

}  // namespace delvorin
