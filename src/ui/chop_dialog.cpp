/*
 * Runs the "Chop cycle" dialog, where cut times are placed on a graph of the loaded curves.
 * ChopItemClick prepares the analysis' chop model, shows the dialog and reads the cuts from the
 * graph's chop marks. The dialog is then destroyed so the graph releases the stage data, and only
 * then does ApplyChop change the curves. A cancel or an empty cut list closes the model instead.
 * While the dialog is open, a 100 ms timer keeps the picture buttons in line with the graph's
 * state, and zooming in shows scroll bars that pan the zoomed view across the data's full range.
 */
#include "ui/chop_dialog.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/analysis.h"
#include "core/dialogs/chop.h"
#include "ui/plot/t_plot.h"

namespace delvorin {

namespace {

// Both scroll bars run from 0 to this value; the scroll handlers' factor 1e-6 is its reciprocal.
constexpr int kScrollRange = 1000000;
constexpr int kGlyph = 20;

enum ChopPicture { ZoomInPicture, ZoomOutPicture, CutPicture, NoCutPicture };

// One state of a button's glyph: in colour, or greyed for a disabled button.
QPixmap Glyph(int picture, bool enabled) {
  // Disabled buttons get their own grey drawing as the QIcon's Disabled pixmap rather than Qt's
  // automatic greying.
  QPixmap pixmap(kGlyph, kGlyph);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = enabled ? QColor(20, 20, 20) : QColor(160, 160, 160);
  const QColor blue = enabled ? QColor(0, 70, 200) : QColor(170, 170, 170);
  const QColor green = enabled ? QColor(0, 140, 40) : QColor(170, 170, 170);
  const QColor red = enabled ? QColor(200, 20, 20) : QColor(170, 170, 170);
  if (picture == ZoomInPicture || picture == ZoomOutPicture) {
    // A magnifying glass with a plus or a minus.
    p.setPen(QPen(ink, 1.6));
    p.setBrush(enabled ? QColor(225, 240, 255) : QColor(235, 235, 235));
    p.drawEllipse(QRectF(2, 2, 11, 11));
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(18, 18));
    p.setPen(QPen(blue, 1.8));
    p.drawLine(QPointF(5, 7.5), QPointF(10, 7.5));
    if (picture == ZoomInPicture) p.drawLine(QPointF(7.5, 5), QPointF(7.5, 10));
  } else {
    // A cut: the blue vertical line of a chop mark, with a plus to add or a cross to remove.
    p.setPen(QPen(blue, 2, Qt::DashLine));
    p.drawLine(QPointF(7, 1), QPointF(7, 19));
    if (picture == CutPicture) {
      p.setPen(QPen(green, 2.2));
      p.drawLine(QPointF(11, 10), QPointF(19, 10));
      p.drawLine(QPointF(15, 6), QPointF(15, 14));
    } else {
      p.setPen(QPen(red, 2.2));
      p.drawLine(QPointF(11, 6), QPointF(18, 13));
      p.drawLine(QPointF(18, 6), QPointF(11, 13));
    }
  }
  return pixmap;
}

// Clamping keeps a huge ratio, from data barely wider than the view, from overflowing the int
// cast.
int CeilStep(double v) {
  return static_cast<int>(std::clamp(std::ceil(v), 0.0, static_cast<double>(kScrollRange)));
}

}  // namespace

TChopDialog::TChopDialog(Analysis& analysis, QWidget* parent)
    : QDialog(parent), analysis_(analysis) {
  setObjectName("ChopDialog");
  setWindowTitle("Chop cycle");
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  resize(766, 437);
  // The dialog is centred on the primary screen when one is available; otherwise it stays where Qt
  // places it.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* left = new QVBoxLayout;
  auto* graphRow = new QHBoxLayout;
  auto* plotPanel = new QWidget;
  plotPanel->setObjectName("PlotPanel");
  auto* plotLayout = new QHBoxLayout(plotPanel);
  plotLayout->setContentsMargins(0, 0, 0, 0);
  plot_ = new TPlot;
  plot_->setObjectName("ChopPlot");
  plotLayout->addWidget(plot_);
  graphRow->addWidget(plotPanel, 1);
  vertScroll_ = new QScrollBar(Qt::Vertical);
  vertScroll_->setObjectName("VertScroll");
  vertScroll_->setRange(0, kScrollRange);
  graphRow->addWidget(vertScroll_);
  left->addLayout(graphRow, 1);
  scrollPanel_ = new QWidget;
  scrollPanel_->setObjectName("ScrollPanel");
  auto* scrollLayout = new QHBoxLayout(scrollPanel_);
  // The right margin equals the vertical bar's width, so the horizontal bar ends under the graph
  // and not under the vertical bar.
  scrollLayout->setContentsMargins(0, 0, vertScroll_->sizeHint().width(), 0);
  horizScroll_ = new QScrollBar(Qt::Horizontal);
  horizScroll_->setObjectName("HorizScroll");
  horizScroll_->setRange(0, kScrollRange);
  scrollLayout->addWidget(horizScroll_);
  left->addWidget(scrollPanel_);
  layout->addLayout(left, 1);
  // The bars stay hidden until the first zoom in.
  scrollPanel_->hide();
  vertScroll_->hide();

  auto* side = new QWidget;
  side->setObjectName("SidePanel");
  side->setFixedWidth(88);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(4, 0, 0, 0);
  auto* pictures = new QGridLayout;
  pictures->setSpacing(4);
  zoomIn_ = PictureButton("ZoomInButton", "Zoom in", ZoomInPicture);
  zoomOut_ = PictureButton("ZoomOutButton", "Zoom out", ZoomOutPicture);
  cut_ = PictureButton("CutButton", "Add cut", CutPicture);
  noCut_ = PictureButton("NoCutButton", "Remove cut", NoCutPicture);
  pictures->addWidget(zoomIn_, 0, 0);
  pictures->addWidget(zoomOut_, 0, 1);
  pictures->addWidget(cut_, 1, 0);
  pictures->addWidget(noCut_, 1, 1);
  sideLayout->addLayout(pictures);
  sideLayout->addStretch(1);
  auto* ok = new QPushButton("OK");
  ok->setObjectName("OKBtn");
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel");
  cancel->setObjectName("CancelBtn");
  sideLayout->addWidget(ok);
  sideLayout->addWidget(cancel);
  layout->addWidget(side);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(zoomIn_, &QToolButton::clicked, this, &TChopDialog::ZoomInClick);
  connect(zoomOut_, &QToolButton::clicked, this, &TChopDialog::ZoomOutClick);
  connect(cut_, &QToolButton::clicked, this, &TChopDialog::AddCut);
  connect(noCut_, &QToolButton::clicked, this, &TChopDialog::RemoveCut);
  connect(horizScroll_, &QScrollBar::valueChanged, this, &TChopDialog::HorizScrollChange);
  connect(vertScroll_, &QScrollBar::valueChanged, this, &TChopDialog::VertScrollChange);
  plot_->OnDoubleClick = [this](PlotGraph*, int) {
    AddCut();
    return false;  // the graph keeps showing every curve
  };
  BuildPopup();

  // The graph shows the curves of the chosen injections only, in their colours.
  const StageBuffer& raw = analysis_.Store.Raw();
  PlotData data = PlotData::FromSlot(raw);
  const std::vector<int32_t>& flags = analysis_.Page.Chop.CurveFlags;
  // Flags are passed only when there is one per curve; otherwise the graph gets no flag words.
  if (data.HasData() && flags.size() == static_cast<size_t>(data.CurveCount))
    data.CurveFlags = flags.data();
  plot_->SetProperties(analysis_.GraphProps.StageProps[StageRaw]);
  plot_->SetTitle(QString::fromUtf8(StageTitle[StageRaw].data(),
                                    static_cast<qsizetype>(StageTitle[StageRaw].size())));
  plot_->SetDataPtrs(data);
  // Cuts a script placed before the dialog opened (none in the window's own command).
  for (double t : analysis_.Page.Chop.ChopCuts) plot_->ChopMarks.push_back({t, -1});

  // The graph does not notify the dialog when its selection or pressed point changes, so the
  // button states are polled instead.
  idle_ = new QTimer(this);
  idle_->setInterval(100);
  connect(idle_, &QTimer::timeout, this, &TChopDialog::UpdateChopButtons);
  idle_->start();
  UpdateChopButtons();
}

TChopDialog::~TChopDialog() {
  Unbind();
}

void TChopDialog::Unbind() {
  plot_->Unbind();
}

QToolButton* TChopDialog::PictureButton(const char* name, const char* hint, int picture) {
  auto* button = new QToolButton;
  button->setObjectName(name);
  button->setToolTip(hint);
  QIcon icon;
  icon.addPixmap(Glyph(picture, true), QIcon::Normal);
  icon.addPixmap(Glyph(picture, false), QIcon::Disabled);
  button->setIcon(icon);
  button->setIconSize(QSize(kGlyph, kGlyph));
  button->setFixedSize(35, 27);
  return button;
}

void TChopDialog::BuildPopup() {
  popup_ = new QMenu(this);
  popup_->setObjectName("ChopPopup");
  QAction* zoomIn = popup_->addAction("Zoom in", this, &TChopDialog::ZoomInClick);
  zoomIn->setObjectName("ZoomInItem");
  QAction* zoomOut = popup_->addAction("Zoom out", this, &TChopDialog::ZoomOutClick);
  zoomOut->setObjectName("ZoomOutItem");
  popup_->addSeparator();
  popup_->addAction("Cut", this, &TChopDialog::AddCut)->setObjectName("CutItem");
  popup_->addAction("Remove cut", this, &TChopDialog::RemoveCut)->setObjectName("NoCutItem");
  // The menu's zoom items are brought up to date each time it opens, so they do not depend on the
  // timer.
  connect(popup_, &QMenu::aboutToShow, this, [this, zoomIn, zoomOut] {
    zoomIn->setEnabled(plot_->CanZoom());
    zoomOut->setEnabled(plot_->IsZoomed());
  });
  plot_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(plot_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { popup_->popup(plot_->mapToGlobal(at)); });
}

std::vector<double> TChopDialog::Cuts() const {
  std::vector<double> cuts;
  // Times come back in the plot's chop index order.
  for (int i = 0; i < plot_->GetChopCount(); ++i) cuts.push_back(plot_->GetChopData(i).Time);
  return cuts;
}

void TChopDialog::UpdateChopButtons() {
  zoomIn_->setEnabled(plot_->CanZoom());
  zoomOut_->setEnabled(plot_->IsZoomed());
  // A cut goes where a point of the graph was last pressed.
  cut_->setEnabled(plot_->SelCorner1.x() >= 0);
  // Removing cuts needs a selection rectangle, the same condition as zooming in.
  noCut_->setEnabled(plot_->CanZoom());
}

// Buttons are refreshed at once rather than waiting for the next timer tick.
void TChopDialog::AddCut() {
  plot_->AddChop();
  UpdateChopButtons();
}

void TChopDialog::RemoveCut() {
  plot_->RemoveChop();
  UpdateChopButtons();
}

void TChopDialog::ZoomInClick() {
  scrollPanel_->show();
  vertScroll_->show();
  plot_->SetZoomed(true);
  double xmin, xmax, ymin, ymax, x0, x1, y0, y1;
  plot_->GetMinMax(xmin, xmax, ymin, ymax);
  plot_->GetScale(x0, x1, y0, y1);
  const double w = x1 - x0;
  const double h = y1 - y0;
  // Blocking keeps the setValue calls below from running the scroll handlers, which would move the
  // view just set by the zoom.
  const QSignalBlocker blockX(horizScroll_);
  const QSignalBlocker blockY(vertScroll_);
  UpdateChopButtons();
  // A view as wide (or as tall) as the data leaves nothing to pan.
  const double cx = xmax - xmin - w;
  if (cx < 1e-6) return;
  // Page and value are shares of the free travel cx. With data from 0 to 100 and a view from 40 to
  // 60, w = 20 and cx = 80. The page is ceil(1e6 * 20 / 80 + 0.5) = 250001 and the value ceil(1e6
  // * 40 / 80 + 0.5) = 500001.
  int page = CeilStep(kScrollRange * w / cx + 0.5);
  horizScroll_->setPageStep(page);
  horizScroll_->setSingleStep(std::max(1, page / 10));
  horizScroll_->setValue(CeilStep(kScrollRange * (x0 - xmin) / cx + 0.5));
  const double cy = ymax - ymin - h;
  if (cy < 1e-6) return;
  // The bar runs top-down while y runs bottom-up.
  page = CeilStep(kScrollRange * h / cy + 0.5);
  vertScroll_->setPageStep(page);
  vertScroll_->setSingleStep(std::max(1, page / 10));
  // The value is counted from the top, so a view at the bottom of the data puts the bar's thumb at
  // the bottom.
  vertScroll_->setValue(kScrollRange - CeilStep(kScrollRange * (y0 - ymin) / cy + 0.5));
}

void TChopDialog::ZoomOutClick() {
  scrollPanel_->hide();
  vertScroll_->hide();
  // Zooming out hides both bars; their positions are recomputed at the next zoom in.
  plot_->SetZoomed(false);
  UpdateChopButtons();
}

void TChopDialog::HorizScrollChange(int position) {
  double xmin, xmax, ymin, ymax, x0, x1, y0, y1;
  plot_->GetMinMax(xmin, xmax, ymin, ymax);
  plot_->GetScale(x0, x1, y0, y1);
  const double w = x1 - x0;
  // This is the inverse of the value set in ZoomInClick, with the view's width kept. From the
  // example there, position 500000 gives start 0 + 500000 * 80 * 1e-6 = 40, so the view is 40 to
  // 60.
  const double start = xmin + position * (xmax - xmin - w) * 1e-6;
  plot_->SetScaleX(start, start + w);
  plot_->Invalidate();
}

void TChopDialog::VertScrollChange(int position) {
  double xmin, xmax, ymin, ymax, x0, x1, y0, y1;
  plot_->GetMinMax(xmin, xmax, ymin, ymax);
  plot_->GetScale(x0, x1, y0, y1);
  const double h = y1 - y0;
  // Position 0, the top of the bar, puts the view's top at ymax; position kScrollRange puts its
  // bottom at ymin.
  const double start = ymin + (kScrollRange - position) * (ymax - ymin - h) * 1e-6;
  plot_->SetScaleY(start, start + h);
  plot_->Invalidate();
}

bool TChopDialog::ChopItemClick(Analysis& analysis, QWidget* window) {
  // Nothing is shown when the chop model refuses the command.
  if (!delvorin::ChopItemClick(analysis)) return false;
  std::vector<double> cuts;
  bool accepted = false;
  {
    TChopDialog dialog(analysis, window ? window->window() : nullptr);
    accepted = dialog.exec() == QDialog::Accepted;
    // The cuts have to be read here, while the dialog and its graph still exist.
    cuts = dialog.Cuts();
  }  // the dialog lets the graph go before the curves change
  if (!accepted || cuts.empty()) {
    // A cancel, or OK with no cut, closes the chop model without touching the curves.
    CloseChopDialog(analysis);
    return false;
  }
  return ApplyChop(analysis, cuts);
}

}  // namespace delvorin
