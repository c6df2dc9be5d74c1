// The window's desktop habits: its keys, the open dialog's types and what it remembers, the
// pages with flow-cell tabs opening where the data are, and the graphs' "Updating…" mark.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QShortcut>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "io/data_file_types.h"
#include "io/settings_file.h"
#include "support/example_settings.h"
#include "support/qt_test_app.h"
#include "support/scratch_folder.h"
#include "ui/grid/delvorin_grid.h"
#include "ui/load_dialog.h"
#include "ui/main_form.h"
#include "ui/pages/kinetics_page_view.h"
#include "ui/title_form.h"
#include "ui/updating_mark.h"
#include "ui/window_keys.h"

namespace delvorin {
namespace {

class DesktopHabitsTest : public testing::QtAppTest {};

// Every window key, pressed in an edit box and in the injection table, triggers its action
// and no other (the actions' own work is unhooked: the test asks only which one fires).
TEST_F(DesktopHabitsTest, EachWindowKeyTriggersItsActionFromAnyControl) {
  TMainForm form;
  form.host().autoAnswer = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Every action as it is when it can act (the window follows the analysis' tool state).
  form.analysis().Tools.SaveMethodEnabled = true;
  form.analysis().Tools.PrintEnabled = true;
  std::map<std::string, std::unique_ptr<QSignalSpy>> spies;
  for (const char* name :
       {"LoadButton", "SaveMethodButton", "PrintButton", "UndoButton", "RedoButton"}) {
    QAction* action = form.Action(name);
    ASSERT_NE(action, nullptr) << name;
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    action->setEnabled(true);
    spies[name] = std::make_unique<QSignalSpy>(action, &QAction::triggered);
  }
  QWidget* box = form.findChild<QLineEdit*>("StockConcBox");
  QWidget* table = form.findChild<TDelvorinGrid*>("SchemeGrid");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(table, nullptr);
  for (QWidget* target : {box, table}) {
    for (const WindowKey& key : WindowKeys()) {
      for (auto& [name, spy] : spies) spy->clear();
      target->setFocus();
      QTest::keySequence(target, key.Key);
      for (auto& [name, spy] : spies)
        EXPECT_EQ(spy->count(), name == key.Action ? 1 : 0)
            << key.Key.toString().toStdString() << " in " << target->objectName().toStdString()
            << ": " << name;
    }
  }
  // The tool tips name the keys.
  EXPECT_EQ(form.Action("RedoButton")->toolTip(), "Redo (Ctrl+R, Ctrl+Shift+Z)");
}

// No key is listed for two different commands anywhere in the window: the tool bar, the
// injection tables' menus and the window's own short-cuts.
TEST_F(DesktopHabitsTest, NoKeyNamesTwoCommands) {
  TMainForm form;
  form.host().autoAnswer = true;
  // A key names one command in each window (a dialog's own Undo has the window's keys).
  std::map<QString, std::set<QString>> commands;
  auto windowOf = [](QObject* object) {
    while (object && !object->isWidgetType()) object = object->parent();
    return object ? static_cast<QWidget*>(object)->window()->objectName() + " " : QString();
  };
  for (QAction* action : form.findChildren<QAction*>())
    for (const QKeySequence& key : action->shortcuts())
      commands[windowOf(action) + key.toString()].insert(action->objectName());
  for (QShortcut* shortcut : form.findChildren<QShortcut*>())
    commands[shortcut->key().toString()].insert("shortcut:" + shortcut->key().toString());
  for (const auto& [key, names] : commands)
    EXPECT_EQ(names.size(), 1u) << key.toStdString() << ": " << names.begin()->toStdString()
                                << " and " << names.rbegin()->toStdString();
  // The table menu's commands that once shared a key with Redo and Print have their own.
  for (const char* item : {"ReorderItem", "ChopItem"}) {
    QAction* action = form.findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item;
    ASSERT_FALSE(action->shortcut().isEmpty()) << item;
    for (const WindowKey& key : WindowKeys()) EXPECT_NE(action->shortcut(), key.Key) << item;
  }
}

// "Data files" lists the patterns of every kind of file the readers take, and the dialog
// lists the four types in their fixed places.
TEST_F(DesktopHabitsTest, DataFilesListEveryReadersPatterns) {
  const QStringList filters = LoadDialog::FileTypeFilters();
  ASSERT_EQ(filters.size(), 4);
  EXPECT_TRUE(filters[LoadDialog::kStartFileType - 1].startsWith("Data files ("));
  EXPECT_TRUE(filters[LoadDialog::kMethodFileType - 1].startsWith("Delvorin files ("));
  const QString data = filters[LoadDialog::kStartFileType - 1];
  for (const DataFileKind& kind : DataFileKinds()) {
    ASSERT_FALSE(kind.Patterns.empty()) << kind.Name;
    for (std::string_view pattern : kind.Patterns)
      EXPECT_TRUE(data.contains(QString::fromUtf8(pattern.data(), pattern.size())))
          << kind.Name << ": " << pattern;
  }
  // The folder runs of the batch command take the same names, in any letter case.
  for (const char* name : {"a.txt", "b.CSV", "c.blr", "d.ble", "e.frd", "f.xml"})
    EXPECT_TRUE(HasDataFileExtension(name)) << name;
  for (const char* name : {"g.dlv", "h.pdf", "txt", "i."})
    EXPECT_FALSE(HasDataFileExtension(name)) << name;
}

// The type chosen last and the folder of the file loaded last are where the next run's
// dialog starts: the settings file carries them from one run to the next.
TEST_F(DesktopHabitsTest, TheDialogRemembersTheTypeAndFolderAcrossRuns) {
  testing::ScratchFolder folder("remembered_type");
  const std::string settings = folder.Path("Delvorin2.ini");
  const QString run = QString::fromStdString(
      folder.Write("run.txt",
                   "Vers 3.41 Data\nConc1\t1.00e-7\nStart1\t0\nStop1\t2\nFlow\t30\n"
                   "Time1\tData1\n0\t1.5\n1\t1.7\n2\t1.9\n"));
  // Types that list the text table; the second run goes back to the first type.
  for (int chosenType : {4, 2}) {
    {
      TTitleForm title(settings, "/opt/dv/delvorin", 1.0);
      TMainForm form(nullptr, &title);
      form.host().autoAnswer = true;
      form.host().recordMessages = true;
      std::unique_ptr<LoadDialog> dialog = form.CreateLoadDialog();
      dialog->selectNameFilter(LoadDialog::FileTypeFilters()[chosenType - 1]);
      dialog->setDirectory(QFileInfo(run).absolutePath());
      dialog->selectFile(run);
      form.LoadDialogAccepted(*dialog);
      ASSERT_TRUE(form.analysis().DataLoaded);
    }
    TTitleForm title(settings, "/opt/dv/delvorin", 1.0);
    TMainForm form(nullptr, &title);
    form.host().autoAnswer = true;
    std::unique_ptr<LoadDialog> next = form.CreateLoadDialog();
    EXPECT_EQ(next->FileType(), chosenType);
    EXPECT_EQ(next->directory().absolutePath(), QFileInfo(run).absolutePath());
  }
}

// A titled long table of one flow cell (3): the pages show one tab and open on it.
std::string OneFlowCellRun(testing::ScratchFolder& folder) {
  std::string text = "Time,Response,Concentration (nM),Cycle,Flow cell\n";
  for (int cycle = 1; cycle <= 2; ++cycle)
    for (int t = 0; t <= 5; ++t)
      text += std::to_string(t) + "," + std::to_string(t * cycle) + "," +
              std::to_string(10 * cycle) + "," + std::to_string(cycle) + ",3\n";
  return folder.Write("one_cell.csv", text);
}

TEST_F(DesktopHabitsTest, FlowCellPagesOpenOnTheFirstSampleFlowCellWithTheRunsTabs) {
  testing::ScratchFolder folder("one_cell");
  struct Case {
    std::string file;
    bool associated;
    int visibleTabs;
    QString current;
  };
  for (const Case& c : {Case{testing::ExamplePath("example_run.dlv"), true, 4, "Fc 2"},
                        Case{OneFlowCellRun(folder), false, 1, "Fc 3"}}) {
    TMainForm form;
    form.host().autoAnswer = true;
    form.host().recordMessages = true;
    form.resize(1100, 750);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.analysis().Load.LoadAssociatedData = c.associated;
    ASSERT_TRUE(form.LoadChosen(c.file)) << c.file;
    for (const char* page : {"Affinity", "Kinetics"}) {
      ASSERT_TRUE(form.ShowPageNamed(page)) << page;
      const char* tabsName = std::string(page) == "Kinetics" ? "KinFcTab" : "FitFcTab";
      auto* tabs = form.findChild<QTabBar*>(tabsName);
      ASSERT_NE(tabs, nullptr) << tabsName;
      int visible = 0;
      for (int i = 0; i < tabs->count(); ++i) visible += tabs->isTabVisible(i) ? 1 : 0;
      EXPECT_EQ(visible, c.visibleTabs) << c.file << " " << page;
      EXPECT_EQ(tabs->tabText(tabs->currentIndex()), c.current) << c.file << " " << page;
    }
  }
}

// The mark shows on the graphs in sight once a run has gone on for its moment, and goes
// when the run ends; a wait for the delay shows it too.
TEST_F(DesktopHabitsTest, TheUpdatingMarkShowsOnTheGraphsWhileARunLasts) {
  TMainForm form;
  form.host().autoAnswer = true;
  form.resize(900, 600);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  UpdatingMark mark(form, 0);
  auto shownMarks = [&form] {
    int n = 0;
    for (QLabel* label : form.findChildren<QLabel*>("UpdatingMark"))
      n += label->isVisible() && label->text() == QString::fromUtf8(UpdatingMark::kText) ? 1 : 0;
    return n;
  };
  mark.StageStarted();
  EXPECT_TRUE(mark.Shown());
  EXPECT_EQ(shownMarks(), 1);  // the Data page's graph
  mark.RunEnded();
  EXPECT_EQ(shownMarks(), 0);
  mark.DelayStarted();
  QTest::qWait(20);
  EXPECT_EQ(shownMarks(), 1);
  mark.DelayStopped();
  EXPECT_EQ(shownMarks(), 0);

  // The window's own mark waits for its moment: a quick run shows nothing.
  UpdatingMark slow(form, 10000);
  slow.StageStarted();
  EXPECT_FALSE(slow.Shown());
  slow.RunEnded();
}

}  // namespace
}  // namespace delvorin
