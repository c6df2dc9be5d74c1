// Work the user did is never lost without a question: closing the window, or loading another
// file over an analysis that changed since it was loaded or saved, asks whether to save it
// first (Save, Discard, Cancel). And a method opened from the recent list loads as the user
// last chose in the load dialog, the Data page saying so when it came without its data.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "core/control_registry.h"
#include "support/example_settings.h"
#include "support/qt_test_app.h"
#include "support/scratch_folder.h"
#include "ui/data_page.h"
#include "ui/load_dialog.h"
#include "ui/main_form.h"
#include "ui/qt_host.h"
#include "ui/save_method_dialog.h"
#include "ui/title_form.h"

namespace delvorin {
namespace {

class UnsavedChangesTest : public testing::QtAppTest {
 protected:
  // The window shown with a small run loaded, questions kept instead of shown.
  void ShowWithRun(TMainForm& form) {
    form.host().recordMessages = true;
    form.host().autoAnswer = true;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(form.LoadChosen(run_));
    ASSERT_FALSE(form.AnalysisChanged());
  }

  testing::ScratchFolder folder_{"unsaved_changes"};
  std::string run_ =
      folder_.Write("run.txt",
                    "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\t081208a Fc=1 - 2_X\t"
                    "081208a Fc=1 - 2_Y\n0\t1\t0\t2\n1\t2\t1\t3\n2\t3\t2\t4\n3\t4\t3\t5\n");
};

TEST_F(UnsavedChangesTest, ClosingAChangedAnalysisAsksToSaveItFirst) {
  TMainForm form;
  ASSERT_NO_FATAL_FAILURE(ShowWithRun(form));
  // Unchanged: only the plain question; No keeps the window.
  form.host().autoAnswer = false;
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.host().saveQuestions.empty());

  // A typed concentration is work no file keeps yet.
  ASSERT_EQ(SetControl(form.analysis(), "SchemeGrid[A1]", "5u"), "");
  EXPECT_TRUE(form.AnalysisChanged());
  form.host().autoSaveAnswer = SaveAnswer::Cancel;
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  ASSERT_EQ(form.host().saveQuestions.size(), 1u);
  EXPECT_EQ(form.host().saveQuestions[0].caption, "Close");
  EXPECT_NE(form.host().saveQuestions[0].text.find("Save the changes before closing?"),
            std::string::npos);
  EXPECT_EQ(form.analysis().Page.Data.SchemeGrid.Text(1, 1), "5u");

  form.host().autoSaveAnswer = SaveAnswer::Discard;
  EXPECT_TRUE(form.close());
}

TEST_F(UnsavedChangesTest, SaveSavesThroughTheSaveDialogAndThenCloses) {
  TMainForm form;
  ASSERT_NO_FATAL_FAILURE(ShowWithRun(form));
  ASSERT_EQ(SetControl(form.analysis(), "SchemeGrid[A2]", "7u"), "");
  const std::string path = folder_.Path("kept.dlv");
  // The save dialog comes up; the user names the file and confirms.
  bool dialogShown = false;
  QTimer::singleShot(0, &form, [&] {
    auto* dialog = qobject_cast<SaveMethodDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialogShown = true;
    dialog->setDirectory(QString::fromStdString(folder_.Path("")));
    dialog->selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(dialog, "accept");
  });
  form.host().autoSaveAnswer = SaveAnswer::Save;
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(dialogShown);
  const std::string saved = testing::FileBytes(path);
  EXPECT_EQ(saved.rfind("Delvorin 2.00 Method File\n", 0), 0u);
  EXPECT_NE(saved.find("7u"), std::string::npos);
  EXPECT_FALSE(form.AnalysisChanged());
}

TEST_F(UnsavedChangesTest, ACancelledSaveKeepsTheWindowOpen) {
  TMainForm form;
  ASSERT_NO_FATAL_FAILURE(ShowWithRun(form));
  ASSERT_EQ(SetControl(form.analysis(), "SchemeGrid[A2]", "7u"), "");
  QTimer::singleShot(0, &form, [] {
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
  });
  form.host().autoSaveAnswer = SaveAnswer::Save;
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.AnalysisChanged());
  form.host().autoSaveAnswer = SaveAnswer::Discard;
}

TEST_F(UnsavedChangesTest, LoadingOverAChangedAnalysisAsksFirst) {
  TMainForm form;
  ASSERT_NO_FATAL_FAILURE(ShowWithRun(form));
  ASSERT_EQ(SetControl(form.analysis(), "SchemeGrid[A1]", "5u"), "");
  const std::string other = folder_.Write("other.txt", "0\t5\n1\t6\n2\t7\n3\t8\n");
  form.host().autoSaveAnswer = SaveAnswer::Cancel;
  form.FileListClick(other, false);
  ASSERT_EQ(form.host().saveQuestions.size(), 1u);
  EXPECT_EQ(form.host().saveQuestions[0].caption, "Load");
  EXPECT_EQ(form.analysis().DataFilePath, run_);
  EXPECT_EQ(form.analysis().Page.Data.SchemeGrid.Text(1, 1), "5u");

  form.host().autoSaveAnswer = SaveAnswer::Discard;
  form.FileListClick(other, false);
  EXPECT_EQ(form.analysis().DataFilePath, other);
  EXPECT_FALSE(form.AnalysisChanged());
  // Nothing changed since: the next load asks nothing.
  form.FileListClick(run_, false);
  EXPECT_EQ(form.host().saveQuestions.size(), 2u);
}

// Looking at the pages of an analysis is no change to it; typing into a box is.
TEST_F(UnsavedChangesTest, ShowingPagesIsNoChangeButTypingIs) {
  TMainForm form;
  form.host().recordMessages = true;
  form.host().autoAnswer = true;
  form.analysis().Load.LoadAssociatedData = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(form.LoadChosen(testing::ExamplePath("example_run.dlv")));
  const std::string loaded = MethodChangeText(form.analysis());
  // (The Result page fills in its choice of graphs when first shown, which the method file
  // keeps: it is left out here.)
  for (const char* page : {"Zero", "Crop", "Align", "Ref", "Dmso", "Blank", "Compound", "Bound",
                           "Affinity", "Kinetics", "Data"}) {
    ASSERT_TRUE(form.ShowPageNamed(page)) << page;
    QApplication::processEvents();
    const std::string now = MethodChangeText(form.analysis());
    size_t at = 0;
    while (at < now.size() && at < loaded.size() && now[at] == loaded[at]) ++at;
    EXPECT_FALSE(form.AnalysisChanged()) << page << ": " << loaded.substr(at > 40 ? at - 40 : 0, 80)
                                         << " | " << now.substr(at > 40 ? at - 40 : 0, 80);
  }
  ASSERT_EQ(SetControl(form.analysis(), "StockConcBox", "20u"), "");
  EXPECT_TRUE(form.AnalysisChanged());
}

// The window keeps a digest of the loaded curves, not a copy: a change to any loaded point
// is a change, and putting the point back as it was is none.
TEST_F(UnsavedChangesTest, ALoadedPointChangedIsAChangeAndPutBackIsNone) {
  struct Case {
    const char* what;
    std::function<double&(StageBuffer&)> value;
    double changed;
  };
  const std::vector<Case> cases = {
      {"a response", [](StageBuffer& raw) -> double& { return raw.Y(1)[2]; }, 3.5},
      {"a time", [](StageBuffer& raw) -> double& { return raw.X(0)[3]; }, 3.25},
  };
  TMainForm form;
  ASSERT_NO_FATAL_FAILURE(ShowWithRun(form));
  StageBuffer& raw = form.analysis().Store.Raw();
  for (const Case& c : cases) {
    double& value = c.value(raw);
    const double was = value;
    value = c.changed;
    EXPECT_TRUE(form.AnalysisChanged()) << c.what;
    value = was;
    EXPECT_FALSE(form.AnalysisChanged()) << c.what;
  }
  // A mark on a loaded point (a label set on a graph).
  const int32_t flag = raw.PointFlags(0)[1];
  raw.PointFlags(0)[1] = flag | 1;
  EXPECT_TRUE(form.AnalysisChanged());
  raw.PointFlags(0)[1] = flag;
  EXPECT_FALSE(form.AnalysisChanged());
}

// The question the window shows: Save, Discard and Cancel, Save the default.
TEST_F(UnsavedChangesTest, TheQuestionOffersSaveDiscardAndCancel) {
  const auto box = CreateSaveQuestion(nullptr, "text", "Close");
  EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Save));
  EXPECT_EQ(box->escapeButton(), box->button(QMessageBox::Cancel));
}

// The "Load associated data" choice is kept in the settings file; a method chosen from the
// recent list in a later run loads with its data.
TEST_F(UnsavedChangesTest, ARecentMethodLoadsAsTheLoadDialogLastChose) {
  const std::string settings = folder_.Path("Delvorin2.ini");
  {
    TTitleForm title(settings, "/opt/dv/delvorin", 1.0);
    TMainForm form(nullptr, &title);
    form.host().recordMessages = true;
    form.host().autoAnswer = true;
    EXPECT_FALSE(form.analysis().Load.LoadAssociatedData);
    std::unique_ptr<LoadDialog> dialog = form.CreateLoadDialog();
    dialog->AssociatedDataBox()->setChecked(true);
    dialog->selectFile(QString::fromStdString(testing::ExamplePath("example_run.dlv")));
    form.LoadDialogAccepted(*dialog);
    EXPECT_TRUE(form.analysis().DataLoaded);
  }
  TTitleForm title(settings, "/opt/dv/delvorin", 1.0);
  TMainForm form(nullptr, &title);
  form.host().recordMessages = true;
  form.host().autoAnswer = true;
  EXPECT_TRUE(form.analysis().Load.LoadAssociatedData);
  form.FileListClick(testing::ExamplePath("example_run.dlv"), false);
  EXPECT_TRUE(form.analysis().DataLoaded);
  EXPECT_TRUE(form.DataPage()->MethodNote()->isHidden());
}

// A method read without its data says so on the Data page, until data are loaded.
TEST_F(UnsavedChangesTest, TheDataPageSaysWhenAMethodCameWithoutItsData) {
  TMainForm form;
  form.host().recordMessages = true;
  form.host().autoAnswer = true;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.analysis().Load.LoadAssociatedData = false;
  ASSERT_TRUE(form.LoadChosen(testing::ExamplePath("example_run.dlv")));
  ASSERT_FALSE(form.analysis().DataLoaded);
  QLabel* note = form.DataPage()->MethodNote();
  EXPECT_TRUE(note->isVisible());
  EXPECT_TRUE(note->text().contains("example_run.dlv"));
  EXPECT_TRUE(note->text().contains("Load associated data"));
  ASSERT_TRUE(form.LoadChosen(run_));
  EXPECT_FALSE(note->isVisible());
}

}  // namespace
}  // namespace delvorin
