// LookupDialog: a modal list of rows to browse or choose from (saved queries, the NRIC quick search).
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QTableWidget;

namespace yearend::gui {

class LookupDialog : public QDialog {
  Q_OBJECT

 public:
  struct Column {
    QString caption;
    int widthChars;
  };
  // chooser: OK and Cancel; otherwise only Close (browsing).
  LookupDialog(const QString& title, std::vector<Column> columns,
               const std::vector<std::vector<std::string>>& rows, bool chooser, QWidget* parent = nullptr);
  // The chosen row after OK; -1 when none.
  int chosenRow() const;

 public slots:
  // Shows only the rows holding the text; the first of them becomes the chosen one.
  void Search(const QString& text);

 private:
  QTableWidget* Grid = nullptr;
  QLineEdit* EditSearch = nullptr;
};

}  // namespace yearend::gui
