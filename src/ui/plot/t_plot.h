// The graph widget: a PlotGraph that paints itself. Each repaint draws the graph once into
// an off-screen image, which is copied to the screen (no flicker); the vertical time lines
// and chop marks are drawn over that image, so moving a line costs no redraw of the data.
#pragma once

#include <QImage>
#include <QWidget>

#include "ui/plot/plot_graph.h"

namespace delvorin {

class TPlot final : public QWidget, public PlotGraph {
  Q_OBJECT

 public:
  explicit TPlot(QWidget* parent = nullptr);

  // Draws the graph into the off-screen image now (the toolkit shows it at its next paint).
  void Paint();
  // Quick redraws of one curve over the current image, with the current scales.
  void PaintLine(int c);
  void PaintPoint(int c);
  // The image of the last drawing, without the vertical lines.
  const QImage& Image() const { return image_; }
  // Draw again at the next paint.
  void Invalidate() override;
  // Draw again for a changed highlight under the mouse, unless a selection rectangle is on
  // the graph: the pop-up menu's commands act on that rectangle, which a repaint wipes, so
  // the highlight waits for the next repaint.
  void InvalidateHighlight() {
    if (SelCorner1.x() < 0) Invalidate();
  }

  // The mouse, as the toolkit reports it (client coordinates).
  void MouseDown(Qt::MouseButton button, int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(Qt::MouseButton button);
  void DblClick(QPoint at);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void Repaint() override;
  void RepaintColumns(std::initializer_list<int> columns) override;

 private:
  // What the mouse draws over the image: the selection rectangle and the readouts.
  void PaintOverlay(QPainter& painter);
  QString Readout(int x, int y) const;
  bool Hit(int line, int x) const { return line - 5 < x && x < line + 5; }
  void DragStart(int x);
  void DragStop(int x);
  void DragEnd(int x);
  void DragChop(int x);
  void UpdateCursor(int x, int y);

  QImage image_;
  bool dirty_ = true;
};

}  // namespace delvorin
