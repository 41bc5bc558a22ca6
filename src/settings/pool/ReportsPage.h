#pragma once

#include <QWidget>

#include <array>
#include <map>

class FileClass;
class PoolDocument;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class numberTextField;

// The Reports page of the pool settings: the pool title, what the standings and web report
// pages show, the rows per web page and the pages' file extension, and how bracket pages are
// built and linked. Everything is stored on OK; the page itself only keeps the controls that
// depend on a box enabled with it.
class ReportsPage : public QWidget {
  Q_OBJECT
public:
  explicit ReportsPage(QWidget *parent = nullptr);

  // Shows the settings copy's values. The don't-counts box defaults to what the pool's scoring
  // system uses now.
  void load(const FileClass &store, bool dontCountsNow);
  // Shows the pool's settings, the defaults taken from the pool's reports pane and scoring.
  void load(const FileClass &store, PoolDocument &document);
  // Writes every setting of the page into the settings copy, disabled boxes included.
  void save(FileClass &store) const;
  // The copies the pool's report manager and reports pane keep take the confirmed values.
  void applyToPool(PoolDocument &document) const;

  // The Field Names page renames the information boxes after entry fields 2 to 6.
  void setInfoCaption(int k, const QString &caption);

  // The master boxes enable the controls that depend on them.
  void cbBracketType_Action();
  void cbBracketLinks_Action();

  static constexpr int kInfoBoxes = 5;
  // Every check box of the page, by its name ("cbDisplayTitle"); null for another name.
  QCheckBox *checkBox(const QString &name) const;
  QCheckBox *cbBracketType() const { return checkBox(QStringLiteral("cbBracketType")); }
  QCheckBox *cbBracketLinks() const { return checkBox(QStringLiteral("cbBracketLinks")); }
  QCheckBox *cbIncludeEmalLink() const { return checkBox(QStringLiteral("cbIncludeEmalLink")); }
  QCheckBox *cbIncludeInfo(int index) const { return cbIncludeInfo_.at(static_cast<size_t>(index)); }
  QLabel *stBktWinPopupText(int index) const { return stBktWinPopupText_.at(static_cast<size_t>(index)); }
  QLineEdit *efPoolTitle() const { return efPoolTitle_; }
  numberTextField *efWebTableRows() const { return efWebTableRows_; }
  numberTextField *efBktWinPopupWidth() const { return efBktWinPopupWidth_; }
  numberTextField *efBktWinPopupHeight() const { return efBktWinPopupHeight_; }
  QComboBox *cBoxWebReportExtension() const { return cBoxWebReportExtension_; }
  QComboBox *cBoxScoreFormat() const { return cBoxScoreFormat_; }

private:
  QLayout *buildTitleRow();
  QWidget *buildWebOutput();
  QLayout *buildStandingsColumn();
  QLayout *buildBracketsColumn();
  QCheckBox *addBox(const char *name, const QString &caption);
  QComboBox *addCombo(const char *name, const QStringList &items, int width);
  numberTextField *addNumberField(const char *name, int width);

  std::map<QString, QCheckBox *> boxes_;
  std::array<QCheckBox *, kInfoBoxes> cbIncludeInfo_{};
  std::array<QLabel *, 2> stBktWinPopupText_{};
  QLineEdit *efPoolTitle_ = nullptr;
  numberTextField *efWebTableRows_ = nullptr;
  numberTextField *efBktWinPopupWidth_ = nullptr;
  numberTextField *efBktWinPopupHeight_ = nullptr;
  QComboBox *cBoxWebReportExtension_ = nullptr;
  QComboBox *cBoxScoreFormat_ = nullptr;
};
