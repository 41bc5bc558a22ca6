#pragma once

#include "bracket/entries/SavedSheet.h"

class QLineEdit;
class TeamClass;
class numberTextField;

// The sheet "Edit Team": one team's seed, name, won-lost record and abbreviation. The name
// field refuses the double-quote key; that is a typing aid only, since every generated page
// escapes team names itself.
class wEditTeam : public SavedSheet {
  Q_OBJECT
public:
  wEditTeam();

  // The caller's side: the team's values into the fields, and the fields back into the team
  // (the seed read as a whole number, its fraction dropped; the record as wins "-" losses).
  void fill(const TeamClass &team);
  void applyTo(TeamClass &team) const;

  QLineEdit *efSeed() const { return efSeed_; }
  QLineEdit *efTeam() const { return efTeam_; }
  numberTextField *efRecordW() const { return efRecordW_; }
  numberTextField *efRecordL() const { return efRecordL_; }
  QLineEdit *efAbbr() const { return efAbbr_; }

  // True refuses the key.
  static bool efTeam_KeyDown(const QString &key);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QLineEdit *efSeed_ = nullptr;
  QLineEdit *efTeam_ = nullptr;
  numberTextField *efRecordW_ = nullptr;
  numberTextField *efRecordL_ = nullptr;
  QLineEdit *efAbbr_ = nullptr;
};
