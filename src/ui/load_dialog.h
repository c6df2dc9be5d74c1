// The open dialog of the Load button: four file types (io/data_file_types.h), the type
// chosen last preselected, and a row of options ("Clear method", "Load associated data",
// "Merge") whose enabled states follow the file type.
#pragma once

#include <QFileDialog>

class QCheckBox;

namespace delvorin {

struct LoadOptions;

class LoadDialog final : public QFileDialog {
  Q_OBJECT

 public:
  static constexpr int kMethodFileType = 3;  // position of "Delvorin files", from 1
  // The type preselected until the user picks another: "Data files", every kind of data
  // file the readers take.
  static constexpr int kStartFileType = 2;
  // The four types as the dialog lists them ("Data files (*.txt *.csv ...)").
  static QStringList FileTypeFilters();

  // Where the dialog opens for the remembered path: a folder as it is, the folder of a
  // file (the path of the file chosen last), or the nearest folder of a path that is gone.
  static QString StartFolder(const QString& path);

  // folder: a folder or the path of the file chosen last (that file is then preselected).
  // fileType: 1..4, the entry preselected. dataLoaded enables Merge. The options are shown
  // and, whenever the user changes the file type, written back.
  LoadDialog(QWidget* parent, const QString& folder, int fileType, LoadOptions& options,
             bool dataLoaded);

  // The type chosen (1..4) and the options as the user left them (Merge as ticked).
  int FileType() const;
  void CopyOptions(LoadOptions& options) const;

  QCheckBox* ClearMethodBox() const { return clearMethod_; }
  QCheckBox* AssociatedDataBox() const { return associated_; }
  QCheckBox* MergeBox() const { return merge_; }

 private:
  void FollowFileType();

  QCheckBox* clearMethod_ = nullptr;
  QCheckBox* associated_ = nullptr;
  QCheckBox* merge_ = nullptr;
  LoadOptions& options_;
};

}  // namespace delvorin
