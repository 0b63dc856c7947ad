// QueryGeneratorForm: the "Query Generator": saved queries, their condition lines, the field catalogue, the
// value chooser, the listing of the employees a query selects, and making a query the session's selection.
#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "app/QueryGenerator.h"
#include "app/Session.h"
#include "common/Ui.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace yearend::gui {

class QueryGeneratorForm : public QDialog {
  Q_OBJECT

 public:
  enum LineColumn { ColOpen, ColNumber, ColDescription, ColOperator, ColValue, ColClose, ColRelation };
  // Chooses a value for a line: the default shows a calendar or a list; an empty text leaves it unchanged.
  using ValuePicker = std::function<QString(const app::ValueChooser&)>;

  QueryGeneratorForm(data::Database& db, app::Session& session, Ui& ui, QWidget* parent = nullptr);

  app::QueryGenerator& generator() { return generator_; }
  QString currentCode() const;
  void setValuePicker(ValuePicker picker) { pickValue_ = std::move(picker); }
  // Shows the query of that code (as choosing it in "Query Name :"); false when there is none.
  bool ChooseQuery(const QString& code);
  // Shows the lines in hand; ReloadLines first drops what was edited and reads the saved lines again.
  void RefreshLines();
  void ReloadLines();
  // Whether lines were changed since the query was chosen or saved.
  bool edited() const { return edited_; }
  // Opens the value chooser for a line.
  void ChooseValue(int row);

  // The code chosen with "Use Query" on closing; empty when the selection stayed as it was.
  std::string usedQuery;

 public slots:
  void BitBtnNewClick();
  // Saves the description and the lines on the screen; false when they were refused.
  bool BitBtnSaveClick();
  void BitBtnDeleteClick();
  void BitBtnCancelClick();
  void BitBtnPreviewClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* queryCombo = nullptr;       // "Query Name :"
  QLineEdit* descriptionEdit = nullptr;  // "Description :"
  QTableWidget* conditionGrid = nullptr;
  QTableWidget* catalogueGrid = nullptr;
  QPushButton* BitBtnNew = nullptr;
  QPushButton* BitBtnSave = nullptr;
  QPushButton* BitBtnDelete = nullptr;
  QPushButton* BitBtnCancel = nullptr;
  QPushButton* BitBtnPreview = nullptr;
  QPushButton* BitBtnClose = nullptr;

  void FillQueries();
  void LineEdited(int row, int column);
  void CatalogueChosen(int row);
  void AddLine(int fieldNumber);
  void SetLine(int row, const app::QueryLine& line);
  void Guarded(const std::function<void()>& action);
  // Lines edited and not saved are saved or dropped as the officer answers, never silently; false when
  // saving them was refused.
  bool SettleEdits();

  app::QueryGenerator generator_;
  app::Session& session_;
  Ui& ui_;
  std::vector<app::QueryLine> lines_;  // as edited; written by Save only
  ValuePicker pickValue_;
  bool newQuery_ = false;
  bool edited_ = false;
  QString shownCode_;  // the query whose lines are in hand
  bool refreshing_ = false;
};

}  // namespace yearend::gui
