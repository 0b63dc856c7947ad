// FolderPicker: the "Path Selection" dialog of the e-Submission generators: a drive and a folder; "&OK" names
// the five files in the chosen folder as the generator it serves names them.
#pragma once

#include <QDialog>
#include <QString>

#include "esubmission/OutputPaths.h"

class QComboBox;
class QFileSystemModel;
class QPushButton;
class QTreeView;

namespace yearend::gui {

class FolderPicker : public QDialog {
  Q_OBJECT

 public:
  // mode: "INCOMETAX" or "CRIMSON", in any case.
  FolderPicker(QString mode, QString companyCode, const QString& startFolder, QWidget* parent = nullptr);

  QString folder() const;
  void setFolder(const QString& folder);
  // The five paths for the chosen folder.
  esubmission::OutputPaths paths() const;

 private:
  QComboBox* driveCombo = nullptr;
  QTreeView* folderTree = nullptr;
  QPushButton* BitBtnOK = nullptr;
  QPushButton* BitBtnCancel = nullptr;

  QString mode_;
  QString companyCode_;
  QFileSystemModel* model_ = nullptr;
};

}  // namespace yearend::gui
