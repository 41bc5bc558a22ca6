#pragma once

#include "document/PoolPane.h"

class DatabaseRowsModel;
class PoolWindow;
class PoolDocument;
class QCheckBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTreeView;
struct HttpResult;

// The online database part of the import page: downloads the brackets participants submitted
// to the bracket database service, imports all, the selected or only the new ones as entries,
// deletes them on the service and opens the account settings.
class ccDatabase : public PoolPane {
  Q_OBJECT
public:
  explicit ccDatabase(QWidget *parent = nullptr);

  // ---- PoolPane ----
  void Initialize(PoolWindow &window) override;
  void SetInterfaces(PoolWindow &window) { Initialize(window); }

  QTreeView *lbDatabase() const { return lbDatabase_; }
  DatabaseRowsModel *rows() const { return rows_; }
  QLabel *stStatus() const { return stStatus_; }
  QPushButton *bbSettings() const { return bbSettings_; }
  QPushButton *bImportData() const { return bImportData_; }
  QPushButton *bLoad() const { return bLoad_; }
  QPushButton *bClear() const { return bClear_; }
  QCheckBox *cbImportNew() const { return cbImportNew_; }

  void bbSettings_Action();
  void bLoad_Action() { SelectBracketsFromDatabase(); }
  void bImportData_Action();
  void bClear_Action();

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void buildControls();
  // The top row's controls in one row, or in two where the page is narrow.
  void arrangeTop(bool oneRow);
  void updateCaptions();
  void SelectBracketsFromDatabase();
  void populateListbox(const class BracketQueryReply &reply);
  bool readyToAsk();
  void setStatus(const QString &text);
  void emptyList();
  // The rows chosen in the list, in the order it shows them.
  QList<int> selectedRows() const;

  PoolWindow *wb_ = nullptr;
  PoolDocument *doc_ = nullptr;
  DatabaseRowsModel *rows_ = nullptr;
  QSortFilterProxyModel *sorted_ = nullptr;
  QTreeView *lbDatabase_ = nullptr;
  QLabel *stStatus_ = nullptr;
  QPushButton *bbSettings_ = nullptr;
  QPushButton *bImportData_ = nullptr;
  QPushButton *bLoad_ = nullptr;
  QPushButton *bClear_ = nullptr;
  QCheckBox *cbImportNew_ = nullptr;
  QGridLayout *top_ = nullptr;
  bool oneRow_ = false;
};
