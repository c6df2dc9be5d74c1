#include "ui/help_browser.h"
#include "support/qt_test_app.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <set>
#include <string>

#include "core/build_info.h"
#include "core/help_topics.h"
#include "support/synthetic_run.h"
#include "ui/fit_progress_dialog.h"
#include "ui/kinetics_options_dialog.h"
#include "ui/main_form.h"
#include "ui/reorder_dialog.h"
#include "ui/stage_tab_bar.h"

namespace delvorin {
namespace {

class HelpBrowserTest : public testing::QtAppTest {
 protected:
  void TearDown() override {
    // Each test starts without a help window.
    if (THelpBrowser* browser = HelpBrowser()) delete browser;
  }
};

// The text a reader sees on a page (tags dropped).
// The page a browser shows, as text (readable in a failure).
std::string Shown() {
  return HelpBrowser() ? HelpBrowser()->Browser()->source().toString().toStdString() : "";
}
std::string Url(std::string_view topic) {
  return HelpTopicUrl(std::string(topic)).toString().toStdString();
}

QString PlainText(const QString& html) {
  QTextDocument document;
  document.setHtml(html);
  return document.toPlainText().simplified();
}

TEST_F(HelpBrowserTest, EveryTopicHasAPageWithContentAndItsMistakes) {
  for (std::string_view topic : kAllHelpTopics) {
    SCOPED_TRACE(std::string(topic));
    const QString html = HelpPageText(std::string(topic));
    ASSERT_FALSE(html.isEmpty());
    const QString text = PlainText(html);
    // A page says what it is about, explains its controls and warns of the usual errors.
    EXPECT_GT(text.size(), 800);
    EXPECT_TRUE(html.contains("<h1>"));
    EXPECT_TRUE(text.contains("Common mistakes"));
    EXPECT_TRUE(html.contains("contents/contents.htm") || topic == kPageHelpTopics[0]);
  }
  EXPECT_TRUE(HelpPageText("no/such/page.htm").isEmpty());
}

TEST_F(HelpBrowserTest, EveryLinkBetweenHelpPagesResolves) {
  const QRegularExpression hrefs("href=\"([^\"]+)\"");
  const QRegularExpression names("name=\"([^\"]+)\"");
  std::set<QString> reached;
  int pages = 0;
  for (QDirIterator it(":/help", QDirIterator::Subdirectories); it.hasNext();) {
    const QString file = it.next();
    if (!file.endsWith(".htm")) continue;
    ++pages;
    const QString html = HelpPageText(file.mid(7).toStdString());
    const QUrl base("qrc" + file);
    for (auto m = hrefs.globalMatch(html); m.hasNext();) {
      const QString link = m.next().captured(1);
      if (link.startsWith("http")) continue;
      const QUrl target = base.resolved(QUrl(link));
      SCOPED_TRACE((file + " -> " + link).toStdString());
      ASSERT_EQ(target.scheme(), "qrc");
      const QString path = target.path();
      EXPECT_TRUE(QFile::exists(":" + path));
      if (path.endsWith(".htm")) reached.insert(path.mid(6));
      if (!target.fragment().isEmpty()) {
        const QString targetHtml = HelpPageText(path.mid(6).toStdString());
        bool found = false;
        for (auto n = names.globalMatch(targetHtml); n.hasNext();)
          found = found || n.next().captured(1) == target.fragment();
        EXPECT_TRUE(found);
      }
    }
  }
  EXPECT_GE(pages, 15);
  // The contents lead to every topic.
  for (std::string_view topic : kAllHelpTopics) {
    if (topic == kPageHelpTopics[0]) continue;
    EXPECT_TRUE(reached.count(QString::fromUtf8(topic.data(), topic.size()))) << topic;
  }
}

// The contents page, as the help window shows it, says which version of the program this is.
TEST_F(HelpBrowserTest, TheContentsPageShowsTheProgramsVersion) {
  ShowHelpTopic(std::string(kPageHelpTopics[0]));
  ASSERT_NE(HelpBrowser(), nullptr);
  const QString shown = HelpBrowser()->Browser()->toPlainText();
  EXPECT_TRUE(shown.contains(QString::fromStdString("Delvorin, version " + VersionText())))
      << shown.left(300).toStdString();
}

TEST_F(HelpBrowserTest, ShowHelpTopicOpensOneWindowAtTheTopic) {
  ShowHelpTopic(std::string(kPageHelpTopics[1]));
  THelpBrowser* browser = HelpBrowser();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(browser->isVisible());
  EXPECT_EQ(Shown(), Url(kPageHelpTopics[1]));
  EXPECT_TRUE(browser->Browser()->toPlainText().contains("Zero page"));

  // The same window moves on; a topic without a page says so.
  ShowHelpTopic(std::string(kFitProgressHelpTopic));
  EXPECT_EQ(HelpBrowser(), browser);
  EXPECT_TRUE(browser->Browser()->toPlainText().contains("progress window"));
  ShowHelpTopic("nowhere/page.htm");
  EXPECT_TRUE(browser->Browser()->toPlainText().contains("Help page not found"));
  EXPECT_TRUE(browser->Browser()->toPlainText().contains("nowhere/page.htm"));

  // Contents and back.
  browser->findChild<QToolButton*>("ContentsButton")->click();
  EXPECT_EQ(Shown(), Url(kPageHelpTopics[0]));
  CloseHelpBrowser();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(HelpBrowser(), nullptr);
}

TEST_F(HelpBrowserTest, HelpFromAModalDialogCanBeUsedWhileTheDialogIsOpen) {
  QDialog dialog;
  auto* help = new QPushButton("&Help", &dialog);
  ConnectHelpButton(help, &dialog, std::string(kPageHelpTopics[2]));
  bool withDialog = false, shown = false;
  QTimer::singleShot(0, &dialog, [&] {
    help->click();
    // A modal dialog blocks every other window: the help is a window of the dialog's own.
    withDialog = HelpBrowser() && HelpBrowser()->parentWidget() == &dialog;
    shown = HelpBrowser() && HelpBrowser()->isVisible() && Shown() == Url(kPageHelpTopics[2]);
    dialog.accept();
  });
  dialog.exec();
  EXPECT_TRUE(withDialog);
  EXPECT_TRUE(shown);
  // The dialog closed: the help stays open, on its own.
  ASSERT_NE(HelpBrowser(), nullptr);
  EXPECT_TRUE(HelpBrowser()->isVisible());
  EXPECT_EQ(HelpBrowser()->parentWidget(), nullptr);
  // Without a modal dialog the same window has no owner again.
  ShowHelpTopic(std::string(kPageHelpTopics[3]));
  ASSERT_NE(HelpBrowser(), nullptr);
  EXPECT_EQ(HelpBrowser()->parentWidget(), nullptr);
  EXPECT_TRUE(HelpBrowser()->isVisible());
  EXPECT_EQ(Shown(), Url(kPageHelpTopics[3]));
}

TEST_F(HelpBrowserTest, HelpButtonsOpenTheTopicOfThePageOrDialog) {
  TMainForm form;
  form.host().autoAnswer = true;
  form.Action("HelpButton")->trigger();
  ASSERT_NE(HelpBrowser(), nullptr);
  EXPECT_EQ(Shown(), Url("contents/contents.htm"));
  EXPECT_TRUE(form.Action("HelpButton")->isEnabled());

  ASSERT_TRUE(testing::LoadCurves(form.analysis(), {testing::TestCurve{1, 1, 0, {0, 1}, {0, 1}}}));
  for (PageId page : {PageId::Crop, PageId::Kinetics, PageId::Result}) {
    ASSERT_TRUE(form.PageControl()->RequestPage(static_cast<int>(page)));
    form.HelpButtonClick();
    EXPECT_EQ(Shown(), Url(HelpTopicOfPage(page)));
  }

  form.KinOptionsDialog()->findChild<QPushButton*>("HelpButton")->click();
  EXPECT_EQ(Shown(), Url(kKinOptionsHelpTopic));
  EXPECT_TRUE(form.KinOptionsDialog()->findChild<QPushButton*>("HelpButton")->isEnabled());
  form.FitProgressDialog()->HelpButton()->setEnabled(true);
  form.FitProgressDialog()->HelpButton()->click();
  EXPECT_EQ(Shown(), Url(kFitProgressHelpTopic));
  // The reorder dialog has no page of its own: its Help shows the Data page's.
  ASSERT_TRUE(form.PageControl()->RequestPage(static_cast<int>(PageId::Data)));
  TReorderDialog::Of(form.analysis(), &form).HelpButton()->click();
  EXPECT_EQ(Shown(), Url(kReorderHelpTopic));

  // F1 asks for the help of the page shown.
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  ASSERT_TRUE(form.PageControl()->RequestPage(static_cast<int>(PageId::Zero)));
  QTest::keyClick(form.PageControl(), Qt::Key_F1);
  EXPECT_EQ(Shown(), Url(HelpTopicOfPage(PageId::Zero)));

  // Closing the window closes the help.
  form.close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(HelpBrowser(), nullptr);
}

}  // namespace
}  // namespace delvorin
