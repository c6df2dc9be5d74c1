// Copying a graph property record into a graph and reading it back.
#include "ui/plot/graph_font.h"
#include "ui/plot/plot_graph.h"

namespace delvorin {

// Copies the record into the graph and ends with Invalidate, so the next drawing uses the new
// settings. The raw font record is kept next to the QFont built from it, so GetProperties can
// return the fields the toolkit font does not carry.
void PlotGraph::SetProperties(const TGraphPropData& r) {
  AutoFont = r.AutoFont;
  Font = ToQFont(r.Font);
  FontRecord = r.Font;
  FontColour = ToQColor(r.Font.Colour);
  AxisWidth = r.AxisWidth;
  CurveWidth = r.CurveWidth;
  ModelWidth = r.ModelWidth;
  PointScale = r.PointScale;
  ShowPoints = r.ShowPoints;
  ShowZeroLines = r.ShowZeroLines;
  ShowCurve = r.ShowCurve;
  ErrorBars = r.ErrorBars;
  ColourBy = r.ColourBy;
  AutoScaleX = r.AutoScaleX;
  AutoScaleY = r.AutoScaleY;
  // Under auto scaling the stored limits are left as they are, because Ranges sets them from the
  // data at the next drawing.
  if (!AutoScaleX) {
    XMin = r.XMin;
    XMax = r.XMax;
  }
  if (!AutoScaleY) {
    YMin = r.YMin;
    YMax = r.YMax;
  }
  XTitle = QString::fromStdString(r.XTitle);
  YTitle = QString::fromStdString(r.YTitle);
  GraphTitle = QString::fromStdString(r.GraphTitle);
  IsLogPlot = r.LogScale;
  InsetFlags = r.InsetFlags;
  InsetLeft = r.InsetLeft;
  InsetTop = r.InsetTop;
  InsetBox = r.InsetBox;
  InsetLines.clear();
  for (const std::string& line : r.InsetLines) InsetLines.append(QString::fromStdString(line));
  LegendLeft = r.LegendLeft;
  LegendTop = r.LegendTop;
  LegendBox = r.LegendBox;
  PointLabelFormat = QString::fromStdString(r.PointLabelFormat);
  PointLabelAngle = r.PointLabelAngle;
  // Label modes are 0 for neither, 1 for point labels and 2 for the legend. Any other value leaves
  // ShowLegend and ShowLabels as they were.
  if (r.LabelMode == 0) ShowLegend = ShowLabels = false;
  if (r.LabelMode == 1) ShowLegend = false, ShowLabels = true;
  if (r.LabelMode == 2) ShowLegend = true, ShowLabels = false;
  Invalidate();
}

void PlotGraph::GetProperties(TGraphPropData& r) const {
  r.CompFcNum = CompFcNum;
  r.Type = Type();
  r.AutoFont = AutoFont;
  // The charset, pitch and height the toolkit does not use come back as they went in.
  r.Font = FontRecord;
  TakeQFont(Font, r.Font);
  r.Font.Colour = FromQColor(FontColour);
  r.AxisWidth = AxisWidth;
  r.CurveWidth = CurveWidth;
  r.ModelWidth = ModelWidth;
  r.PointScale = PointScale;
  r.ShowPoints = ShowPoints;
  r.ShowZeroLines = ShowZeroLines;
  r.ShowCurve = ShowCurve;
  r.ErrorBars = ErrorBars;
  r.ColourBy = ColourBy;
  r.AutoScaleX = AutoScaleX;
  r.AutoScaleY = AutoScaleY;
  // The limits are written even under auto scaling, so the record holds the range of the last
  // drawing.
  r.XMin = XMin;
  r.XMax = XMax;
  r.YMin = YMin;
  r.YMax = YMax;
  r.XTitle = XTitle.toStdString();
  r.YTitle = YTitle.toStdString();
  r.GraphTitle = GraphTitle.toStdString();
  r.LogScale = IsLogPlot;
  r.InsetFlags = InsetFlags;
  r.InsetLeft = InsetLeft;
  r.InsetTop = InsetTop;
  r.InsetBox = InsetBox;
  r.InsetLines.clear();
  for (const QString& line : InsetLines) r.InsetLines.push_back(line.toStdString());
  r.LegendLeft = LegendLeft;
  r.LegendTop = LegendTop;
  r.LegendBox = LegendBox;
  r.PointLabelFormat = PointLabelFormat.toStdString();
  r.PointLabelAngle = PointLabelAngle;
  // When both ShowLegend and ShowLabels are set, none of the three cases matches and r.LabelMode
  // keeps the value the caller put in it.
  if (!ShowLegend && !ShowLabels) r.LabelMode = 0;
  if (ShowLegend && !ShowLabels) r.LabelMode = 2;
  if (!ShowLegend && ShowLabels) r.LabelMode = 1;
}

}  // namespace delvorin
