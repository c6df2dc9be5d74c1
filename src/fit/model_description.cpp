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

namespace {

struct ModelTable {
  std::array<const KineticModelDescription*, kMaxModelNumber + 1> ByNumber{};
  std::vector<const KineticModelDescription*> Listed;
  std::vector<int> RowConstants;

  ModelTable() {
    for (const KineticModelDescription* m :
         {&kDissociationModel, &kBindingModel, &kMassTransportModel})
      Add(m);
  }

  bool Add(const KineticModelDescription* m) {
    if (m == nullptr || m->Number < 1 || m->Number > kMaxModelNumber ||
        m->Parameters.size() > static_cast<size_t>(kMaxCurveBlocks) || m->ValueAt == nullptr)
      return false;
    auto& slot = ByNumber[static_cast<size_t>(m->Number)];
    if (slot != nullptr) return false;
    slot = m;
    Relist();
    return true;
  }

  void Relist() {
    Listed.clear();
    RowConstants.clear();
    for (const KineticModelDescription* m : ByNumber) {
      if (m == nullptr) continue;
      Listed.push_back(m);
      for (const ModelParameter& p : m->Parameters)
        if (p.RowConstant) RowConstants.push_back(p.Block);
    }
    std::sort(RowConstants.begin(), RowConstants.end());
    RowConstants.erase(std::unique(RowConstants.begin(), RowConstants.end()), RowConstants.end());
  }
};

ModelTable& Table() {
  static ModelTable table;
  return table;
}

}  // namespace

const ModelParameter* KineticModelDescription::Parameter(int block) const {
  for (const ModelParameter& p : Parameters)
    if (p.Block == block) return &p;
  return nullptr;
}

const KineticModelDescription* FindKineticModel(int number) {
  if (number < 1 || number > kMaxModelNumber) return nullptr;
  return Table().ByNumber[static_cast<size_t>(number)];
}

const KineticModelDescription* ModelOf(const TCurveKinetics& record) {
  return FindKineticModel(record.ModelType);
}

bool HasModel(const TCurveKinetics& record) {
  return FindKineticModel(record.ModelType) != nullptr;
}

std::span<const KineticModelDescription* const> KineticModels() {
  return Table().Listed;
}

bool RegisterKineticModel(const KineticModelDescription* model) {
  return Table().Add(model);
}

void UnregisterKineticModel(int number) {
  if (number < 1 || number > kMaxModelNumber) return;
  Table().ByNumber[static_cast<size_t>(number)] = nullptr;
  Table().Relist();
}

std::span<const int> RowConstantBlocks() {
  return Table().RowConstants;
}

bool HasKD(const TCurveKinetics& record) {
  const KineticModelDescription* model = ModelOf(record);
  return model != nullptr && model->Derived == DerivedColumn::KD;
}

bool IsRateOf(const KineticModelDescription& model, int block) {
  const ModelParameter* p = model.Parameter(block);
  return p != nullptr && p->RowConstant && p->Kind == KindRate;
}

}  // namespace delvorin
