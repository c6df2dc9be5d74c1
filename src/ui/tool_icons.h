// The pictures of the tool bar buttons, drawn rather than loaded so they stay sharp at any
// screen scale. Each icon has a normal, a hot (mouse over) and a disabled picture.
#pragma once

#include <QIcon>

namespace delvorin {

enum class ToolPicture {
  Load,
  SaveMethod,
  Print,
  Help,
  Web,
  Undo,
  Redo,
  Hide,
  AllPoint,
  Despike,
  // The Result page's tool bar: save the graphs' data, and the switches that choose its
  // graphs (per flow cell, per analyte, sensorgrams, affinity, models, residuals, trend).
  SaveData,
  SaveResults,  // the results table: a sheet of rows under a header, going onto a disk
  SaveAsm,  // the analysis as an Allotrope JSON document
  ShowLigand,
  ShowAnalyte,
  ShowTime,
  ShowConc,
  ShowModel,
  ShowResidual,
  ShowTrend
};

QIcon ToolIcon(ToolPicture picture);

}  // namespace delvorin
