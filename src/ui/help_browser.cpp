#include "ui/help_browser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/build_info.h"
#include "core/help_topics.h"

namespace delvorin {

namespace {

// The pages are compiled in under this folder of the program's resources.
constexpr const char* kHelpRoot = "qrc:/help/";
// Where a page shows the program's version.
constexpr const char* kVersionMark = "<!--version-->";

// The browser reads its pages through HelpPageText, which fills in what the page cannot
// know itself.
class HelpPageBrowser final : public QTextBrowser {
 public:
  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::HtmlResource && name.scheme() == "qrc") {
      const QString text = HelpPageText(name.path().mid(QString("/help/").size()).toStdString());
      if (!text.isEmpty()) return text;
    }
    return QTextBrowser::loadResource(type, name);
  }
};

QPointer<THelpBrowser>& TheBrowser() {
  static QPointer<THelpBrowser> browser;
  return browser;
}

QString NotFoundPage(const QString& topic) {
  const QString contents = HelpTopicUrl(std::string(kPageHelpTopics[0])).toString();
  return "<html><body><h1>Help page not found</h1><p>The help has no page <tt>" +
         topic.toHtmlEscaped() + "</tt>.</p><p><a href=\"" + contents +
         "\">Contents</a></p></body></html>";
}

}  // namespace

QUrl HelpTopicUrl(const std::string& topic) {
  return QUrl(QString(kHelpRoot) + QString::fromStdString(topic));
}

QString HelpPageText(const std::string& topic) {
  QFile file(":/help/" + QString::fromStdString(topic));
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The contents page says which version this is (the pages themselves cannot know).
  QString text = QString::fromUtf8(file.readAll());
  return text.replace(kVersionMark, QString::fromStdString(VersionText()).toHtmlEscaped());
}

THelpBrowser::THelpBrowser(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("HelpBrowser");
  setWindowTitle("Delvorin Help");
  // An open help window never keeps the program running once the main window closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  // Closed, it goes; the next Help makes a new one.
  setAttribute(Qt::WA_DeleteOnClose, true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* buttons = new QHBoxLayout;
  auto button = [&](const char* name, const QString& text) {
    auto* b = new QToolButton;
    b->setObjectName(name);
    b->setText(text);
    buttons->addWidget(b);
    return b;
  };
  QToolButton* contents = button("ContentsButton", "Contents");
  backButton_ = button("BackButton", "Back");
  forwardButton_ = button("ForwardButton", "Forward");
  buttons->addStretch(1);
  layout->addLayout(buttons);
  browser_ = new HelpPageBrowser;
  browser_->setObjectName("HelpText");
  browser_->setOpenExternalLinks(true);
  layout->addWidget(browser_, 1);
  backButton_->setEnabled(false);
  forwardButton_->setEnabled(false);
  connect(contents, &QToolButton::clicked, this,
          [this] { ShowTopic(std::string(kPageHelpTopics[0])); });
  connect(backButton_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forwardButton_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, backButton_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forwardButton_, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
    // A link to a page that is not there shows the same notice as an unknown topic.
    if (url.scheme() == "qrc" && !QFile::exists(":" + url.path()))
      browser_->setHtml(NotFoundPage(url.path()));
  });
  auto* close = new QShortcut(QKeySequence::Close, this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
  resize(720, 560);
}

void THelpBrowser::ShowTopic(const std::string& topic) {
  if (HelpPageText(topic).isEmpty()) {
    browser_->setHtml(NotFoundPage(QString::fromStdString(topic)));
    return;
  }
  browser_->setSource(HelpTopicUrl(topic));
}

namespace {

// The help window moves to another owner (nullptr: none) where it stands, as shown as it was.
void MoveHelpTo(THelpBrowser* browser, QWidget* owner) {
  if (browser->parentWidget() == owner) return;
  const QRect place = browser->geometry();
  const bool shown = browser->isVisible();
  browser->setParent(owner, Qt::Window);
  browser->setGeometry(place);
  if (shown) browser->show();
}

}  // namespace

void ShowHelpTopic(const std::string& topic) {
  QPointer<THelpBrowser>& browser = TheBrowser();
  // A modal dialog blocks every window but its own: while one is open the help sits with
  // it, so that it can be read and scrolled, and once the dialog is done the help stays
  // open on its own.
  QWidget* modal = QApplication::activeModalWidget();
  if (!browser) browser = new THelpBrowser(modal);
  MoveHelpTo(browser, modal);
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    QObject::connect(
        dialog, &QDialog::finished, browser, [b = browser.data()] { MoveHelpTo(b, nullptr); },
        Qt::SingleShotConnection);
  }
  browser->ShowTopic(topic);
  browser->show();
  browser->raise();
  browser->activateWindow();
}

void ConnectHelpButton(QAbstractButton* button, QWidget* dialog, const std::string& topic) {
  QObject::connect(button, &QAbstractButton::clicked, button, [topic] { ShowHelpTopic(topic); });
  auto* key = new QShortcut(QKeySequence::HelpContents, dialog);
  QObject::connect(key, &QShortcut::activated, button, [button] {
    if (button->isEnabled()) button->click();
  });
}

THelpBrowser* HelpBrowser() {
  return TheBrowser().data();
}

void CloseHelpBrowser() {
  if (THelpBrowser* browser = TheBrowser().data()) browser->close();
}

}  // namespace delvorin
