// The help window: the program's HTML help pages (compiled into the program) shown in a
// browser window of its own, opened at a topic. One window serves the whole program; it
// has no owner, so it stays open beside the main window, and it can be used while a modal
// dialog is open (it then sits with that dialog).
#pragma once

#include <QUrl>
#include <QWidget>
#include <string>

class QAbstractButton;
class QTextBrowser;
class QToolButton;

namespace delvorin {

class THelpBrowser final : public QWidget {
  Q_OBJECT

 public:
  explicit THelpBrowser(QWidget* parent = nullptr);

  // Shows topic (a path below the help pages, such as "contents/contents.htm"); a topic that
  // is not among the pages shows a page saying so.
  void ShowTopic(const std::string& topic);
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
  QToolButton* backButton_ = nullptr;
  QToolButton* forwardButton_ = nullptr;
};

// Where the page of a topic is found.
QUrl HelpTopicUrl(const std::string& topic);
// The HTML of the page of a topic; "" when there is no such page.
QString HelpPageText(const std::string& topic);

// Opens the help window at topic and brings it to the front.
void ShowHelpTopic(const std::string& topic);
// The help window, or nullptr while none has been opened.
THelpBrowser* HelpBrowser();
// A dialog's Help button opens topic, and F1 in the dialog presses the button (while it is
// enabled).
void ConnectHelpButton(QAbstractButton* button, QWidget* dialog, const std::string& topic);
// Closes the help window (the program is closing).
void CloseHelpBrowser();

}  // namespace delvorin
