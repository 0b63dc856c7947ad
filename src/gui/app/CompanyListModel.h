// CompanyListModel: the company list as the start form's grid shows it (code, name, staff).
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "app/Installation.h"

namespace yearend::gui {

class CompanyListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { Code, CompanyName, StaffNo, ColumnCount };

  CompanyListModel(const std::vector<app::CompanyEntry>& companies, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Display width of a column in characters.
  static int widthInCharacters(int column);

 private:
  const std::vector<app::CompanyEntry>& companies_;
};

}  // namespace yearend::gui
