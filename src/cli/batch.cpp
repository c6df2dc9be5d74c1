/*
 * Runs delvorin-batch from its parsed arguments to its exit status. RunBatch answers --help and
 * --version at once; otherwise it builds the list of runs, which is one analysis of all the files,
 * or with --method one analysis per data file after folders are expanded. RunInWorkers runs each
 * in turn through RunBatchFile and AnalyseOne, in this process or in worker processes. AnalyseOne
 * carries one analysis through loading, the settings groups and their actions, fits, comparisons,
 * the Result page, report, save, export and the gathered rows. Its printed output and messages
 * come back as strings and are written in file order. The tables and the ASM document gathered
 * over all the files are written last, and the exit status is the largest status seen.
 */
#include "cli/batch.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <utility>

#include "cli/batch_export.h"
#include "cli/batch_folder.h"
#include "cli/batch_host.h"
#include "cli/batch_jobs.h"
#include "cli/batch_kinetics.h"
#include "cli/batch_model_comparison.h"
#include "cli/batch_options.h"
#include "cli/batch_progress.h"
#include "cli/batch_report.h"
#include "cli/batch_result.h"
#include "cli/batch_tables.h"
#include "core/analysis.h"
#include "core/build_info.h"
#include "core/settings_script.h"
#include "io/asm_document.h"
#include "io/load_data_file.h"
#include "io/method_file.h"
#include "io/titled_pairs_writer.h"

namespace delvorin {

namespace {

// Writes the curves of one slot (--slot K --out F) as a titled pair table. It is refused before
// writing when the slot holds no curves, so an off or failed stage never leaves an empty file
// behind.
bool WriteSlot(const Analysis& a, const SlotOutput& slot, std::ostream& err) {
  if (!a.Store.Slot(slot.slot).Allocated()) {
    err << "delvorin-batch: slot " << slot.slot << " is empty (its stage is off or failed)\n";
    return false;
  }
  // The text is built whole and then written atomically, so on failure no partial table replaces
  // an earlier file at that path.
  if (!WriteTextFileAtomically(slot.path, TitledPairsText(a.Store, slot.slot, {}))) {
    err << "delvorin-batch: cannot write \"" << slot.path << "\"\n";
    return false;
  }
  return true;
}

// --png-result: the graph's number checked against the page, then the drawing.
bool WriteResultPng(Analysis& a, const SlotOutput& png, const BatchHooks& hooks,
                    const std::string& prefix, std::ostream& err) {
  // The graph number is checked against the page as it was built, from 1. For example,
  // --png-result 3 on a page of 2 graphs gives "--png-result 3: the Result page has 2 graphs" and
  // draws nothing.
  const auto graphs = static_cast<int>(a.Page.Result.Graphs.size());
  std::string error;
  // The checks run in order, and the first one that fails decides the message: no drawing hook,
  // then a number past the last graph, then the renderer itself, which gets the index from 0 (slot
  // - 1). A renderer that fails without setting error gets a generic "cannot write" message.
  if (!hooks.renderResultPng)
    error = "this build cannot draw graphs";
  else if (png.slot > graphs)
    error = "--png-result " + std::to_string(png.slot) + ": the Result page has " +
            std::to_string(graphs) + (graphs == 1 ? " graph" : " graphs");
  else if (!hooks.renderResultPng(a, png.slot - 1, png.path, error) && error.empty())
    error = "cannot write \"" + png.path + "\"";
  // The prefix names the data file in a --method run of several files, so each message can be
  // traced to its file.
  if (error.empty()) return true;
  err << "delvorin-batch: " << prefix << error << '\n';
  return false;
}

}  // namespace

// The usage text is two raw strings joined around BatchActionsUsage(), so the list of actions
// stays with the code that runs them. The closing part gives the exit statuses that the kBatch
// constants stand for.
std::string BatchUsage() {
  return R"(usage: delvorin-batch [options] FILE...
       delvorin-batch [options] --method M.dlv DATA...

Loads FILE as the Load button of the window does (same format detection, same readers,
same messages), runs the processing pipeline and reports. FILE may be a data file or a
method file (.dlv); several FILEs are loaded one after the other, as the Load button
would load them in turn (a method file and then a data file analyses the data with the
method).

loading and saving:
  --associated       the load option "Load associated data": a method file brings the
                     data it was made on (from inside the file or the file it names)
  --clear-method     the load option "Clear method": a data file starts a fresh analysis
  --merge            the load option "Merge": each FILE after the first is added to the
                     curves already loaded
  --method M.dlv     analyse each DATA file with the method M: for every DATA file the
                     analysis starts afresh, reads M without its data, loads DATA (keeping
                     the method), applies --set, --fit and the reports, and prints its
                     --json document as one line. Since M is read anew for each file, the
                     result of a file never depends on the other files or their order: it
                     is the same as running the files one at a time, so a folder can be
                     split over several machines. The exit status is the worst of the
                     files'. --save, --out, --png, --png-result, --report and --export take
                     a single DATA file here (several would write over each other).
                     A folder given as DATA stands for its data files in name order (byte
                     by byte), not those of its subfolders: the files named *.txt, *.csv,
                     *.blr, *.ble, *.frd or *.xml (any case) that are not hidden (.name)
                     and whose first line the loader's format detection does not take for
                     a method file; of a numbered XML series only its first file, which
                     reads the series. A file that cannot be opened is kept, so that its
                     failure shows in its place
  --jobs N           with --method: analyse the data files N at a time, in N worker
                     processes (default: one per processor core this command may use; 1
                     analyses them one after the other in this process). Whatever N, the
                     output is that of --jobs 1: the --json lines, the messages and the
                     exit status in the order of the files, whichever ends first. While
                     several files run and standard error is a terminal, a line there
                     counts the files done, those that failed and the time left; it is
                     wiped at the end
  --save F.dlv       write the method file F once everything else has run (--fit
                     included), as the Save method button writes it
  --save-data        with --save: the option "Save associated data" (the curves go into
                     the file, which names their source)
  --data-as-text     with --save-data: write the curves as text instead of binary
  --force            with --save: replace a read-only method file (the window asks
                     first). A file that is not a method file (the data just loaded,
                     say) is never replaced: the save fails with exit status 2

options:
  --set NAME=VALUE   set a control of the pages by its name, through its own handler;
                     repeatable, applied after the load in the order given, then the
                     pipeline runs once from the start. Controls:
                       edit box      --set StockConcBox=10u
                       check box     --set ZeroCheck=1        (1/0, true/false, on/off)
                       radio button  --set Ref1Button=1
                       radio group   --set DMSOGroup=1        (item index)
                       tab set, list --set FitFcTab=2         (item index)
                       up-down       --set RowUpDown=6
                       table cell    --set SchemeGrid[B3]=250n
                                     --set CompoundGrid[B1]=250 (analyte 1's MW)
  --settings FILE    read NAME=VALUE lines from FILE (lines starting with # are comments)
                     and apply them like --set, in their place among the --set options
  --run              run the pipeline on the settings given so far, as the window runs it
                     after each change; the settings that follow apply to its result
                     (--set CropCheck=1 --run --set CropCheck=0 ticks Crop and unticks it)
  --fit [N]          after the settings and the pipeline run, fit the kinetics of every
                     flow cell with a kinetic model, in tab order, as the Fit button of
                     the Kinetics page does (Estimate, then the fit); with N (1 to 4)
                     only flow cell N. Choose the model with the page's controls:
                       --set KinFcTab=1 --set KinkakdButton=1   (flow cell 2, "ka kd")
                       KinkdButton, KinkakdButton, KinkmkakdButton, KinHetLigandButton
                       ("2 sites"), KinTwoStateButton ("2 state"), NoKinButton
                       --set KinDriftCheck=1   each curve of the flow cell with its
                                     own baseline drift, fitted with the model
                       --set SingleCycleCheck=1   the flow cell's curves are single
                                     cycle: several injection steps each (aligned on
                                     the first); with no steps yet they are detected.
                                     The options' Steps tab: StepGrid[A1]=60 (A start,
                                     B end, C concentration: a fraction of the
                                     injection's or a text such as 12.5n),
                                     DetectStepsButton=1, StepsAllButton=1,
                                     StepsSeparateButton=1 with StepsCurveList=N (the
                                     curve whose rows StepGrid shows), and on Bulk RI
                                     JumpPerCurveButton=1 or JumpPerStepButton=1;
                                     --json gives each single-cycle flow cell's
                                     "steps" (start, end, concentration in M, text)
                                     and for Separate "curveSteps"
                       --run --set KineticsGrid[B1]=2e5   a start value in the table,
                                     which has its rows once the pipeline ran with the
                                     model (column A holds the row names, B the first
                                     parameter); KineticsGrid[A1]=1 presses row 1's switch
                     and the options dialog's (MaxItersBox, RestartKinCheck, ...);
                     every fit that ends "Fit OK" gets its 95 % intervals
  --compare-models [N]
                     after the settings, the pipeline run and --fit, fit every model
                     that binds ("ka kd", "km ka kd", ...; each with and without drift
                     where the flow cell fits drift) to each flow cell with a kinetic
                     model (with N only flow cell N) from its own estimate, on the same
                     points, as the Compare models button does; the flow cell keeps its
                     model. --json gives "modelComparison" (per flow cell the rows with
                     free parameters, chi-square, residual sd, residual sd / noise,
                     AICc, deltaAicc, BIC, the nested F tests and the verdict) and the
                     printed report the comparison's table
  --adopt-model ROW  with --compare-models: each compared flow cell takes the model of
                     row ROW of its comparison (from 1, in the table's order) with its
                     fitted values, as choosing the row in the window does
                     (the control CompareModelsGroup, FC:ROW)
  --no-intervals     with --fit: the sds only, no intervals (a large fit's profiles
                     take long; the window computes them on request)
  --json             print a summary on standard output: the file, the reader, every
                     message shown, the loaded curves, the curve count of every slot,
                     the solvent calibration of each flow cell, the bound responses,
                     the affinity fit of every flow cell whose fit is on (one record
                     per flow cell and analyte), the kinetics of every flow cell with a
                     model ("kinetics": model, fit status, iterations, residual sd, ka-kd
                     correlation, rates at a bound, residual sd / noise of the Zero
                     window; "kineticsRows": each table row's curves and parameters with
                     their sds and texts, KD or t1/2, residual sd, and "drifts" (each
                     curve's drift) when the Drift check is on; both with "stale": true
                     when the constants are an earlier fit's, made before the curves or
                     the fit settings changed, or on other data than the method's data
                     file holds now: refit needed), the pages' warnings
                     (with every table cell whose text is not read as a number, by
                     table and cell) and the time windows of the Align, Dmso and Bound pages (with the
                     values the user set, while the data's time range holds a window
                     forced); with --export the files written ("exported")
  --slot K --out F   write the curves of slot K (0 loaded data .. 12) to F as a titled
                     pair table, which the loader reads back
  --png K F          draw the graph of slot K as the window shows it into the PNG file F
  --png-result K F   draw the K-th graph of the Result page (from 1, in page order: by
                     analyte, then flow cell, then sensorgram, residual, affinity, affinity
                     residual, trend) into the PNG file F at the size of a copied graph
                     (1000 x 600). The page is shown first, as the window shows it,
                     when no method file has shown it; its
                     switches are the Result page's buttons (--set ShowConcButton=1 ...).
                     --json lists the page's graphs as "resultGraphs" (kind, cell, title,
                     number of curves shown)
  --report F.pdf     write the printed report into the PDF file F (A4, 300 dpi), as the
                     Print button prints it, with the print dialog's options as the
                     settings leave them (Result page shown first when it was not):
                       MethodDetailsCheck, AffinityTableCheck, KineticsTableCheck,
                       SummaryCheck ("Results summary": model, chi-square, residual
                       sd, sd / noise and window of each fit, data file, version),
                       ReplicatesCheck ("Replicates": the statistics of --summary)
                       (sections), PrintGraphCheck ("Result page"), PrintScaleCheck
                       ("Independent scale"), DMSOGraphCheck, ColorCheck,
                       Scale100Button, Scale80Button, PageNameCheck, PageNumberCheck,
                       ExperimentText (lines with \n, "Temp: 25" and "Flow rate: 30"
                       set the run's temperature and flow rate)
                     Every check starts on but ReplicatesCheck and DMSOGraphCheck.
                     With --json, "report" lists each page's sections.
  --asm F.json       write the analysis as one Allotrope Simple Model document (the
                     binding affinity analyzer schema) into F: per data file one
                     measurement document per loaded curve (cycle and flow cell: flow
                     rate, contact time, temperature where the file gives them, the
                     sample with its concentration and role, the loaded sensorgram, the
                     Bound page's responses as report points) and one processed data
                     document per fitted result (kon, koff, KD, Rmax, their errors,
                     chi-square, status, intervals, residual sd / noise, the processing
                     stages and their settings). With --method and several DATA files,
                     one document of every file in the order of the files
  --export DIR       write the data behind every graph of the Result page into the folder
                     DIR (created when missing), one text file per graph, as the page's
                     save-data button writes them; the names say the graph's place, kind
                     and cell ("01-sensorgram-fc2.txt", "03-affinity-fc2.txt", "all" for a
                     graph of every flow cell and analyte). The page is built as showing
                     it builds it (choose its graphs with --set ShowConcButton=1 and the
                     other buttons). Binding and trend graphs give tables of concentration
                     and response; sensorgrams give a table the loader reads back
  --export-type N    the sensorgrams' layout for --export: 1 (default) the keyed table
                     with each curve's concentration (and the fitted model with
                     ShowModelButton), 2 the titled pair table of flow cells and injections
  --table F.tsv      write every fitted result into the tab-separated file F, one row per
                     row of each flow cell's Kinetics table (file, flow cell, analyte row,
                     model) and per flow cell and analyte of the affinity fit: every
                     constant with its sd, 95 % interval ends, whether the data determine
                     it and its link (global or local), KD, t1/2, the fit's status,
                     converged, chi-square, residual sd, residual sd / noise, the ka-kd
                     correlation, parameters at a bound, curves, points, drift, single cycle
                     and the time window fitted. The header gives the units and is the
                     same for every run (tables join under one header); numbers are in
                     full precision (they read back to the same value), a number the
                     program does not have is an empty cell. With --method, the rows of
                     every DATA file go into the one table in the order of the files
  --summary F.tsv    write the replicate statistics of the same rows into F: rows that
                     share the analyte's name and the model (over flow cells and files)
                     are replicates; per analyte and model the converged results n, the
                     rows, files and flow cells, and for KD, ka and kd the geometric mean,
                     the mean and sd of log10 and the range (n = 1 has no sd, said in its
                     note)
  --help             this text
  --version          the program's name and version (with the source revision it was
                     built from)

actions (each runs in its place among the --set options, on the pipeline's result of
the settings before it):
)" + BatchActionsUsage() +
         R"(
Messages that the window would show in a box are printed to standard error (with
--method and several DATA files, each behind the name of its data file).
exit status: 0 success, 1 the file could not be read (or its analysis stopped, or a folder
holds no data file), 2 usage error (unknown option or control, a value a control cannot take,
an output that cannot be written).
)";
}

namespace {

// Loads the run's files as the Load button loads them: the method without its data and then
// the data file (--method), or each file in turn with the load options given. True when
// every file was read.
bool LoadFiles(Analysis& a, const BatchOptions& o, const std::string& data, BatchRunInfo& run) {
  // A --method run loads exactly two files, the method and then the data file; the options
  // --associated, --clear-method and --merge play no part in it. run.file and run.method feed the
  // --json report even when a load fails.
  if (!o.method.empty()) {
    run.file = data;
    run.method = o.method;
    // Default load options are used for the method, so it is read without the data it was made on.
    // They are set again before the data file, so that file starts from the defaults whatever the
    // method load left in a.Load.
    a.Load = LoadOptions{};
    if (!LoadChosenFile(a, o.method)) return false;
    a.Load = LoadOptions{};
    return LoadChosenFile(a, data);
  }
  // Without --method, each file is loaded in turn with the user's load options, so a later file
  // can merge into the curves or analyse them with an earlier method. The first file that fails
  // stops the loop, and run.file then names that file.
  for (const std::string& file : o.files) {
    run.file = file;
    a.Load.ClearMethod = o.clearMethod;
    a.Load.LoadAssociatedData = o.associated;
    a.Load.Merge = o.merge;
    if (!LoadChosenFile(a, file)) return false;
  }
  return true;
}

// --compare-models and --adopt-model, after the fits; false after a refused adoption.
bool RunComparisons(Analysis& a, const BatchOptions& o, const BatchHost& host, std::ostream& err) {
  // The interval limit is set here as well as for --fit, because --compare-models can run without
  // --fit. With o.intervals off the limit is 0.
  a.Page.Kinetics.IntervalCostLimit = o.intervals ? std::numeric_limits<double>::infinity() : 0;
  // The result lists the flow cells that were compared; o.compareCell is 0 for every flow cell
  // with a kinetic model.
  const std::vector<int> cells = RunModelComparisons(a, o.compareCell);
  // Nothing to compare is reported, but the function returns true, so the run goes on to its other
  // outputs and keeps its status.
  if (cells.empty()) {
    err << "delvorin-batch: " << host.Prefix() << "--compare-models: "
        << (o.compareCell ? "flow cell " + std::to_string(o.compareCell) + " has"
                          : std::string("no flow cell has"))
        << " a kinetic model to compare with the others\n";
    return true;
  }
  std::string error;
  // A negative adoptRow means --adopt-model was not given. Only a refused adoption makes the run a
  // usage failure.
  if (o.adoptRow >= 0 && !AdoptComparedModels(a, cells, o.adoptRow, error)) {
    err << "delvorin-batch: " << host.Prefix() << "--adopt-model: " << error << '\n';
    return false;
  }
  return true;
}

// One analysis from its files to its outputs, printed to out and err; the outputs gathered
// over all the files go into result. data: the data file of a --method run, index its place
// among the files (from 1).
int AnalyseOne(const BatchOptions& o, const std::string& data, int index, const BatchHooks& hooks,
               std::ostream& out, std::ostream& err, BatchFileResult& result) {
  // Names go before messages only when several data files share the error stream, so a single
  // file's messages look as they do in the window.
  const bool several = o.files.size() > 1 && !o.method.empty();
  // In a --method run the --json report is written compact, one line per data file, so that lines
  // from many files can be told apart and split.
  const bool compact = !o.method.empty();  // one line per data file
  BatchHost host(err, several ? data + ": " : std::string());
  // Each call builds its own Analysis on its own host. No state passes from one data file to the
  // next, and the files can therefore run in separate processes.
  Analysis analysis(host);
  analysis.Reset();
  BatchRunInfo run;
  run.loaded = LoadFiles(analysis, o, data, run);
  // A failed load stops the analysis before any settings. With --json the report is still written,
  // so the file has its line with the reader's messages.
  if (!run.loaded) {
    if (o.json) WriteBatchReport(analysis, host, run, out, compact);
    return kBatchUnreadable;
  }
  std::string error;
  // Settings and actions come in groups. Group g's settings are applied first, then every action
  // recorded for that group, so an action acts on the result of the settings before it. An empty
  // group runs only its actions.
  for (size_t g = 0; g < o.settings.size(); ++g) {
    // The user's --set options are recorded as the window records the user's changes, so
    // that --undo and --redo can act on them.
    const UndoHistory::ScriptScope recorded(analysis.Undo);
    // The first setting or action that fails ends the analysis with the usage status. No report is
    // written then, and no output file either.
    if (!o.settings[g].empty() && !ApplySettings(analysis, o.settings[g], error)) {
      err << "delvorin-batch: " << host.Prefix() << error << '\n';
      return kBatchUsage;
    }
    for (const BatchAction& action : o.actions)
      if (action.group == g && !RunBatchAction(analysis, action, error)) {
        err << "delvorin-batch: " << host.Prefix() << error << '\n';
        return kBatchUsage;
      }
  }
  // fits stays empty without --fit, and CollectKinetics still gets it for the --json report.
  std::vector<KineticsFitRecord> fits;
  if (o.fit) {
    analysis.Page.Kinetics.IntervalCostLimit =
        o.intervals ? std::numeric_limits<double>::infinity() : 0;
    fits = RunKineticFits(analysis, o.fitCell);
    // Finding no flow cell with a model is only a message: the status is unchanged and the
    // remaining steps still run.
    if (fits.empty())
      err << "delvorin-batch: " << host.Prefix() << "--fit: "
          << (o.fitCell ? "flow cell " + std::to_string(o.fitCell) + " has"
                        : std::string("no flow cell has"))
          << " a kinetic model (choose one with --set KinFcTab=N --set KinkakdButton=1)\n";
  }
  // Comparisons run after --fit so that the flow cell's own model keeps its fitted values, and a
  // refused adoption ends the run here.
  if (o.compareModels && !RunComparisons(analysis, o, host, err)) return kBatchUsage;
  // Result graphs are drawn, printed and exported from the page as the window shows it.
  if (!o.resultPngs.empty() || !o.report.empty() || !o.exportFolder.empty())
    ShowResultPage(analysis);
  // The report prints what the settings and fits left, before the summary that lists it.
  if (!o.report.empty() &&
      !PrintBatchReport(analysis, hooks.writeReport, o.report, run.printed, error)) {
    err << "delvorin-batch: " << host.Prefix() << "--report: " << error << '\n';
    return kBatchUsage;
  }
  // The method is saved once everything has run, so that it holds the fits; a failed save
  // is among the messages of the report.
  bool saved = true;
  // The save options are copied from the command line just before the save, so the settings cannot
  // have changed them first.
  if (!o.save.empty()) {
    analysis.Save.SaveAssociatedData = o.saveData;
    analysis.Save.DataAsText = o.dataAsText;
    analysis.Save.ReplaceReadOnly = o.force;
    saved = SaveMethodFile(analysis, o.save);
  }
  // The data of the Result graphs, before the report that lists the files.
  bool exported = true;
  // The export reports the files it wrote through run.exported, which the --json report lists
  // below.
  if (!o.exportFolder.empty()) {
    exported = ExportResultData(analysis, o.exportFolder, o.exportType, run.exported, error);
    if (!exported) err << "delvorin-batch: " << host.Prefix() << "--export: " << error << '\n';
  }
  // The rows for --table and --summary are gathered from every analysis that reached this point,
  // even one whose save or export failed.
  CollectBatchRows(analysis, o, result);
  if (o.json) {
    run.kinetics = CollectKinetics(analysis, fits);
    WriteBatchReport(analysis, host, run, out, compact);
  }
  // The ASM part is kept as text in the result, so that it can come back from a worker process.
  // index tells the parts apart in the one document written at the end.
  if (!o.asmFile.empty()) {
    const AsmRun part = MakeAsmRun(analysis, {o.method, index});
    result.asmPart = AsmRunText(part);
    result.asmDataFile = part.dataFile;
  }
  // A failed save or export gives the usage status only after the report and the gathered rows, so
  // that the failure still appears among the messages. The slot and PNG outputs are then left
  // unwritten.
  if (!saved || !exported) return kBatchUsage;
  if (o.out.slot >= 0 && !WriteSlot(analysis, o.out, err)) return kBatchUsage;
  // Each PNG is drawn in the order given, and the first failure stops the rest; a build without
  // the drawing hook refuses the first one.
  for (const SlotOutput& png : o.pngs) {
    if (!hooks.renderPng) {
      err << "delvorin-batch: this build cannot draw graphs\n";
      return kBatchUsage;
    }
    if (!hooks.renderPng(analysis, png.slot, png.path, error)) {
      err << "delvorin-batch: " << error << '\n';
      return kBatchUsage;
    }
  }
  for (const SlotOutput& png : o.resultPngs)
    if (!WriteResultPng(analysis, png, hooks, host.Prefix(), err)) return kBatchUsage;
  return kBatchOk;
}

// --asm: one document of every file's part, in the order of the files. A batch whose files
// all failed to load has nothing to write (their status says so already).
int WriteAsmOutput(const BatchOptions& o, const std::vector<BatchFileResult>& results,
                   std::ostream& err) {
  // Without --asm there is nothing to write, so the status of the run stands.
  if (o.asmFile.empty()) return kBatchOk;
  std::vector<AsmRun> runs;
  // Every file's result gets a run in the document, including one that failed to load, so the
  // order of the files is kept.
  for (const BatchFileResult& r : results) runs.push_back(AsmRunOfText(r.asmPart, r.asmDataFile));
  std::string error;
  if (WriteAsmFile(o.asmFile, runs, o.method, error)) return kBatchOk;
  err << "delvorin-batch: --asm: " << error << '\n';
  // A run counts as loaded when AsmRunOfText gave it a document. The write failure becomes a usage
  // status only if at least one such run exists.
  const bool loaded =
      std::any_of(runs.begin(), runs.end(), [](const AsmRun& r) { return r.document != nullptr; });
  return loaded ? kBatchUsage : kBatchOk;
}

}  // namespace

// Analyses one run and collects its output and messages as strings instead of writing them. The
// caller can then print them in file order, whichever run ends first and whichever process ran it.
BatchFileResult RunBatchFile(const BatchOptions& o, const std::string& data, int index,
                             const BatchHooks& hooks) {
  BatchFileResult result;
  std::ostringstream out, err;
  result.status = AnalyseOne(o, data, index, hooks, out, err, result);
  // The rvalue str() of C++20 moves the buffer out rather than copying it, which matters for a
  // long --json line.
  result.out = std::move(out).str();
  result.err = std::move(err).str();
  return result;
}

// Parses the arguments and runs every analysis they call for. It returns the largest status of the
// runs and of the final writes. An argument error returns the usage status before anything is
// read.
int RunBatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const BatchHooks& hooks) {
  BatchOptions options;
  std::string error;
  if (!ParseBatchArguments(args, options, error)) {
    err << "delvorin-batch: " << error << "\n(delvorin-batch --help lists the options)\n";
    return kBatchUsage;
  }
  if (options.help) {
    out << BatchUsage();
    return kBatchOk;
  }
  if (options.version) {
    out << VersionLine("delvorin-batch") << '\n';
    return kBatchOk;
  }
  // Without a method the files make one analysis; with one, every data file is analysed on its
  // own, from a fresh analysis and a fresh reading of the method.
  std::vector<std::string> runs(1);
  // Without --method, runs holds one empty string. AnalyseOne then gets an empty data name, and
  // LoadFiles loads o.files in turn as a single analysis.
  int status = kBatchOk;
  if (!options.method.empty()) {
    // Folders are replaced by their data files before the check, so one folder holding several
    // files counts as several DATA files for the single-file outputs.
    DataExpansion data = ExpandDataFolders(options.files);
    options.files = std::move(data.files);
    // When outputs that take one file meet several data files, nothing is analysed and the usage
    // status is returned, before any problem with the folders is printed.
    if (!CheckOutputsOfOneFile(options, error)) {
      err << "delvorin-batch: " << error << '\n';
      return kBatchUsage;
    }
    for (const std::string& problem : data.problems) err << "delvorin-batch: " << problem << '\n';
    // Folder problems set the unreadable status, but the files that were found still run.
    if (!data.problems.empty()) status = kBatchUnreadable;
    runs = options.files;
  }
  std::vector<BatchFileResult> results;
  results.reserve(runs.size());
  // The progress line counts ended runs out of runs.size(). It is cleared before each result is
  // printed and shown again after, so it never interleaves with the output.
  BatchProgressLine progress(err, hooks.progress, runs.size());
  BatchJobCalls calls;
  // The index from 0 becomes the file's place from 1, which AnalyseOne passes on to the ASM part.
  calls.analyse = [&](size_t i) {
    return RunBatchFile(options, runs[i], static_cast<int>(i) + 1, hooks);
  };
  calls.ended = [&](const BatchFileResult& r) { progress.Ended(r.status != kBatchOk); };
  // Builds the result of a run whose analysis never returned one, with the reason given by the
  // caller. The run counts as unreadable, so the other files go on and the exit status shows the
  // loss.
  calls.lost = [&](size_t i, const std::string& why) {
    BatchFileResult r;
    r.err = "delvorin-batch: " + runs[i] + ": the analysis " + why + "\n";
    r.status = kBatchUnreadable;
    return r;
  };
  // Results are printed and then kept without their text. What is kept is the status, the gathered
  // rows and the ASM part.
  calls.take = [&](size_t, BatchFileResult&& r) {
    // Printed in the order of the files, whichever ended first; the exit status is the
    // worst of them.
    progress.Clear();
    err << r.err;
    out << r.out << std::flush;
    progress.Show();
    status = std::max(status, r.status);
    // Their memory goes with them (clear(), or assigning an empty string, keeps it): a batch of
    // thousands of files keeps only what is gathered over them.
    std::string().swap(r.out);
    std::string().swap(r.err);
    results.push_back(std::move(r));
  };
  // A run without --method is one analysis, so it always runs in one worker. BatchWorkers weighs
  // --jobs against the number of runs and the cores available.
  const int workers =
      options.method.empty() ? 1 : BatchWorkers(options.jobs, runs.size(), AvailableCores());
  // This call returns only after every run has ended or been reported lost, so results holds one
  // entry per run from here on.
  RunInWorkers(runs.size(), workers, calls);
  progress.Clear();
  // The outputs gathered over all the files are written here, from results in file order.
  if (!WriteBatchTables(options, results, err)) status = std::max(status, kBatchUsage);
  // The ASM document is written even when the tables failed. The larger of the two statuses is
  // kept, so a write failure never lowers the status of an earlier run.
  return std::max(status, WriteAsmOutput(options, results, err));
}

}  // namespace delvorin
