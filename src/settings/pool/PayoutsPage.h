#pragma once

#include <QWidget>

class FileClass;
class PayoutLB;
class PoolDocument;
class QLabel;
class QLineEdit;
class numberTextField;

// The Payouts page of the pool settings: the entry and QuikPik fees, the number of paid places
// and each place's share of the pot with their total. The fees are written into the settings
// copy as they are typed; the places and shares when the window is confirmed.
class PayoutsPage : public QWidget {
  Q_OBJECT
public:
  explicit PayoutsPage(QWidget *parent = nullptr);

  // Shows the fees, the places and the shares of the settings copy. A pool without shares
  // gets the usual five, and the places follow the number of shares.
  void load(FileClass &store);
  // Writes the places and shares into the settings copy, once the page has loaded.
  void save(FileClass &store) const;
  // The pool's entries count their finishes over the confirmed places.
  void applyToPool(PoolDocument &document) const;

  // The places field's text was set or its editing ended: the list follows it, keeping the
  // shares of the places that stay.
  void efPayoutPlaces_TextChange();
  // Puts a number of places into the field as the program, not the user, does.
  void setPlaces(const QString &text);
  void showTotal();

  bool PayoutsChanged = false;

  QLineEdit *efEntryFee() const { return efEntryFee_; }
  QLineEdit *efQuikPikFee() const { return efQuikPikFee_; }
  numberTextField *efPayoutPlaces() const { return efPayoutPlaces_; }
  PayoutLB *lbPayoutPct() const { return lbPayoutPct_; }
  QLabel *stTotal() const { return stTotal_; }

private:
  QLayout *buildFees();
  QLayout *buildPlaces();
  void loadShares();

  FileClass *fc = nullptr;
  QLineEdit *efEntryFee_ = nullptr;
  QLineEdit *efQuikPikFee_ = nullptr;
  numberTextField *efPayoutPlaces_ = nullptr;
  PayoutLB *lbPayoutPct_ = nullptr;
  QLabel *stTotal_ = nullptr;
};
