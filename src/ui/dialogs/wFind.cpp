#include "ui/dialogs/wFind.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QString captionKey(int i) {
  return PoolSettings::kEntryFieldName.key(i);
}
QString stateKey(int i) {
  return PoolSettings::kFindCBValue.key(i);
}
} // namespace

wFind::wFind() {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(348, 197);
  const QFont small = Form::smallSystemFont();

  staticText1_ = place(new QLabel(QStringLiteral("Find:"), this), "StaticText1", 20, 16, 40, 20);
  efFind_ = place(new QLineEdit(this), "efFind", 72, 14, 237, 22);
  staticText2_ = place(new QLabel(QStringLiteral("In:"), this), "StaticText2", 20, 43, 40, 20);
  for (QLabel *label : {staticText1_, staticText2_}) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(small);
  }
  static constexpr int tops[] = {43, 69, 96, 123, 43, 69, 96};
  for (int i = 0; i < kBoxes; ++i) {
    auto *box = new QCheckBox(QStringLiteral("Info #%1").arg(i + 1), this);
    box->setObjectName(QStringLiteral("cbInfo%1").arg(i));
    box->setGeometry(i < 4 ? 72 : 209, tops[i], 125, 20);
    box->setFont(small);
    box->setChecked(i < 2);
    boxes_[static_cast<size_t>(i)] = box;
  }
  bCancel_ = place(new QPushButton(QStringLiteral("Cancel"), this), "bCancel", 156, 157, 80, 20);
  bFind_ = place(new QPushButton(QStringLiteral("Find"), this), "bFind", 248, 157, 80, 20);
  bFind_->setDefault(true);
  bCancel_->setAutoDefault(false);
  connect(bFind_, &QPushButton::clicked, this, [this] { answer(true); });
  connect(bCancel_, &QPushButton::clicked, this, [this] { answer(false); });
  setTabOrder(efFind_, boxes_[0]);
  efFind_->setFocus();
}

void wFind::answer(bool find) {
  doTheFind = find;
  hide();
}

void wFind::reject() {
  bCancel_->click();
}

void wFind::prepareFromPool(const FileClass &pool) {
  for (int i = 0; i < kBoxes; ++i) {
    QCheckBox *box = cbInfo(i);
    const QString caption = pool.GetString(captionKey(i), QString());
    // The pool's field name shows as written: an "&" in it is no shortcut mark.
    box->setText(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    // Only the caption's width counts; the box keeps its place even if it then overlaps.
    box->resize(QFontMetrics(box->font()).horizontalAdvance(caption) + 25, box->height());
    box->setChecked(pool.GetBoolean(stateKey(i), box->isChecked()));
  }
}

void wFind::storeStates(FileClass &pool) const {
  for (int i = 0; i < kBoxes; ++i)
    pool.SetBoolean(stateKey(i), cbInfo(i)->isChecked());
}
