// Company list model.
#include "gui/app/CompanyListModel.h"

#include <QFont>

#include "gui/common/QtUi.h"

namespace yearend::gui {

// Only a reference to the vector is kept, so the vector must outlive the model.
CompanyListModel::CompanyListModel(const std::vector<app::CompanyEntry>& companies, QObject* parent)
    : QAbstractTableModel(parent), companies_(companies) {}

int CompanyListModel::rowCount(const QModelIndex& parent) const {
  // The table is flat, so a valid parent, meaning a cell, has no child rows.
  return parent.isValid() ? 0 : static_cast<int>(companies_.size());
}

int CompanyListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant CompanyListModel::data(const QModelIndex& index, int role) const {
  // The index is checked against the current vector size before the row is read.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const app::CompanyEntry& company = companies_[static_cast<size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case Code:
        return DisplayText(company.code);
      case CompanyName:
        return DisplayText(company.name);
      case StaffNo:
        return QString::number(company.totalStaff);
    }
  }
  // Staff numbers are right-aligned, like the total panel on the form.
  if (role == Qt::TextAlignmentRole && index.column() == StaffNo)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant CompanyListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Only the column captions are given; the form hides the row numbers.
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) {
    switch (section) {
      case Code:
        return QStringLiteral("Code");
      case CompanyName:
        return QStringLiteral("Company Name");
      case StaffNo:
        return QStringLiteral("Staff No");
    }
  }
  // Every column caption is bold.
  if (role == Qt::FontRole) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

// Any column other than Code and CompanyName, including StaffNo, is 10 characters wide.
int CompanyListModel::widthInCharacters(int column) {
  switch (column) {
    case Code:
      return 12;
    case CompanyName:
      return 41;
    default:
      return 10;
  }
}

}  // namespace yearend::gui
