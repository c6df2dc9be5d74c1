// The save dialog of the Save method button: one file type ("Delvorin files", *.dlv), a
// question before a file is replaced, and a row of options ("Save associated data", "Data
// as text") that shows the remembered save options.
#pragma once

#include <QFileDialog>

class QCheckBox;

namespace delvorin {

struct SaveOptions;

class SaveMethodDialog final : public QFileDialog {
  Q_OBJECT

 public:
  // folder: where the dialog opens (a folder, or a file whose folder is taken). options:
  // the check boxes start from them; nothing is written back until CopyOptions.
  SaveMethodDialog(QWidget* parent, const QString& folder, const SaveOptions& options);

  // The options as the user left the check boxes.
  void CopyOptions(SaveOptions& options) const;

  // A file that is not a method file (the data just loaded) is refused here, with a
  // message, and the dialog stays open for another name.
  void accept() override;

  QCheckBox* AssociatedDataBox() const { return associated_; }
  QCheckBox* DataAsTextBox() const { return asText_; }

 private:
  QCheckBox* associated_ = nullptr;
  QCheckBox* asText_ = nullptr;
};

}  // namespace delvorin
