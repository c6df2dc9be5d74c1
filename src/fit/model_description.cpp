/*
 * Keeps the models in a table indexed by number, filled at compile time with the five described
 * models, and derives two lists from it: every present model in number order, and every
 * row-constant block once, sorted. Look-ups by number read the table directly, at one load.
 * Registering or unregistering writes the table and then rebuilds both lists, so spans taken from
 * KineticModels or RowConstantBlocks should not be kept across either call. The tooltip and the KD
 * and rate checks reach a description's parameters through Parameter, a linear search by block.
 */
#include "fit/model_description.h"

#include <algorithm>
#include <array>
#include <vector>

#include "fit/fit_param.h"

namespace delvorin {

// The models, each described in the file that evaluates it.
extern const KineticModelDescription kDissociationModel;
extern const KineticModelDescription kBindingModel;
extern const KineticModelDescription kMassTransportModel;
extern const KineticModelDescription kTwoSiteModel;
extern const KineticModelDescription kTwoStateModel;

namespace {

// The models by number, set at compile time so that a look-up (on every model evaluation
// and fit step) costs one load.
std::array<const KineticModelDescription*, kMaxModelNumber + 1> gByNumber = {
    nullptr,        &kDissociationModel, &kBindingModel, &kMassTransportModel,
    &kTwoSiteModel, &kTwoStateModel};

// The lists made from the table, made again when a model is added or taken away.
struct ModelLists {
  // The non-null entries of gByNumber in number order; slot 0 stays null because registration
  // refuses number 0.
  std::vector<const KineticModelDescription*> Listed;
  // Blocks flagged RowConstant in any listed model; a block that several models share appears once
  // after the sort and unique below.
  std::vector<int> RowConstants;

  ModelLists() { Relist(); }

  void Relist() {
    Listed.clear();
    RowConstants.clear();
    for (const KineticModelDescription* m : gByNumber) {
      if (m == nullptr) continue;
      Listed.push_back(m);
      for (const ModelParameter& p : m->Parameters)
        if (p.RowConstant) RowConstants.push_back(p.Block);
    }
    std::sort(RowConstants.begin(), RowConstants.end());
    RowConstants.erase(std::unique(RowConstants.begin(), RowConstants.end()), RowConstants.end());
  }
};

// Built on the first call, so the first lists already reflect every registration made before it.
ModelLists& Lists() {
  static ModelLists lists;
  return lists;
}

}  // namespace

std::string ModelButtonTip(const KineticModelDescription& model) {
  // An empty Plain falls back to Name.
  std::string tip = *model.Plain != '\0' ? model.Plain : model.Name;
  std::vector<std::string> names;
  for (int block : model.Columns) {
    const ModelParameter* p = model.Parameter(block);
    if (p == nullptr) continue;
    std::string name = p->Title;
    // Carets are taken out of the column titles for the tooltip.
    name.erase(std::remove(name.begin(), name.end(), '^'), name.end());
    names.push_back(std::move(name));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // Names {ka, kd, Rmax} give "words: fits ka, kd and Rmax"; one name gives ": fits ka"; no
    // names leave the words alone.
    tip += i == 0 ? ": fits " : (i + 1 == names.size() ? " and " : ", ");
    tip += names[i];
  }
  return tip;
}

const ModelParameter* KineticModelDescription::Parameter(int block) const {
  for (const ModelParameter& p : Parameters)
    if (p.Block == block) return &p;
  return nullptr;
}

const KineticModelDescription* FindKineticModel(int number) {
  // Number 0 and numbers past the table give null before indexing.
  if (number < 1 || number > kMaxModelNumber) return nullptr;
  return gByNumber[static_cast<size_t>(number)];
}

const KineticModelDescription* ModelOf(const TCurveKinetics& record) {
  return FindKineticModel(record.ModelType);
}

bool HasModel(const TCurveKinetics& record) {
  return FindKineticModel(record.ModelType) != nullptr;
}

std::span<const KineticModelDescription* const> KineticModels() {
  return Lists().Listed;
}

bool RegisterKineticModel(const KineticModelDescription* m) {
  // A curve's drift and step jumps take more blocks beside the model's parameters.
  if (m == nullptr || m->Number < 1 || m->Number > kMaxModelNumber ||
      m->Parameters.size() + 1 + kStepJumpBlocks > static_cast<size_t>(kMaxCurveBlocks) ||
      m->ValueAt == nullptr || (m->Path == EvaluationPath::Exact && m->GradientAt == nullptr))
    return false;
  const KineticModelDescription*& slot = gByNumber[static_cast<size_t>(m->Number)];
  // A taken number is refused rather than replaced; unregistering it first frees it.
  if (slot != nullptr) return false;
  slot = m;
  Lists().Relist();
  return true;
}

void UnregisterKineticModel(int number) {
  if (number < 1 || number > kMaxModelNumber) return;
  // Works for compiled-in models too, and relists even when the slot was already empty.
  gByNumber[static_cast<size_t>(number)] = nullptr;
  Lists().Relist();
}

std::span<const int> RowConstantBlocks() {
  return Lists().RowConstants;
}

bool HasKD(const TCurveKinetics& record) {
  const KineticModelDescription* model = ModelOf(record);
  return model != nullptr && model->Shows(DerivedColumn::KD);
}

bool IsRateOf(const KineticModelDescription& model, int block) {
  const ModelParameter* p = model.Parameter(block);
  // The parameter must be both a row constant and of kind rate.
  return p != nullptr && p->RowConstant && p->Kind == KindRate;
}

}  // namespace delvorin
