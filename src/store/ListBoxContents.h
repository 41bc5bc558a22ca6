#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the store needs of a multi-column list box to keep its contents, so the core never
// touches a widget. GUI list boxes adapt to it; ListBoxTable is the in-memory form.
class ListBoxContents {
public:
  virtual ~ListBoxContents() = default;

  virtual int rowCount() const = 0;
  virtual int columnCount() const = 0;
  virtual void setColumnCount(int columns) = 0;
  // The column widths as one text, the widths in order joined by commas.
  virtual QString columnWidths() const = 0;
  virtual void setColumnWidths(const QString &widths) = 0;
  virtual void addRow(const QString &firstCell) = 0;
  virtual QString cell(int row, int column) const = 0;
  virtual void setCell(int row, int column, const QString &text) = 0;
  virtual bool selected(int row) const = 0;
  virtual void setSelected(int row, bool selected) = 0;
  // The value attached to a cell; an invalid QVariant is no tag. The store keeps int, double,
  // QDateTime, QString and bool tags; others read back as no tag.
  virtual QVariant cellTag(int row, int column) const = 0;
  virtual void setCellTag(int row, int column, const QVariant &tag) = 0;

  // Not kept by the store, but shared by the writers that fill lists without a widget: a
  // cell's check box and removing every row.
  virtual bool cellChecked(int, int) const { return false; }
  virtual void setCellChecked(int, int, bool) {}
  virtual void deleteAllRows() {}
};

// What the store needs of a popup menu: its rows and selected index (-1 for none).
class PopupMenuContents {
public:
  virtual ~PopupMenuContents() = default;

  virtual int rowCount() const = 0;
  virtual void addRow(const QString &text) = 0;
  virtual QString rowText(int row) const = 0;
  virtual int selectedIndex() const = 0;
  virtual void setSelectedIndex(int index) = 0;
};

// A list box's contents held in memory: rows of cells, their tags and the selected rows.
class ListBoxTable : public ListBoxContents {
public:
  explicit ListBoxTable(int columns = 1, const QString &widths = {});

  int rowCount() const override { return static_cast<int>(rows_.size()); }
  int columnCount() const override { return columns_; }
  void setColumnCount(int columns) override;
  QString columnWidths() const override { return widths_; }
  void setColumnWidths(const QString &widths) override { widths_ = widths; }
  void addRow(const QString &firstCell) override;
  QString cell(int row, int column) const override;
  void setCell(int row, int column, const QString &text) override;
  bool selected(int row) const override;
  void setSelected(int row, bool selected) override;
  QVariant cellTag(int row, int column) const override;
  void setCellTag(int row, int column, const QVariant &tag) override;
  bool cellChecked(int row, int column) const override;
  void setCellChecked(int row, int column, bool checked) override;
  void deleteAllRows() override { rows_.clear(); }

  void removeRow(int row);
  // Moves a row, with its cells, tags, checks and selection, so that it ends up at `to`.
  void moveRow(int from, int to);
  void clear() { rows_.clear(); }

private:
  struct Row {
    QStringList cells;
    QList<QVariant> tags;
    QList<bool> checked;
    bool selected = false;
  };
  bool validCell(int row, int column) const;

  QList<Row> rows_;
  int columns_ = 1;
  QString widths_;
};

// A popup menu's rows held in memory.
class PopupMenuList : public PopupMenuContents {
public:
  int rowCount() const override { return static_cast<int>(rows_.size()); }
  void addRow(const QString &text) override { rows_.append(text); }
  QString rowText(int row) const override { return rows_.value(row); }
  int selectedIndex() const override { return selected_; }
  // An index outside the rows selects nothing, as a popup menu does.
  void setSelectedIndex(int index) override;

  QStringList rows() const { return rows_; }

private:
  QStringList rows_;
  int selected_ = -1;
};
