// The graph: its binding to one stage slot, its switches, texts, lists and scale state,
// and the one drawing routine Plot that renders it onto any QPainter (the widget's
// off-screen image, a picture for the clipboard, a printer page, a PNG of the batch
// command). The widget TPlot adds the window's events on top; this class needs no widget,
// so a headless program can draw with it.
//
// The graph never owns data: SetDataPtrs points it into a slot, and its owner must unbind
// it (SetDataPtrs with an empty view) before that slot is freed.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/plot/graph_properties.h"
#include "core/plot/model_source.h"
#include "core/plot/plot_axes.h"
#include "core/plot/plot_data.h"
#include "ui/plot/print_grid.h"

class QPainter;

namespace delvorin {

// Output options of one drawing.
inline constexpr unsigned PlotMonochrome = 0x1;    // curve-dependent colours in black
inline constexpr unsigned PlotForPrinter = 0x2;    // printer page
inline constexpr unsigned PlotLarge = 0x4;         // large bitmap
inline constexpr unsigned PlotCommonScale = 0x20;  // ranges of a common-scale drawing

struct LegendEntry {
  int Curve = 0;
  QRgb Colour = 0;
  int Symbol = 0;
};
struct LegendItem {
  QString Text;
  LegendEntry Entry;
};
// "Inj A1: 50nM Analyte - Ligand" with the 1-based position where the flow-cell part starts.
struct CurveName {
  QString Text;
  int FlowCellStart = 0;
};
struct ChopMark {
  double Time = 0.0;
  int Px = -1;
};
struct TLinePoint {
  double x = 0.0;
  double y = 0.0;
  int curve = 0;
};

class PlotGraph {
 public:
  PlotGraph();
  virtual ~PlotGraph() = default;
  PlotGraph(const PlotGraph&) = delete;
  PlotGraph& operator=(const PlotGraph&) = delete;

  // ---- Binding
  // Binds the arrays of one slot and the source of fitted models (either may be empty or
  // null). An empty view unbinds.
  void SetDataPtrs(const PlotData& data, const ModelSource* models = nullptr);
  void SetDataPtrs(const StageBuffer& slot, const ModelSource* models = nullptr) {
    SetDataPtrs(PlotData::FromSlot(slot), models);
  }
  void Unbind() { SetDataPtrs(PlotData{}, nullptr); }
  const PlotData& Data() const { return data_; }
  int CurveCount() const { return data_.CurveCount; }
  bool HasData() const { return data_.HasData(); }
  bool HasSim() const;

  GraphType Type() const;
  PlotMode Mode() const;

  // ---- Current curve (-1: all curves)
  void SetCurve(int c);
  void SetOriginal(int raw);
  int GetOriginal() const;
  bool ShowsLine(int c) const;

  // ---- Switches and texts
  void SetTitle(const QString& title);
  void SetShowTitle(bool on);
  void SetShowLegend(bool on);
  void SetShowLabels(bool on);
  void SetShowPoints(bool on);
  void SetShowXLabels(bool on);
  void SetLogPlot(bool on);
  void SetKdPlot(bool on);
  void SetTrendPlot(bool on);
  void SetResidualPlot(bool on);
  void SetBlanked(bool on);
  void SetAllPoints(bool on);
  void SetShowModels(bool on);
  void SetNormModel(bool on);
  void SetZeroModel(bool on);
  void SetModelInterval(int pixels);
  void SetSelectable(bool on) { CanSelect = on; }
  void SetNormPlot(bool on) { IsNormPlot = on; }
  void SetCompFcNum(int n) { CompFcNum = n; }
  void SetSelected(bool on);

  void SetProperties(const TGraphPropData& record);
  void GetProperties(TGraphPropData& record) const;

  // ---- Time lines
  void SetTimeLines(bool on);
  bool GetTimeLines() const { return showStartLine_ && showStopLine_; }
  void SetStartLine(bool on);
  void SetStopLine(bool on);
  void SetEndLine(bool on);
  bool ShowStartLine() const { return showStartLine_; }
  bool ShowStopLine() const { return showStopLine_; }
  bool ShowEndLine() const { return showEndLine_; }
  void SetStartTime(double t);
  void SetStopTime(double t);
  void SetEndTime(double t);
  double StartLineTime = 0.0;
  double StopLineTime = 0.0;
  double EndLineTime = 0.0;
  int StartLinePx = -1;
  int StopLinePx = -1;
  int EndLinePx = -1;
  // Lines at fixed times, drawn dashed and never dragged: the start (first) and end
  // (second) of each injection step of a single-cycle run other than the one edited.
  void SetStepLines(std::vector<std::pair<double, double>> steps);
  const std::vector<std::pair<double, double>>& StepLines() const { return stepLines_; }

  // ---- Scales
  void GetMinMax(double& xmin, double& xmax, double& ymin, double& ymax) const;
  void GetScale(double& xmin, double& xmax, double& ymin, double& ymax) const;
  void SetScaleX(double min, double max);
  void SetScaleY(double min, double max);
  void SetZoomed(bool on);
  bool IsZoomed() const { return !(AutoScaleX && AutoScaleY); }
  bool CanZoom() const;
  double SelX1() const;
  double SelY1() const;
  double SelX2() const;
  double SelY2() const;
  int CalcPinc(int c, double first, double last) const;

  // ---- Chop marks (ascending by time)
  void AddChop();
  void RemoveChop();
  int GetChopCount() const { return static_cast<int>(ChopMarks.size()); }
  ChopMark GetChopData(int i) const { return ChopMarks[static_cast<size_t>(i)]; }
  void ClearChop();

  // Back to the state after construction; data, widths, font and texts stay.
  void ClearFlags();
  // Empties the legend entries, the curve names and the colouring of the curves.
  void ClearLegend();
  // The colour curve c is drawn in: its entry of CurveColours, else the palette colour of
  // its colour number.
  QColor CurveColour(int c) const;
  static void AddLineToList(QStringList& list, const QString& text, int i);
  void FindClosestCurve();
  int FindClosestSens(int px, int py) const;

  // ---- Drawing
  // Draws the graph into the rectangle of the painter's device.
  void Plot(QPainter& painter, int left, int top, int width, int height, unsigned options);
  // Draws only the selected curves, with title as the title, no legend, on a common scale
  // unless options asks otherwise. Everything it changes is restored.
  void PlotSelected(QPainter& painter, int left, int top, int width, int height, unsigned options,
                    const std::vector<bool>& selected, const QString& title);
  static void DrawSymbol(QPainter& painter, QPoint at, int shape, int size);
  static void VerticalTextOut(QPainter& painter, int x, int y, const QString& text);
  static void AngledTextOut(QPainter& painter, int x, int y, int degrees, const QString& text);
  // The point label of point j of curve c, built from PointLabelFormat.
  QString PointLabelText(int c, int j) const;
  // Parts of CurveNames[c]: injection, concentration and analyte, flow cell.
  QString InjectionPart(int c) const;
  QString AnalytePart(int c) const;
  QString FlowCellPart(int c) const;

  // ---- State (names as the rest of the program uses them)
  int CurrCurve = -1;
  double YMin = 0.0, YMax = 0.0, YTick = 0.0;
  double XMin = 0.0, XMax = 0.0, XTick = 0.0;
  double AreaLeft = 0.0, AreaRight = 0.0, XScale = 0.0;
  double AreaBottom = 0.0, AreaTop = 0.0, YScale = 0.0;
  // Graphs stacked above one another share their plot area's left and right edges: each
  // lays out its area at least these many pixels inside its own edges. The insets its
  // own labels need are kept in NaturalLeftInset and NaturalRightInset at every layout
  // (0 while nothing is drawn).
  double AlignedLeftInset = 0.0, AlignedRightInset = 0.0;
  double NaturalLeftInset = 0.0, NaturalRightInset = 0.0;

  bool ShowTitle = true;
  bool ShowModels = false;
  bool IsBlanked = false;
  bool ShowAllPoints = false;
  bool ShowXLabels = true;
  bool IsLogPlot = false;
  bool IsKdPlot = false;
  bool ShowLegend = false;
  bool ShowLabels = false;
  bool CommonScale = false;
  bool IsTrendPlot = false;
  bool CanSelect = false;
  bool IsSelected = false;
  bool AutoScaleX = true;
  bool AutoScaleY = true;
  bool ShowZeroLines = true;
  bool ShowCurve = true;
  bool ShowPoints = false;
  bool AutoFont = false;
  bool NormalizeModels = false;
  bool ZeroModels = false;
  bool IsNormPlot = false;
  bool IsResidualPlot = false;
  bool InsetLeft = false;
  bool InsetTop = true;
  bool InsetBox = true;
  bool LegendLeft = false;
  bool LegendTop = false;
  bool LegendBox = true;

  QString PlotTitle, XTitle, YTitle, GraphTitle, PointLabelFormat;
  // The run's mass unit of concentrations, empty for a molar run: the axes' default titles
  // are drawn with their units (core/units.h), a concentration axis in this one.
  std::string RunConcentrationUnit;
  QString CoordText1, CoordText2;
  // The title text of the last drawing (the legend and the inset are placed below it).
  QString ShownTitle;

  int AxisWidth = 1;
  int CurveWidth = 1;
  int ModelWidth = 1;
  float PointScale = 1.0f;
  int ErrorBars = 0;
  // What the curve colours follow (a CurveColourBy number, as the property record's).
  int ColourBy = 0;
  int PointLabelAngle = 0;
  int InsetFlags = 0;
  int CompFcNum = 0;
  QFont Font;
  QColor FontColour = Qt::black;
  GraphFont FontRecord;  // the record's font as it was set (charset, pitch, height)
  int PixelsPerSample = 1;
  int SymbolSize = 1;

  bool RubberBanding = false;
  bool DraggingStart = false;
  bool DraggingStop = false;
  bool DraggingEnd = false;
  int DraggedChop = -1;
  QPoint SelCorner1{-1, -1};
  QPoint SelCorner2{-1, -1};

  std::vector<LegendItem> LegendItems;
  // When the colours follow the injections (ColourBy not 0), the owner fills one colour
  // (0xRRGGBB) per curve, which replaces the palette colour, and the legend of those
  // colours, which the graph draws in place of LegendItems' box while ShowLegend is on.
  std::vector<uint32_t> CurveColours;
  std::vector<LegendItem> ColourLegend;
  std::vector<CurveName> CurveNames;
  std::vector<ChopMark> ChopMarks;
  QStringList InsetLines;
  TPrintGrid InsetTable;

  // ---- Events (the owner assigns what it needs)
  std::function<void(PlotGraph*, int oldCurve, int& newCurve)> OnCurveChange;
  std::function<void(PlotGraph*, double)> OnStartChange;
  std::function<void(PlotGraph*, double)> OnStopChange;
  std::function<void(PlotGraph*, double)> OnEndChange;
  std::function<void(PlotGraph*, int curve)> OnMouseDown;
  std::function<void(PlotGraph*, int curve)> OnMouseOver;
  std::function<bool(PlotGraph*, int curve)> OnDoubleClick;
  std::function<void(PlotGraph*)> OnSelect;
  // After the widget has drawn the graph (a layout is known).
  std::function<void(PlotGraph*)> OnPainted;

 protected:
  // The widget asks its toolkit for a repaint later (Invalidate) or at once (Repaint).
  virtual void Invalidate() {}
  virtual void Repaint() { Invalidate(); }
  // Only the time lines moved: the data's picture stays, and the widget repaints the
  // columns the lines left and reached.
  virtual void RepaintColumns(std::initializer_list<int> columns) {
    (void)columns;
    Invalidate();
  }

  PlotArea Area() const;
  RangeOptions Ranges() const;
  QPoint ToPixel(double x, double y) const;

 private:
  friend class PlotRenderer;
  void MoveLine(double& time, int& px, double t, int which);

  PlotData data_;
  // The extremes of each curve found by the last drawing (the next one starts from them
  // and checks them as it draws).
  std::vector<CurveExtremes> drawnExtremes_;
  const ModelSource* models_ = nullptr;
  bool showStartLine_ = false;
  bool showStopLine_ = false;
  bool showEndLine_ = false;
  std::vector<std::pair<double, double>> stepLines_;
};

}  // namespace delvorin
