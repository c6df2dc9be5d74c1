// The Delvorin window. "delvorin FILE" opens FILE at start ("--associated" with the load
// option "Load associated data", for a method file); "--settings F" and "--set N=V"
// then set controls by name as delvorin-batch does, and "--fit" fits the kinetics as the
// Fit button does; "delvorin --check [FILE]" starts the program as usual (the title window,
// then the main window from its timer), loads FILE as the command line does, and closes
// through the normal exit path without asking, so that the settings file is written
// (used where there is no display), printing how soon the window was shown and how soon
// with FILE loaded; "delvorin --version" prints the version.
#include <QApplication>
#include <QElapsedTimer>
#include <QSize>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/analysis.h"
#include "core/build_info.h"
#include "core/kinetics/kinetics_options.h"
#include "core/kinetics/model_adoption.h"
#include "core/recent_lists.h"
#include "core/settings_script.h"
#include "io/program_layout.h"
#include "io/settings_location.h"
#include "ui/dialog_pictures.h"
#include "ui/fit_progress_dialog.h"
#include "ui/graph_prop_dialog.h"
#include "ui/help_browser.h"
#include "ui/kinetics_options_dialog.h"
#include "ui/main_form.h"
#include "ui/model_comparison_dialog.h"
#include "ui/plot/t_plot.h"
#include "ui/print_prop_dialog.h"
#include "ui/program_icon.h"
#include "ui/save_method_dialog.h"
#include "ui/stage_tab_bar.h"
#include "ui/title_form.h"

namespace {

// The start-up check: no question is shown (the close is answered Yes) and messages go to
// the error output instead of boxes. Once the first paint has loaded the file, the window
// reports and closes as the user would close it; the exit code tells the outcome.
// startMs: the program's start on the monotonic clock (QElapsedTimer::msecsSinceReference).
int Check(delvorin::TMainForm& form, bool withFile, qint64 startMs) {
  form.host().autoAnswer = true;
  form.host().recordMessages = true;
  int result = 1;
  form.onStartDone = [&form, &result, withFile, startMs] {
    const int pages = form.PageControl()->count();
    const bool ok = form.isVisible() && pages == 12;
    std::printf("Delvorin window %s: %dx%d, %d pages, tool bar with %d actions\n",
                ok ? "came up" : "FAILED to come up", form.width(), form.height(), pages,
                static_cast<int>(form.findChildren<QAction*>().size()));
    const bool loaded = !withFile || form.CommandLineLoaded().value_or(false);
    if (withFile) std::printf("load %s\n", loaded ? "succeeded" : "FAILED");
    // How soon the window is there, and with the file: the load's own time apart.
    const delvorin::TMainForm::StartTimes& t = form.Started();
    std::printf("window shown after %.2f s", (t.shown - startMs) / 1000.0);
    if (withFile && t.loadEnded >= 0)
      std::printf(", with the file loaded after %.2f s (the load itself %.2f s)",
                  (t.loadEnded - startMs) / 1000.0, (t.loadEnded - t.loadBegan) / 1000.0);
    std::printf("\n");
    for (const auto& shown : form.host().shownMessages)
      std::fprintf(stderr, "delvorin: %s: %s\n", shown.caption.c_str(), shown.text.c_str());
    result = ok && loaded ? 0 : 1;
    form.close();
  };
  const int loop = QApplication::exec();
  return loop != 0 ? loop : result;
}

// The window of the program that has this object name (the title window lives in main).
QWidget* TopLevelNamed(const char* name) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->objectName() == name) return widget;
  return nullptr;
}

// The check is meant for machines without a screen, where Qt's default platform would
// abort: with no display to talk to and no platform chosen, it runs offscreen.
void UseOffscreenWithoutDisplay(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "-platform") return;
  for (const char* chosen : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(chosen);
    if (value && *value) return;
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

bool ReadSettings(const std::string& path, std::vector<delvorin::ControlSetting>& settings) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (in && delvorin::ParseSettingsText(text.str(), path, settings, error)) return true;
  std::fprintf(stderr, "delvorin: %s\n",
               error.empty() ? ("cannot read " + path).c_str() : error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QElapsedTimer startClock;
  startClock.start();
  bool check = false;
  bool associated = false;
  std::string file;
  std::string page;
  std::string grab;
  std::string grabDialog;
  std::string grabDialogFile;
  int fit = -1;
  std::vector<QSize> sizes;
  std::vector<delvorin::ControlSetting> settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--check") {
      check = true;
    } else if (arg == "--version") {
      std::printf("%s\n", delvorin::VersionLine("delvorin").c_str());
      return 0;
    } else if (arg == "--help") {
      std::printf(
          "usage: delvorin [--check] [--associated] [--settings FILE] [--set NAME=VALUE]...\n"
          "                [FILE]\n"
          "  FILE              a data or method file to open at start\n"
          "  --associated      the load option \"Load associated data\": a method file\n"
          "                    brings the data it was made on\n"
          "  --settings FILE   NAME=VALUE lines that set controls after FILE is loaded\n"
          "  --set NAME=VALUE  set one control after FILE is loaded (as delvorin-batch)\n"
          "  --fit [N]         after the settings, fit the kinetics of every flow cell that\n"
          "                    has a model (or of flow cell N only), as the Fit button does\n"
          "  --page NAME       show that page (Data, Zero, Crop, ...) once the file is loaded\n"
          "  --grab FILE.png   save a picture of the window once it is shown, then exit\n"
          "  --grab-dialog NAME FILE.png\n"
          "                    save a picture of that dialog (kinetics-options,\n"
          "                    compare-models (the shown flow cell's comparison),\n"
          "                    kinetics-options-link (open at its Link tab),\n"
          "                    kinetics-options-steps (open at its Steps tab),\n"
          "                    save-method, graph-properties, print, reorder, chop,\n"
          "                    hide, title (the splash window) or help:TOPIC, the help\n"
          "                    window at a topic such as help:contents/contents.htm) as\n"
          "                    it opens, then exit\n"
          "  --size WxH        resize the window to W by H pixels before the picture (give\n"
          "                    it again to resize in turn: --size 700x400 --size 1200x800)\n"
          "  --check           start as usual, load FILE, report whether the window came\n"
          "                    up and FILE loaded and how soon, and close as the user\n"
          "                    would (the settings file is written); exit code 0 on\n"
          "                    success\n"
          "  --version         print the program's name and version, and exit\n"
          "  --help            print this text, and exit\n");
      return 0;
    } else if (arg == "--associated") {
      associated = true;
    } else if (arg == "--page" && i + 1 < argc) {
      page = argv[++i];
    } else if (arg == "--grab" && i + 1 < argc) {
      grab = argv[++i];
    } else if (arg == "--grab-dialog" && i + 2 < argc) {
      grabDialog = argv[++i];
      grabDialogFile = argv[++i];
      if (grabDialog != "kinetics-options" && grabDialog != "kinetics-options-link" &&
          grabDialog != "kinetics-options-steps" && grabDialog != "save-method" &&
          grabDialog != "compare-models" && grabDialog != "graph-properties" &&
          grabDialog != "print" && !delvorin::IsDataDialogName(grabDialog) &&
          grabDialog != "title" && grabDialog.rfind("help:", 0) != 0) {
        std::fprintf(stderr,
                     "delvorin: --grab-dialog knows kinetics-options, kinetics-options-link, "
                     "kinetics-options-steps, "
                     "compare-models, save-method, graph-properties, print, reorder, chop, "
                     "hide, title and "
                     "help:TOPIC\n");
        return 2;
      }
    } else if (arg == "--fit") {
      // An optional flow cell number (1 to 4) follows, as for delvorin-batch.
      fit = 0;
      const std::string next = i + 1 < argc ? argv[i + 1] : "";
      if (next.size() == 1 && next[0] >= '1' && next[0] <= '4') {
        fit = next[0] - '0';
        ++i;
      }
    } else if (arg == "--size" && i + 1 < argc) {
      int w = 0, h = 0;
      if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 1 || h < 1) {
        std::fprintf(stderr, "delvorin: --size wants WxH, e.g. 900x600\n");
        return 2;
      }
      sizes.emplace_back(w, h);
    } else if (arg == "--settings" && i + 1 < argc) {
      if (!ReadSettings(argv[++i], settings)) return 2;
    } else if (arg == "--set" && i + 1 < argc) {
      delvorin::ControlSetting setting;
      std::string error;
      if (!delvorin::ParseSetting(argv[++i], setting, error)) {
        std::fprintf(stderr, "delvorin: %s\n", error.c_str());
        return 2;
      }
      setting.origin = "--set";
      settings.push_back(setting);
    } else {
      file = arg;
    }
  }
  if (check) UseOffscreenWithoutDisplay(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Delvorin2");
  QApplication::setApplicationVersion(QString::fromStdString(delvorin::VersionLine("delvorin")));
  // The desktop entry of an installed program names its windows and gives them its icon.
  QGuiApplication::setDesktopFileName("org.delvorin.Delvorin");
  QApplication::setWindowIcon(delvorin::ProgramIcon());
  // The title window comes first (it reads the settings) and goes last (it writes them).
  const std::string executable = QCoreApplication::applicationFilePath().toStdString();
  const delvorin::ProgramLayout layout = delvorin::FindProgramLayout(executable);
  delvorin::TTitleForm title(
      delvorin::ProgramSettingsPath(layout, delvorin::SettingsEnvironment::OfProcess(),
                                    delvorin::FolderIsWritable),
      delvorin::StartDataPath(layout, executable));
  title.show();
  delvorin::TMainForm form(nullptr, &title);
  title.SetMainWindow(&form);
  // --associated asks for the data of a method named here; without it the choice last made
  // in the load dialog holds.
  if (associated) form.analysis().Load.LoadAssociatedData = true;
  form.SetCommandLineFile(file);
  if (check) return Check(form, !file.empty(), startClock.msecsSinceReference());
  form.SetStartSettings(std::move(settings));
  form.SetStartFit(fit);
  // A picture is taken without anyone to close a fit that failed.
  if (!grab.empty() || !grabDialog.empty()) form.FitProgressDialog()->closeWhenFinished = true;
  // Pictures and page choices are for scripts: the window comes at once. Otherwise the
  // title window's timer shows it.
  const bool scripted = !page.empty() || !grab.empty() || !sizes.empty() || !grabDialog.empty();
  if (scripted) form.show();
  if (scripted) {
    // After the first paint has loaded the file, applied the settings and run the fits.
    form.onStartDone = [&form, page, grab, sizes, grabDialog, grabDialogFile] {
      // A moment later, once the window system has settled the window's first geometry (a
      // resize sent before that can be undone by it).
      QTimer::singleShot(300, &form, [&form, page, grab, sizes, grabDialog, grabDialogFile] {
        if (!page.empty()) form.ShowPageNamed(page);
        // Each size in turn, with the events of each resize handled before the next.
        for (const QSize& size : sizes) {
          form.resize(size);
          for (int k = 0; k < 5; ++k) QApplication::processEvents();
        }
        auto save = [](QWidget* widget, const std::string& path) {
          const bool saved = widget->grab().save(QString::fromStdString(path));
          std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "saved" : "could not save",
                       path.c_str());
          return saved;
        };
        // The dialog shown, and a moment later its picture (and the window's) taken.
        auto grabShown = [&form, grab, grabDialogFile, save](QWidget* dialog,
                                                             std::shared_ptr<QWidget> owned) {
          dialog->show();
          QTimer::singleShot(300, &form, [&form, dialog, owned, grab, grabDialogFile, save] {
            const bool saved = save(dialog, grabDialogFile);
            dialog->hide();
            const bool all = saved && (grab.empty() || save(&form, grab));
            QApplication::exit(all ? 0 : 1);
          });
        };
        if (grabDialog == "title") {
          grabShown(TopLevelNamed("TitleForm"), nullptr);
          return;
        }
        if (grabDialog.rfind("help:", 0) == 0) {
          delvorin::ShowHelpTopic(grabDialog.substr(5));
          grabShown(delvorin::HelpBrowser(), nullptr);
          return;
        }
        if (grabDialog == "save-method") {
          std::shared_ptr<QWidget> dialog = form.CreateSaveMethodDialog();
          grabShown(dialog.get(), dialog);
          return;
        }
        if (grabDialog == "graph-properties") {
          // The dialog as the Data page's graph opens it.
          auto* dialog = new delvorin::TGraphPropDlg(form.analysis(), &form);
          dialog->Fill(*form.findChild<delvorin::TPlot*>("DataPlot"), delvorin::PageId::Data,
                       delvorin::GraphRole::DataGraph);
          grabShown(dialog, nullptr);
          return;
        }
        if (grabDialog == "compare-models") {
          // The shown flow cell's models compared, then the table as the button shows it.
          delvorin::Analysis& a = form.analysis();
          const int fc = a.Page.Kinetics.FlowCell();
          delvorin::FlowCellComparison c = delvorin::CompareFlowCellModels(a, fc, nullptr);
          if (c.Models.empty()) {
            std::fprintf(stderr, "delvorin: flow cell %d has no kinetic model to compare\n", fc);
            QApplication::exit(1);
            return;
          }
          delvorin::KeepComparison(a, std::move(c));
          grabShown(new delvorin::TModelComparisonDialog(a, fc, &form), nullptr);
          return;
        }
        if (grabDialog == "print") {
          delvorin::TPrintPropDialog* dialog = form.PrintDialog();
          dialog->ShowFilled();
          grabShown(dialog, nullptr);
          return;
        }
        if (delvorin::IsDataDialogName(grabDialog)) {
          QWidget* dialog = delvorin::ShowDataDialog(form.analysis(), &form, grabDialog);
          if (!dialog) {
            std::fprintf(stderr, "delvorin: the %s dialog needs loaded data\n", grabDialog.c_str());
            QApplication::exit(1);
            return;
          }
          grabShown(dialog, nullptr);
          return;
        }
        if (!grabDialog.empty()) {
          delvorin::TKinOptionsDlg* dialog = form.KinOptionsDialog();
          if (grabDialog == "kinetics-options-link")
            form.analysis().Page.KineticsOptions.ActiveTab = delvorin::LinkTab;
          if (grabDialog == "kinetics-options-steps")
            form.analysis().Page.KineticsOptions.ActiveTab = delvorin::StepsTab;
          dialog->ShowFilled();
          grabShown(dialog, nullptr);
          return;
        }
        if (grab.empty()) return;
        QTimer::singleShot(300, &form,
                           [&form, grab, save] { QApplication::exit(save(&form, grab) ? 0 : 1); });
      });
    };
  }
  return QApplication::exec();
}
