/*
 * Edits a pool's entry fees, the number of paid places and each place's percentage of the pot.
 * load must come first: it keeps a pointer to the store, into which the fees are then written as
 * they are typed. The places field drives the list, which gains or loses rows, and the total below
 * follows the list. Shares and places reach a store only through save, and applyToPool then fits
 * the document's entries to the same number of places; both act only while PayoutsChanged is set.
 */
#include "settings/pool/PayoutsPage.h"

#include "model/PoolSettings.h"
#include "settings/pool/PayoutLB.h"
#include "settings/pool/PoolSettingsChecks.h"

#include "base/Feedback.h"
#include "base/NumberText.h"
#include "document/PoolDocument.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "ui/controls/buttons/SmallControls.h"
#include "ui/dialogs/ModalDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <exception>

namespace {
// Five shares adding up to 100, used when the store holds none.
const QList<double> kDefaultShares = {50, 20, 15, 10, 5};

QLabel *label(const QString &text, const char *name, Qt::Alignment alignment, QWidget *parent) {
  auto *l = new QLabel(text, parent);
  l->setObjectName(QLatin1String(name));
  l->setAlignment(alignment | Qt::AlignVCenter);
  return l;
}
} // namespace

PayoutsPage::PayoutsPage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("page4"));
  setFont(Form::systemFont(12));
  auto *columns = new QHBoxLayout(this);
  columns->setContentsMargins(20, 14, 20, 12);
  // buildFees and buildPlaces create the widgets, so both must run before the tab order and the
  // connects below.
  columns->addLayout(buildFees(), 0);
  columns->addSpacing(28);
  columns->addLayout(buildPlaces(), 0);
  columns->addStretch(1);
  setTabOrder(efEntryFee_, efQuikPikFee_);
  setTabOrder(efQuikPikFee_, efPayoutPlaces_);
  setTabOrder(efPayoutPlaces_, lbPayoutPct_);

  // The fees are written as typed, into the settings copy: Cancel drops them with the rest.
  connect(efEntryFee_, &QLineEdit::textChanged, this, [this](const QString &text) {
    // fc is null until load has run; until then a typed fee is only shown.
    if (fc)
      PoolSettings::kEntryFee.set(*fc, text);
  });
  connect(efQuikPikFee_, &QLineEdit::textChanged, this, [this](const QString &text) {
    if (fc)
      PoolSettings::kQuikPikEntryFee.set(*fc, text);
  });
  // The list follows the places once the number is typed in full: typing 12 over 5 must not
  // pass through one place and lose the shares of places 2 to 5.
  connect(efPayoutPlaces_, &QLineEdit::editingFinished, this, &PayoutsPage::efPayoutPlaces_TextChange);
  // Two sources feed the total: the list's own cell text signal and changes of its model, such as
  // those made by setCell. SumColumn reads an open editor's text, so a share still being typed
  // counts.
  connect(lbPayoutPct_, &EditListbox::CellTextChange, this, &PayoutsPage::showTotal);
  connect(lbPayoutPct_->listModel(), &QAbstractItemModel::dataChanged, this, &PayoutsPage::showTotal);
}

QLayout *PayoutsPage::buildFees() {
  auto *column = new QVBoxLayout;
  auto *form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  efEntryFee_ = new QLineEdit(QStringLiteral("10"), this);
  efEntryFee_->setObjectName(QStringLiteral("efEntryFee"));
  efQuikPikFee_ = new QLineEdit(QStringLiteral("1"), this);
  efQuikPikFee_->setObjectName(QStringLiteral("efQuikPikFee"));
  for (QLineEdit *fee : {efEntryFee_, efQuikPikFee_})
    fee->setFixedWidth(fee->fontMetrics().horizontalAdvance(QStringLiteral("$0000.00")) + 12);
  form->addRow(label(QStringLiteral("Pool Entry Fee"), "StaticText1_14", Qt::AlignRight, this), efEntryFee_);
  form->addRow(label(QStringLiteral("QuikPik Fee"), "StaticText1_15", Qt::AlignRight, this), efQuikPikFee_);
  column->addLayout(form);
  column->addStretch(1);
  return column;
}

QLayout *PayoutsPage::buildPlaces() {
  auto *column = new QVBoxLayout;
  auto *placesRow = new QHBoxLayout;
  efPayoutPlaces_ = new numberTextField(this);
  efPayoutPlaces_->setObjectName(QStringLiteral("efPayoutPlaces"));
  efPayoutPlaces_->setText(QStringLiteral("5"));
  efPayoutPlaces_->setFixedWidth(efPayoutPlaces_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) +
                                 12);
  placesRow->addWidget(label(QStringLiteral("Payout to"), "StaticText1_18", Qt::AlignRight, this));
  placesRow->addWidget(efPayoutPlaces_);
  placesRow->addWidget(label(QStringLiteral("places"), "StaticText1_19", Qt::AlignLeft, this));
  placesRow->addStretch(1);
  lbPayoutPct_ = new PayoutLB(this);
  lbPayoutPct_->setObjectName(QStringLiteral("lbPayoutPct"));
  lbPayoutPct_->setMinimumSize(170, 160);
  // The total stands under the share column, its "%" at the list's right edge.
  auto *totalRow = new QHBoxLayout;
  stTotal_ = label(QStringLiteral("Total"), "stTotal", Qt::AlignRight, this);
  totalRow->addStretch(1);
  totalRow->addWidget(stTotal_);
  totalRow->addWidget(label(QStringLiteral("%"), "StaticText1_21", Qt::AlignLeft, this));
  column->addLayout(placesRow);
  column->addWidget(lbPayoutPct_, 1);
  column->addLayout(totalRow);
  return column;
}

// The store is not owned and must outlive the page's use of it. fc is set first because the fee
// fields' handlers and loadShares work through it.
void PayoutsPage::load(FileClass &store) {
  fc = &store;
  // Setting a field's text to what it already shows raises no change: the fee is written back
  // explicitly, as the page always did on opening.
  for (const auto &[field, setting] : {std::pair{efEntryFee_, &PoolSettings::kEntryFee},
                                       std::pair{efQuikPikFee_, &PoolSettings::kQuikPikEntryFee}}) {
    const QString fee = setting->get(store);
    field->setText(fee);
    setting->set(store, fee);
  }
  // loadShares raises this again through setPlaces. It stays false only when loading fails before
  // that point, and save then leaves the stored payouts alone.
  PayoutsChanged = false;
  try {
    loadShares();
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("Problem in determining Payouts. Please report this error."));
  }
}

// The stored shares decide the number of places, not the stored count: with three shares and a
// count of 5, the count becomes 3. An empty list is replaced by the defaults, which are stored at
// once, whereas a list cut to the maximum is written back only by save.
void PayoutsPage::loadShares() {
  QList<double> shares;
  fc->GetArrayDouble(PoolSettings::kPayoutPercentages, shares);
  if (shares.isEmpty()) {
    shares = kDefaultShares;
    fc->SetArrayDouble(PoolSettings::kPayoutPercentages, shares);
  }
  // The list shows at most as many places as the pool can count finishes for.
  if (shares.size() > KestrovaGlobals::kMaxPayoutPlaces)
    shares.resize(KestrovaGlobals::kMaxPayoutPlaces);
  const int places = int(shares.size());
  if (PoolSettings::kPayoutPlaces.get(*fc) != places)
    PoolSettings::kPayoutPlaces.set(*fc, places);
  // Must come before the loop, since it makes the rows that setCell fills.
  setPlaces(QString::number(places));
  for (int row = 0; row < places; ++row)
    lbPayoutPct_->setCell(row, 1, NumberText::FromDouble(shares[row]));
  // setPlaces showed a total too, but before the loaded shares were in the cells.
  showTotal();
}

// setText does not raise editingFinished, so the handler is called by hand.
void PayoutsPage::setPlaces(const QString &text) {
  efPayoutPlaces_->setText(text);
  efPayoutPlaces_TextChange();
}

// An empty field keeps the rows, their shares and the flag as they are. Going from 5 to 7 adds
// "6th" and "7th" with empty shares, which count as 0, so the total stays the same until they are
// filled.
void PayoutsPage::efPayoutPlaces_TextChange() {
  const QString text = efPayoutPlaces_->text();
  if (text.isEmpty())
    return;
  PayoutsChanged = true;
  lbPayoutPct_->changePayouts(text);
  showTotal();
}

void PayoutsPage::showTotal() {
  // Twelve significant digits: shares such as 33.3 + 33.3 + 33.4 add up to 100 as shown.
  stTotal_->setText(QString::number(lbPayoutPct_->SumColumn(1), 'g', 12));
}

// The fees are absent because they are already in the store given to load. shares() also reads a
// cell still open for editing, so a share being typed is not lost.
void PayoutsPage::save(FileClass &store) const {
  if (!PayoutsChanged)
    return;
  store.SetArrayDouble(PoolSettings::kPayoutPercentages, lbPayoutPct_->shares());
  PoolSettings::kPayoutPlaces.set(store, PoolSettingsChecks::listedPlaces(efPayoutPlaces_->text()));
}

// Changes the document's entries, not the settings. It takes the count from the same text and the
// same listedPlaces call as save, so the entries' finishes match the stored number of places.
void PayoutsPage::applyToPool(PoolDocument &document) const {
  if (PayoutsChanged)
    KestrovaGlobals::ReDimEntryFinishes(document.poolEntries(),
                                        PoolSettingsChecks::listedPlaces(efPayoutPlaces_->text()));
}
