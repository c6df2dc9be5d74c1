// The page models: what the controls of each page hold. The window mirrors them; the
// stages, the loader and the method file read and write them.
#pragma once

#include "core/dialogs/chop.h"
#include "core/dialogs/hide_groups.h"
#include "core/dialogs/reorder.h"
#include "core/kinetics/kinetics_options.h"
#include "core/pages/compound_page.h"
#include "core/pages/data_page.h"
#include "core/pages/result_page.h"
#include "core/pages/stage_pages.h"
#include "core/report/print_options.h"

namespace delvorin {

struct Pages {
  DataPage Data;
  ZeroPage Zero;
  CropPage Crop;
  AlignPage Align;
  RefPage Ref;
  DmsoPage Dmso;
  BlankPage Blank;
  CompoundPage Compound;
  BoundPage Bound;
  AffinityPage Affinity;
  KineticsPage Kinetics;
  KineticsOptionsDialog KineticsOptions;  // the kinetics options dialog
  ResultPage Result;
  PrintOptions Print;  // the print options dialog
  ReorderDialog Reorder;
  ChopDialog Chop;
  HideDialog Hide;
};

}  // namespace delvorin
