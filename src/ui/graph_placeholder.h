// The frame a graph occupies until its drawing is bound: white, framed, with its title.
#pragma once

#include <QWidget>

namespace delvorin {

class GraphPlaceholder final : public QWidget {
  Q_OBJECT

 public:
  explicit GraphPlaceholder(const QString& title, QWidget* parent = nullptr);
  void SetTitle(const QString& title);
  QString Title() const { return title_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_;
};

}  // namespace delvorin
