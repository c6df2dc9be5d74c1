// The Save method button and its dialog: when the button can be pressed, what the dialog
// offers, and that confirming it copies the options back and writes the file.
#include "ui/save_method_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "support/qt_test_app.h"
#include "support/scratch_folder.h"
#include "ui/main_form.h"

namespace delvorin {
namespace {

// Adds nothing to QtAppTest; each test builds its own dialog or main window and drops it at the
// end of the test.
class SaveMethodDialogTest : public testing::QtAppTest {};

// The dialog is built with no parent and an empty directory; its two check boxes must start from
// the SaveOptions it is given, here SaveAssociatedData true and DataAsText left false.
TEST_F(SaveMethodDialogTest, OffersOneFileTypeAndShowsTheRememberedOptions) {
  SaveOptions options;
  options.SaveAssociatedData = true;
  SaveMethodDialog dialog(nullptr, QString(), options);
  EXPECT_EQ(dialog.windowTitle(), "Save Method");
  EXPECT_EQ(dialog.nameFilters(), QStringList{"Delvorin files (*.dlv)"});
  EXPECT_EQ(dialog.defaultSuffix(), "dlv");
  EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_EQ(dialog.AssociatedDataBox()->text(), "Save associated data");
  EXPECT_EQ(dialog.DataAsTextBox()->text(), "Data as text");
  EXPECT_TRUE(dialog.AssociatedDataBox()->isChecked());
  EXPECT_FALSE(dialog.DataAsTextBox()->isChecked());

  // Nothing is written back until the options are copied.
  dialog.AssociatedDataBox()->setChecked(false);
  dialog.DataAsTextBox()->setChecked(true);
  EXPECT_TRUE(options.SaveAssociatedData);
  // CopyOptions writes both boxes into options, so the false and true set on the boxes above now
  // show in SaveAssociatedData and DataAsText.
  dialog.CopyOptions(options);
  EXPECT_FALSE(options.SaveAssociatedData);
  EXPECT_TRUE(options.DataAsText);
}

TEST_F(SaveMethodDialogTest, TheButtonFollowsTheAnalysisAndConfirmingSaves) {
  testing::ScratchFolder folder("save_method_dialog");
  // A two-column tab-separated table with four rows, enough for LoadChosen to succeed and enable
  // the button.
  const std::string run =
      folder.Write("run.txt", "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n2\t3\n3\t4\n");
  TMainForm form;
  // Messages are kept in shownMessages rather than shown, so the check after the save can see that
  // none were raised.
  form.host().recordMessages = true;
  EXPECT_FALSE(form.Action("SaveMethodButton")->isEnabled());
  ASSERT_TRUE(form.LoadChosen(run));
  EXPECT_TRUE(form.Action("SaveMethodButton")->isEnabled());

  // The dialog opens where the load dialog would, with the remembered options.
  form.analysis().Save.DataAsText = true;
  // Made after DataAsText is set on the analysis, so its box must show the remembered value.
  std::unique_ptr<SaveMethodDialog> dialog = form.CreateSaveMethodDialog();
  EXPECT_TRUE(dialog->DataAsTextBox()->isChecked());
  const std::string path = folder.Path("saved.dlv");
  dialog->setDirectory(QString::fromStdString(folder.Path("")));
  dialog->selectFile(QString::fromStdString(path));
  dialog->AssociatedDataBox()->setChecked(true);
  // Accepting copies the checked boxes back into the analysis's Save options and writes the chosen
  // file, which must begin with the method-file header; rfind with position 0 tests only that
  // prefix.
  ASSERT_TRUE(form.SaveMethodDialogAccepted(*dialog));
  EXPECT_TRUE(form.analysis().Save.SaveAssociatedData);
  const std::string file = testing::FileBytes(path);
  EXPECT_EQ(file.rfind("Delvorin 2.00 Method File\n", 0), 0u);
  EXPECT_TRUE(form.host().shownMessages.empty());
  // Set before the form is destroyed, so any question it asks then is answered automatically.
  form.host().autoAnswer = true;
}

// Choosing the data file itself: the dialog says why and stays open; the file is kept.
TEST_F(SaveMethodDialogTest, ADataFileIsRefusedInTheDialog) {
  testing::ScratchFolder folder("save_method_dialog");
  // Kept to compare with the file afterwards and show that the refused save left it byte for byte.
  const std::string table = "081208a Fc=1 - 1_X\t081208a Fc=1 - 1_Y\n0\t1\n1\t2\n";
  const std::string run = folder.Write("run.txt", table);
  SaveMethodDialog dialog(nullptr, QString::fromStdString(folder.Path("")), SaveOptions{});
  dialog.selectFile(QString::fromStdString(run));
  QString told;
  // accept() opens a modal message box and runs its own event loop; this zero-delay timer fires
  // inside that loop, records the box text and closes it with Ok, so accept() can return.
  QTimer::singleShot(0, [&told] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told = box->text();
      box->done(QMessageBox::Ok);
    }
  });
  dialog.accept();
  EXPECT_TRUE(told.contains("\"run.txt\" is not a method file")) << told.toStdString();
  // The refusal leaves the dialog open, so its result is not Accepted.
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(testing::FileBytes(run), table);
}

TEST_F(SaveMethodDialogTest, TypingIntoABoxEnablesTheButton) {
  TMainForm form;
  form.show();
  ASSERT_FALSE(form.Action("SaveMethodButton")->isEnabled());
  auto* stock = form.findChild<QLineEdit*>("StockConcBox");
  ASSERT_NE(stock, nullptr);
  // Typing into the stock concentration box is enough to set Tools.SaveMethodEnabled and enable
  // the button, with no file loaded.
  QTest::keyClicks(stock, "10u");
  EXPECT_TRUE(form.analysis().Tools.SaveMethodEnabled);
  EXPECT_TRUE(form.Action("SaveMethodButton")->isEnabled());
  form.host().autoAnswer = true;
}

}  // namespace
}  // namespace delvorin
