// The path selection dialog.
#include "gui/esubmission/FolderPicker.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace yearend::gui {

FolderPicker::FolderPicker(QString mode, QString companyCode, const QString& startFolder, QWidget* parent)
    : QDialog(parent), mode_(std::move(mode)), companyCode_(std::move(companyCode)) {
  setObjectName("TForm5");
  setWindowTitle("Path Selection");
  driveCombo = new QComboBox(this);
  driveCombo->setObjectName("DriveComboBox1");
  for (const QFileInfo& drive : QDir::drives())
    driveCombo->addItem(QDir::toNativeSeparators(drive.absolutePath()));
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setRootPath(QDir::rootPath());
  folderTree = new QTreeView(this);
  folderTree->setObjectName("DirectoryListBox1");
  folderTree->setModel(model_);
  for (int column = 1; column < model_->columnCount(); ++column) folderTree->hideColumn(column);
  folderTree->header()->hide();
  folderTree->setMinimumSize(320, 260);
  BitBtnOK = new QPushButton("&OK", this);
  BitBtnOK->setObjectName("BitBtnOK");
  BitBtnOK->setDefault(true);
  BitBtnCancel = new QPushButton("&Cancel", this);
  BitBtnCancel->setObjectName("BitBtnCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtnOK);
  buttons->addWidget(BitBtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(driveCombo);
  layout->addWidget(folderTree);
  layout->addLayout(buttons);
  connect(driveCombo, &QComboBox::textActivated, this, [this](const QString& drive) { setFolder(drive); });
  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  setFolder(startFolder.isEmpty() ? QDir::homePath() : startFolder);
}

QString FolderPicker::folder() const {
  const QModelIndex current = folderTree->currentIndex();
  return current.isValid() ? model_->filePath(current) : QDir::rootPath();
}

void FolderPicker::setFolder(const QString& folder) {
  const QModelIndex index = model_->index(QDir::cleanPath(folder));
  folderTree->setCurrentIndex(index);
  folderTree->scrollTo(index);
}

esubmission::OutputPaths FolderPicker::paths() const {
  return esubmission::ChosenFolderPaths(mode_.toStdString(), folder().toStdString(),
                                        companyCode_.toStdString());
}

}  // namespace yearend::gui
