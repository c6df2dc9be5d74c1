// TChopDialog, "Chop cycle": a graph of the curves of the selected injections on which the
// user places the cut times (double click, the "Add cut" button or the pop-up menu's "Cut"
// at the point last pressed; "Remove cut" takes away the cuts inside the selection
// rectangle; a cut can be dragged between its neighbours). Zooming in shows two scroll bars
// that pan the zoomed view over the data. One dialog per "Chop..." command, so its cut list
// always starts empty.
#pragma once

#include <QDialog>
#include <vector>

class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;

namespace delvorin {

class Analysis;
class TPlot;

class TChopDialog final : public QDialog {
  Q_OBJECT

 public:
  // The graph shows the loaded curves with the flag words of the analysis' chop dialog
  // model (ChopItemClick fills them).
  TChopDialog(Analysis& analysis, QWidget* parent);
  ~TChopDialog() override;

  // The whole "Chop..." command: fills the model, shows the dialog and chops after OK with
  // at least one cut. True when the curves were chopped.
  static bool ChopItemClick(Analysis& analysis, QWidget* window);

  // The cut times placed on the graph, ascending.
  std::vector<double> Cuts() const;
  // Lets the graph go (before the loaded curves change).
  void Unbind();

  // The picture buttons follow the graph: zoom in with a selection rectangle, zoom out
  // while zoomed, add a cut once a point was pressed, remove cuts with a rectangle.
  void UpdateChopButtons();
  void ZoomInClick();
  void ZoomOutClick();
  void HorizScrollChange(int position);
  void VertScrollChange(int position);

  TPlot* Plot() const { return plot_; }
  QToolButton* ZoomInButton() const { return zoomIn_; }
  QToolButton* ZoomOutButton() const { return zoomOut_; }
  QToolButton* CutButton() const { return cut_; }
  QToolButton* NoCutButton() const { return noCut_; }
  QScrollBar* HorizScroll() const { return horizScroll_; }
  QScrollBar* VertScroll() const { return vertScroll_; }
  QWidget* ScrollPanel() const { return scrollPanel_; }
  QMenu* ChopPopup() const { return popup_; }

 private:
  QToolButton* PictureButton(const char* name, const char* hint, int picture);
  void BuildPopup();
  void AddCut();
  void RemoveCut();

  Analysis& analysis_;
  TPlot* plot_ = nullptr;
  QToolButton* zoomIn_ = nullptr;
  QToolButton* zoomOut_ = nullptr;
  QToolButton* cut_ = nullptr;
  QToolButton* noCut_ = nullptr;
  QScrollBar* horizScroll_ = nullptr;
  QScrollBar* vertScroll_ = nullptr;
  QWidget* scrollPanel_ = nullptr;
  QMenu* popup_ = nullptr;
  QTimer* idle_ = nullptr;
};

}  // namespace delvorin
