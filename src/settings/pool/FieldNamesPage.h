#pragma once

#include <QWidget>

#include <array>

class FileClass;
class QCheckBox;
class QLabel;
class QLineEdit;

// The Field Names page of the pool settings: the names of an entry's seven fields (name,
// e-mail and five information fields) and which information fields hold several lines. The
// names are edited here and reach the pool only when the window is confirmed.
class FieldNamesPage : public QWidget {
  Q_OBJECT
public:
  static constexpr int kFields = 7;
  explicit FieldNamesPage(QWidget *parent = nullptr);

  // Fills the fields and boxes from the settings copy; announces the information fields' names.
  void load(const FileClass &store);
  void save(FileClass &store) const;

  // The name a field has while the pool stores none.
  static QString defaultName(int field);

  QLabel *sText(int index) const { return sText_.at(static_cast<size_t>(index)); }
  QLineEdit *fldInfo(int field) const { return fldInfo_.at(static_cast<size_t>(field)); }
  QCheckBox *cbMultiline(int field) const { return cbMultiline_.at(static_cast<size_t>(field)); }

  void fldInfo_TextChange(int field);

signals:
  // Information field `member` (0 to 4, entry fields 2 to 6) is now called `name`, typed or
  // loaded: the Reports page's "Include Info" box of that member takes it as its caption.
  void infoFieldRenamed(int member, const QString &name);

private:
  std::array<QLabel *, 4> sText_{};
  std::array<QLineEdit *, kFields> fldInfo_{};
  std::array<QCheckBox *, kFields> cbMultiline_{};
};
