/*
 * Provides the Graph Properties dialog and the helpers that share property records among the
 * Result graphs. Execute calls Fill, which takes the analysis' record for the page, role and kind
 * of graph, overlays the graph's present properties and turns them into a GraphPropForm for
 * ShowForm. After exec, OK or All writes the graph's state and then the controls (read back
 * through Form) into the record and sets it on the graph. All also spreads the record to every
 * Result graph of the same kind and rebuilds the stored Result records. shown_ keeps the filled
 * form, so Form returns the fields that have no control, and the font and colour buttons edit
 * shown_.Font directly.
 */
#include "ui/graph_prop_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/analysis.h"
#include "core/plot/colour_scale.h"
#include "ui/plot/graph_font.h"
#include "ui/plot/plot_graph.h"

namespace delvorin {

// Two graphs are the same kind when all four flags match, as ApplyToResultGraphs checks.
GraphKindFlags KindOf(const PlotGraph& graph) {
  return {graph.IsKdPlot, graph.IsResidualPlot, graph.IsNormPlot, graph.IsTrendPlot};
}

// For each graph, every stored record with the same Type and CompFcNum takes the graph's
// properties; when none matches, a new record is appended. Two records sharing a key are both
// overwritten, so duplicates stay in step.
void StoreResultProps(const std::vector<PlotGraph*>& resultGraphs,
                      std::vector<TGraphPropData>& stored) {
  for (const PlotGraph* g : resultGraphs) {
    bool found = false;
    for (TGraphPropData& r : stored) {
      if (r.Type != g->Type() || r.CompFcNum != g->CompFcNum) continue;
      g->GetProperties(r);
      found = true;
    }
    if (found) continue;
    TGraphPropData r;
    g->GetProperties(r);
    stored.push_back(std::move(r));
  }
}

// Copies r to every listed graph whose four kind flags equal those of `graph`. It returns true
// when any of them had InsetFlags different from r's before the copy, which tells the caller to
// refill the insets.
bool ApplyToResultGraphs(const PlotGraph& graph, const TGraphPropData& r,
                         const std::vector<PlotGraph*>& resultGraphs) {
  const GraphKindFlags kind = KindOf(graph);
  bool insetChanged = false;
  for (PlotGraph* g : resultGraphs) {
    const GraphKindFlags k = KindOf(*g);
    if (k.IsKdPlot != kind.IsKdPlot || k.IsNormPlot != kind.IsNormPlot ||
        k.IsTrendPlot != kind.IsTrendPlot || k.IsResidualPlot != kind.IsResidualPlot)
      continue;
    if (g->InsetFlags != r.InsetFlags) insetChanged = true;
    g->SetProperties(r);
  }
  return insetChanged;
}

namespace {

// fromStdString and toStdString both treat the bytes as UTF-8.
QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string S(const QString& s) {
  return s.toStdString();
}

// A width of 0 leaves the box without a maximum width.
QLineEdit* Box(const char* name, int width = 0) {
  auto* box = new QLineEdit;
  box->setObjectName(name);
  if (width > 0) box->setMaximumWidth(width);
  return box;
}

// Works for any widget type with a caption constructor; the object name lets the controls be found
// by name.
template <class T>
T* Named(const char* name, const char* caption) {
  auto* w = new T(QString::fromUtf8(caption));
  w->setObjectName(name);
  return w;
}

// A label with its text set lower, as the subscript of the check before it.
QLabel* Lowered(const char* text) {
  // The text is wrapped in sub tags and shown as rich text.
  auto* label = new QLabel(QStringLiteral("<sub>%1</sub>").arg(QString::fromUtf8(text)));
  label->setTextFormat(Qt::RichText);
  return label;
}

}  // namespace

TGraphPropDlg::TGraphPropDlg(Analysis& analysis, QWidget* parent)
    : QDialog(parent), analysis_(analysis) {
  setWindowTitle("Graph Properties");
  setObjectName("GraphPropDlg");
  BuildControls();
}

void TGraphPropDlg::BuildControls() {
  auto* tabs = new QTabWidget;
  tabs->addTab(BuildAxesTab(), "Axes");
  tabs->addTab(BuildLabelsTab(), "Labels");
  tabs->addTab(BuildLinesTab(), "Lines");
  tabs->addTab(BuildInsetTab(), "Inset");
  tabs->addTab(BuildCopyTab(), "Copy");

  // Each button ends exec with its own code, which Execute uses to tell OK, Apply to all and
  // Cancel apart.
  OkButton = Named<QPushButton>("OkButton", "OK");
  AllButton = Named<QPushButton>("AllButton", "Apply to all");
  CancelButton = Named<QPushButton>("CancelButton", "Cancel");
  OkButton->setDefault(true);
  connect(OkButton, &QPushButton::clicked, this, [this] { done(OkCode); });
  connect(AllButton, &QPushButton::clicked, this, [this] { done(AllCode); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { done(CancelCode); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(AllButton);
  buttons->addWidget(CancelButton);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addLayout(buttons);
}

QWidget* TGraphPropDlg::BuildAxesTab() {
  XminBox = Box("XminBox");
  XmaxBox = Box("XmaxBox");
  YminBox = Box("YminBox");
  YmaxBox = Box("YmaxBox");
  AutoXCheck = Named<QCheckBox>("AutoXCheck", "Auto scale X");
  AutoYCheck = Named<QCheckBox>("AutoYCheck", "Auto scale Y");
  LogXCheck = Named<QCheckBox>("LogXCheck", "Log scale");
  // Typing a range means the axis should keep it; a range set by the code does not.
  connect(XminBox, &QLineEdit::textEdited, this, [this] { AutoXCheck->setChecked(false); });
  connect(XmaxBox, &QLineEdit::textEdited, this, [this] { AutoXCheck->setChecked(false); });
  connect(YminBox, &QLineEdit::textEdited, this, [this] { AutoYCheck->setChecked(false); });
  connect(YmaxBox, &QLineEdit::textEdited, this, [this] { AutoYCheck->setChecked(false); });
  // The old range is in the other axis units: the new axis follows the data.
  connect(LogXCheck, &QCheckBox::clicked, this, [this] { AutoXCheck->setChecked(true); });

  auto* ranges = new QGroupBox("Ranges");
  auto* grid = new QGridLayout(ranges);
  grid->addWidget(new QLabel("X min"), 0, 0);
  grid->addWidget(XminBox, 0, 1);
  grid->addWidget(new QLabel("X max"), 0, 2);
  grid->addWidget(XmaxBox, 0, 3);
  grid->addWidget(AutoXCheck, 0, 4);
  // Log scale applies to X only; ShowForm enables it according to the form.
  grid->addWidget(LogXCheck, 0, 5);
  grid->addWidget(new QLabel("Y min"), 1, 0);
  grid->addWidget(YminBox, 1, 1);
  grid->addWidget(new QLabel("Y max"), 1, 2);
  grid->addWidget(YmaxBox, 1, 3);
  grid->addWidget(AutoYCheck, 1, 4);

  XTitleBox = Box("XTitleBox");
  YTitleBox = Box("YTitleBox");
  PTitleBox = Box("PTitleBox");
  auto* titles = new QGroupBox("Titles");
  auto* form = new QGridLayout(titles);
  form->addWidget(new QLabel("X axis"), 0, 0);
  form->addWidget(XTitleBox, 0, 1);
  form->addWidget(new QLabel("Y axis"), 1, 0);
  form->addWidget(YTitleBox, 1, 1);
  form->addWidget(new QLabel("Title"), 2, 0);
  form->addWidget(PTitleBox, 2, 1);

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(ranges);
  layout->addWidget(titles);
  layout->addStretch();
  return page;
}

QWidget* TGraphPropDlg::BuildLabelsTab() {
  NoneRadio = Named<QRadioButton>("NoneRadio", "None");
  LabelRadio = Named<QRadioButton>("LabelRadio", "Label");
  LegendRadio = Named<QRadioButton>("LegendRadio", "Legend :");
  // The ids 0, 1 and 2 are the values of the form's LabelRadio in ShowForm and Form.
  labelGroup_ = new QButtonGroup(this);
  labelGroup_->addButton(NoneRadio, 0);
  labelGroup_->addButton(LabelRadio, 1);
  labelGroup_->addButton(LegendRadio, 2);
  LegendLeftCheck = Named<QCheckBox>("LegendLeftCheck", "Left");
  LegendTopCheck = Named<QCheckBox>("LegendTopCheck", "Top");
  LegendBoxCheck = Named<QCheckBox>("LegendBoxCheck", "Box");
  auto* lines = new QGroupBox("Curve labels");
  auto* row = new QHBoxLayout(lines);
  for (QWidget* w : std::initializer_list<QWidget*>{
           NoneRadio, LabelRadio, LegendRadio, LegendLeftCheck, LegendTopCheck, LegendBoxCheck})
    row->addWidget(w);
  row->addStretch();

  ColourByCombo = new QComboBox;
  ColourByCombo->setObjectName("ColourByCombo");
  // Item index equals the CurveColourBy value, which is the form's ColourByCombo.
  for (int by = 0; by < kColourByCount; ++by) {
    const std::string_view caption = ColourByCaption(static_cast<CurveColourBy>(by));
    ColourByCombo->addItem(
        QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  }
  ColourByCombo->setToolTip(
      "What the curve colours follow: a colour scale from the lowest to the highest "
      "concentration, one colour per analyte or per flow cell, or the curves' own colours");
  auto* colours = new QGroupBox("Colours");
  auto* colourRow = new QHBoxLayout(colours);
  colourRow->addWidget(new QLabel("Colour by"));
  colourRow->addWidget(ColourByCombo);
  colourRow->addStretch();

  PointLabelBox = Box("PointLabelBox");
  // The box cannot hold more characters than kPointLabelMaxLength.
  PointLabelBox->setMaxLength(static_cast<int>(kPointLabelMaxLength));
  PointAngleBox = Box("PointAngleBox", 60);
  auto* points = new QGroupBox("Point labels");
  auto* grid = new QGridLayout(points);
  grid->addWidget(PointLabelBox, 0, 0);
  grid->addWidget(new QLabel("ang"), 0, 1);
  grid->addWidget(PointAngleBox, 0, 2);
  grid->addWidget(new QLabel("n i a l x y \""), 1, 0);

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(lines);
  layout->addWidget(colours);
  layout->addWidget(points);
  layout->addStretch();
  return page;
}

QWidget* TGraphPropDlg::BuildInsetTab() {
  // Each caption here is completed by the subscript label that the loop below puts right after its
  // check.
  KdInsetCheck = Named<QCheckBox>("KdInsetCheck", "K");
  KonInsetCheck = Named<QCheckBox>("KonInsetCheck", "k");
  KoffInsetCheck = Named<QCheckBox>("KoffInsetCheck", "k");
  KmInsetCheck = Named<QCheckBox>("KmInsetCheck", "k");
  auto* values = new QGroupBox("Fitted values");
  auto* row = new QHBoxLayout(values);
  const char* subscripts[] = {"D", "a", "d", "m"};
  QCheckBox* checks[] = {KdInsetCheck, KonInsetCheck, KoffInsetCheck, KmInsetCheck};
  for (size_t i = 0; i < 4; ++i) {
    QLabel* label = Lowered(subscripts[i]);
    // insetLabels_ follows the order of the checks, so ShowForm can enable or disable each label
    // with its check.
    insetLabels_.push_back(label);
    auto* pair = new QHBoxLayout;
    // Zero spacing keeps the subscript against the caption it belongs to.
    pair->setSpacing(0);
    pair->addWidget(checks[i]);
    pair->addWidget(label);
    row->addLayout(pair);
  }
  row->addStretch();

  LeftInsetCheck = Named<QCheckBox>("LeftInsetCheck", "Left");
  TopInsetCheck = Named<QCheckBox>("TopInsetCheck", "Top");
  BoxInsetCheck = Named<QCheckBox>("BoxInsetCheck", "Box");
  auto* place = new QHBoxLayout;
  place->addWidget(LeftInsetCheck);
  place->addWidget(TopInsetCheck);
  place->addWidget(BoxInsetCheck);
  place->addStretch();

  InsetMemo = new QPlainTextEdit;
  InsetMemo->setObjectName("InsetMemo");
  InsetMemo->setTabChangesFocus(false);  // tabs belong to the text
  InsetMemo->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(values);
  layout->addLayout(place);
  layout->addWidget(new QLabel("Text"));
  layout->addWidget(InsetMemo);
  return page;
}

QWidget* TGraphPropDlg::BuildLinesTab() {
  AutoFontButton = Named<QRadioButton>("AutoFontButton", "Auto");
  SetFontButton = Named<QRadioButton>("SetFontButton", "Set");
  FontButton = Named<QPushButton>("FontButton", "Font...");
  ColourButton = Named<QPushButton>("ColourButton", "Colour...");
  // The group makes Auto and Set exclusive; no ids are needed because Form reads AutoFontButton
  // directly.
  auto* fontGroup = new QButtonGroup(this);
  fontGroup->addButton(AutoFontButton);
  fontGroup->addButton(SetFontButton);
  connect(FontButton, &QPushButton::clicked, this, &TGraphPropDlg::FontButtonClick);
  connect(ColourButton, &QPushButton::clicked, this, &TGraphPropDlg::ColourButtonClick);
  auto* font = new QGroupBox("Font");
  auto* fontRow = new QHBoxLayout(font);
  for (QWidget* w :
       std::initializer_list<QWidget*>{AutoFontButton, SetFontButton, FontButton, ColourButton})
    fontRow->addWidget(w);
  fontRow->addStretch();

  AxisWidthBox = Box("AxisWidthBox", 50);
  CurveWidthBox = Box("CurveWidthBox", 50);
  ModelWidthBox = Box("ModelWidthBox", 50);
  PointScaleBox = Box("PointScaleBox", 50);
  auto* widths = new QGroupBox("Line widths");
  auto* widthRow = new QHBoxLayout(widths);
  const std::pair<const char*, QLineEdit*> boxes[] = {
      {"Axis", AxisWidthBox}, {"Curve", CurveWidthBox}, {"Model", ModelWidthBox}};
  // The point scale box is not in this row; it goes to the Points group.
  for (const auto& [caption, box] : boxes) {
    widthRow->addWidget(new QLabel(caption));
    widthRow->addWidget(box);
  }
  widthRow->addStretch();

  ShowCurveCheck = Named<QCheckBox>("ShowCurveCheck", "Show curve");
  ShowPointCheck = Named<QCheckBox>("ShowPointCheck", "Show points");
  ZeroLineCheck = Named<QCheckBox>("ZeroLineCheck", "Show zero lines");
  auto* points = new QGroupBox("Points");
  auto* pointGrid = new QGridLayout(points);
  pointGrid->addWidget(ShowCurveCheck, 0, 0);
  pointGrid->addWidget(ShowPointCheck, 0, 1);
  pointGrid->addWidget(ZeroLineCheck, 0, 2);
  auto* scale = new QHBoxLayout;
  scale->addWidget(new QLabel("Scale:"));
  scale->addWidget(PointScaleBox);
  scale->addStretch();
  pointGrid->addLayout(scale, 1, 0);

  ErrorNoneButton = Named<QRadioButton>("ErrorNoneButton", "None");
  ErrorMinmaxButton = Named<QRadioButton>("ErrorMinmaxButton", "Min,max");
  ErrorStderrButton = Named<QRadioButton>("ErrorStderrButton", "Std error");
  ErrorStddevButton = Named<QRadioButton>("ErrorStddevButton", "Std dev");
  errorGroup_ = new QButtonGroup(this);
  auto* errors = new QGroupBox("Error bars");
  auto* errorRow = new QHBoxLayout(errors);
  // Ids 0 to 3 follow the order None, Min/max, Std error, Std dev, which are the form's ErrorRadio
  // values.
  int id = 0;
  for (QRadioButton* b :
       {ErrorNoneButton, ErrorMinmaxButton, ErrorStderrButton, ErrorStddevButton}) {
    errorGroup_->addButton(b, id++);
    errorRow->addWidget(b);
  }
  errorRow->addStretch();

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (QWidget* w : std::initializer_list<QWidget*>{font, widths, points, errors})
    layout->addWidget(w);
  layout->addStretch();
  return page;
}

QWidget* TGraphPropDlg::BuildCopyTab() {
  CopyWidthBox = Box("CopyWidthBox", 80);
  CopyHeightBox = Box("CopyHeightBox", 80);
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  grid->addWidget(new QLabel("Copy Width"), 0, 0);
  grid->addWidget(CopyWidthBox, 0, 1);
  grid->addWidget(new QLabel("Copy Height"), 1, 0);
  grid->addWidget(CopyHeightBox, 1, 1);
  // Stretch in column 2 and row 2 keeps the two fields in the top left corner.
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(2, 1);
  return page;
}

void TGraphPropDlg::FontButtonClick() {
  // Pressing Font switches to Set even if the font dialog is then cancelled.
  SetFontButton->setChecked(true);
  QFontDialog dialog(dialogFont_, this);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  dialog.setWindowTitle("Font");
  if (dialog.exec() == QDialog::Accepted) {
    dialogFont_ = dialog.selectedFont();
    // The choice goes into shown_.Font, which Form carries back because it starts from shown_.
    TakeQFont(dialogFont_, shown_.Font);
  }
}

void TGraphPropDlg::ColourButtonClick() {
  // The picker opens on the present font colour. An invalid colour means the picker was cancelled,
  // and the colour is left as it was.
  const QColor colour = QColorDialog::getColor(ToQColor(shown_.Font.Colour), this, "Font colour",
                                               QColorDialog::DontUseNativeDialog);
  if (colour.isValid()) shown_.Font.Colour = FromQColor(colour);
}

void TGraphPropDlg::ShowForm(const GraphPropForm& f) {
  // Kept so that Form can return the enabling, the font and any fields the controls do not hold.
  shown_ = f;
  XminBox->setText(Q(f.XminBox));
  XmaxBox->setText(Q(f.XmaxBox));
  YminBox->setText(Q(f.YminBox));
  YmaxBox->setText(Q(f.YmaxBox));
  AutoXCheck->setChecked(f.AutoXCheck);
  AutoYCheck->setChecked(f.AutoYCheck);
  LogXCheck->setChecked(f.LogXCheck);
  LogXCheck->setEnabled(f.LogXEnabled);
  XTitleBox->setText(Q(f.XTitleBox));
  YTitleBox->setText(Q(f.YTitleBox));
  PTitleBox->setText(Q(f.PTitleBox));

  // No radio checked for a label mode the dialog does not know; reading back keeps it.
  labelGroup_->setExclusive(false);
  for (QAbstractButton* b : labelGroup_->buttons())
    b->setChecked(labelGroup_->id(b) == f.LabelRadio);
  labelGroup_->setExclusive(true);
  LegendLeftCheck->setChecked(f.LegendLeftCheck);
  LegendTopCheck->setChecked(f.LegendTopCheck);
  LegendBoxCheck->setChecked(f.LegendBoxCheck);
  ColourByCombo->setCurrentIndex(f.ColourByCombo);
  PointLabelBox->setText(Q(f.PointLabelBox));
  PointAngleBox->setText(Q(f.PointAngleBox));

  QCheckBox* checks[] = {KdInsetCheck, KonInsetCheck, KoffInsetCheck, KmInsetCheck};
  for (size_t i = 0; i < 4; ++i) {
    // Form reads InsetChecks back in the same order: Kd, Kon, Koff, Km.
    checks[i]->setChecked(f.InsetChecks[i]);
    checks[i]->setEnabled(f.InsetCheckEnabled[i]);
    insetLabels_[i]->setEnabled(f.InsetCheckEnabled[i]);
  }
  LeftInsetCheck->setChecked(f.LeftInsetCheck);
  TopInsetCheck->setChecked(f.TopInsetCheck);
  BoxInsetCheck->setChecked(f.BoxInsetCheck);
  QStringList lines;
  for (const std::string& line : f.InsetMemo) lines.append(Q(line));
  // Joined with newlines; Form splits them back into lines.
  InsetMemo->setPlainText(lines.join('\n'));

  // Both buttons are set, so the state does not depend on which one was checked before.
  AutoFontButton->setChecked(f.AutoFontButton);
  SetFontButton->setChecked(!f.AutoFontButton);
  // The font dialog opens on this font.
  dialogFont_ = ToQFont(f.Font);
  AxisWidthBox->setText(Q(f.AxisWidthBox));
  CurveWidthBox->setText(Q(f.CurveWidthBox));
  ModelWidthBox->setText(Q(f.ModelWidthBox));
  PointScaleBox->setText(Q(f.PointScaleBox));
  ShowCurveCheck->setChecked(f.ShowCurveCheck);
  ShowPointCheck->setChecked(f.ShowPointCheck);
  ZeroLineCheck->setChecked(f.ZeroLineCheck);
  // The form's ErrorRadio chooses the button by its group id, 0 to 3.
  errorGroup_->button(f.ErrorRadio)->setChecked(true);

  CopyWidthBox->setText(Q(f.CopyWidthBox));
  CopyHeightBox->setText(Q(f.CopyHeightBox));
  // Enabled or not as the filled form says.
  AllButton->setEnabled(f.AllButtonEnabled);
}

GraphPropForm TGraphPropDlg::Form() const {
  GraphPropForm f = shown_;  // the enabling and the font come from the filling
  f.XminBox = S(XminBox->text());
  f.XmaxBox = S(XmaxBox->text());
  f.YminBox = S(YminBox->text());
  f.YmaxBox = S(YmaxBox->text());
  f.AutoXCheck = AutoXCheck->isChecked();
  f.AutoYCheck = AutoYCheck->isChecked();
  f.LogXCheck = LogXCheck->isChecked();
  f.XTitleBox = S(XTitleBox->text());
  f.YTitleBox = S(YTitleBox->text());
  f.PTitleBox = S(PTitleBox->text());
  // -1 when no label radio is checked, as after an unknown mode in ShowForm.
  f.LabelRadio = NoneRadio->isChecked()     ? 0
                 : LabelRadio->isChecked()  ? 1
                 : LegendRadio->isChecked() ? 2
                                            : -1;
  f.LegendLeftCheck = LegendLeftCheck->isChecked();
  f.LegendTopCheck = LegendTopCheck->isChecked();
  f.LegendBoxCheck = LegendBoxCheck->isChecked();
  // An empty combo reports -1, which is read as 0.
  f.ColourByCombo = std::max(0, ColourByCombo->currentIndex());
  f.PointLabelBox = S(PointLabelBox->text());
  f.PointAngleBox = S(PointAngleBox->text());
  const QCheckBox* checks[] = {KdInsetCheck, KonInsetCheck, KoffInsetCheck, KmInsetCheck};
  for (size_t i = 0; i < 4; ++i) f.InsetChecks[i] = checks[i]->isChecked();
  f.LeftInsetCheck = LeftInsetCheck->isChecked();
  f.TopInsetCheck = TopInsetCheck->isChecked();
  f.BoxInsetCheck = BoxInsetCheck->isChecked();
  f.InsetMemo.clear();
  const QString memo = InsetMemo->toPlainText();
  // An empty memo gives no lines rather than one empty line; "a\nb" gives {"a", "b"}.
  if (!memo.isEmpty())
    for (const QString& line : memo.split('\n')) f.InsetMemo.push_back(S(line));
  f.AutoFontButton = AutoFontButton->isChecked();
  f.AxisWidthBox = S(AxisWidthBox->text());
  f.CurveWidthBox = S(CurveWidthBox->text());
  f.ModelWidthBox = S(ModelWidthBox->text());
  f.PointScaleBox = S(PointScaleBox->text());
  f.ShowCurveCheck = ShowCurveCheck->isChecked();
  f.ShowPointCheck = ShowPointCheck->isChecked();
  f.ZeroLineCheck = ZeroLineCheck->isChecked();
  // With no error button checked, checkedId is -1, read as 0 (None).
  f.ErrorRadio = std::max(0, errorGroup_->checkedId());
  f.CopyWidthBox = S(CopyWidthBox->text());
  f.CopyHeightBox = S(CopyHeightBox->text());
  return f;
}

void TGraphPropDlg::Fill(PlotGraph& graph, PageId page, GraphRole role) {
  // Taken by value, so filling alone changes nothing in the analysis; the graph's present
  // properties are then laid over it.
  TGraphPropData r = ChosenPropsRecord(analysis_, page, role, KindOf(graph));
  graph.GetProperties(r);
  // The form knows whether the graph is on the Result page. The copy size is shown from the
  // analysis, not from the record.
  ShowForm(FillGraphPropForm(r, KindOf(graph), page == PageId::Result,
                             analysis_.GraphProps.CopyWidth, analysis_.GraphProps.CopyHeight));
}

bool TGraphPropDlg::Execute(PlotGraph& graph, PageId page, GraphRole role,
                            const std::vector<PlotGraph*>& resultGraphs) {
  Fill(graph, page, role);
  const int code = exec();
  // Any other code, including the one from closing the window, leaves the record and the graph
  // untouched.
  if (code != OkCode && code != AllCode) return false;  // Cancel changes nothing

  // The record takes the graph's present state and then what the controls hold.
  TGraphPropData& record = ChosenPropsRecord(analysis_, page, role, KindOf(graph));
  const bool onResult = page == PageId::Result;
  // Copied so that the slot's Type and CompFcNum can be restored after GetProperties overwrites
  // them.
  const TGraphPropData kept = record;
  graph.GetProperties(record);
  // A stage's record keeps the kind of graph its slot is drawn as: on the Affinity page the
  // "% max" record may be written from a graph that shows plain responses.
  if (!onResult) {
    record.Type = kept.Type;
    record.CompFcNum = kept.CompFcNum;
  }
  // The controls' values are written over the record; the read-back also gives the copy size and
  // whether the inset settings changed.
  const GraphPropReadBack back = ReadGraphPropForm(Form(), record);
  analysis_.GraphProps.CopyWidth = back.copyWidth;
  analysis_.GraphProps.CopyHeight = back.copyHeight;
  graph.SetProperties(record);

  const bool all = code == AllCode;
  bool insetChanged = back.insetChanged;
  // Apply to all also counts an inset change on any other graph of the same kind.
  if (all && ApplyToResultGraphs(graph, record, resultGraphs)) insetChanged = true;
  // Insets are refilled only for Result graphs, or when Apply to all reached them.
  if ((onResult || all) && insetChanged && FillResultInsets) FillResultInsets();
  // The type record goes on serving new Result graphs with automatic ranges.
  if (onResult && !all) record.AutoScaleX = record.AutoScaleY = true;
  if (onResult && all) {
    std::vector<TGraphPropData>& stored = analysis_.Page.Result.StoredResultProps;
    // Every stored record of this Type is dropped and stored again from the graphs as they are
    // now. Records of other types already stored are updated in place, and result graphs whose
    // type has no record left are appended.
    std::erase_if(stored, [&](const TGraphPropData& r) { return r.Type == record.Type; });
    StoreResultProps(resultGraphs, stored);
  }
  return true;
}

}  // namespace delvorin
