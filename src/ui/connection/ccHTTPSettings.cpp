#include "ui/connection/ccHTTPSettings.h"

#include "base/Feedback.h"
#include "base/NumberText.h"
#include "model/FileClass.h"
#include "model/Globals.h"
#include "model/PoolSettings.h"
#include "net/HttpClient.h"
#include "ui/dialogs/ModalDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

ccHTTPSettings::ccHTTPSettings(QWidget *parent) : QWidget(parent) {
  using Form::place;
  resize(390, 161);
  setFont(Form::systemFont());
  radios_[0] = place(new QRadioButton(QStringLiteral("Direct connection to the internet"), this),
                     "rbConnection0", 20, 14, 247, 20);
  radios_[1] = place(new QRadioButton(QStringLiteral("Manual proxy configuration"), this), "rbConnection1",
                     20, 57, 247, 20);
  auto *group = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    group->addButton(radios_[static_cast<size_t>(i)], i);
    connect(radios_[static_cast<size_t>(i)], &QRadioButton::clicked, this,
            [this, i] { rbConnection_Action(i); });
  }
  proxyLabel_ = place(new QLabel(QStringLiteral("HTTP Proxy"), this), "StaticText1_0", 26, 88, 85, 20);
  fldProxy_ = place(new QLineEdit(this), "fldProxy", 120, 87, 250, 22);
  portLabel_ = place(new QLabel(QStringLiteral("Port"), this), "StaticText1_2", 75, 120, 36, 20);
  fldPort_ = place(new numberTextField(this), "fldPort", 120, 119, 70, 22);
  proxyLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  portLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setTabOrder(fldProxy_, fldPort_);
  setTabOrder(fldPort_, radios_[0]);
  setTabOrder(radios_[0], radios_[1]);
}

void ccHTTPSettings::Initialize(FileClass &store) {
  fc = &store;
  const int index = PoolSettings::kProxyConnectionType.get(*fc) == 0 ? 0 : 1;
  rbConnection(index)->setChecked(true);
  rbConnection_Action(index); // as a click does
  fldProxy_->setText(PoolSettings::kHTTPProxyAddress.get(*fc));
  fldPort_->setText(QString::number(PoolSettings::kHTTPProxyPort.get(*fc)));
  cw = window();
}

void ccHTTPSettings::rbConnection_Action(int index) {
  if (index == 0) {
    fldProxy_->clear();
    fldPort_->clear();
    fldProxy_->setEnabled(false);
    fldPort_->setEnabled(false);
  } else {
    fldProxy_->setEnabled(true);
    fldPort_->setEnabled(true);
  }
  rb_index = index;
}

bool ccHTTPSettings::complete() const {
  return rb_index != 1 || (!fldProxy_->text().isEmpty() && !fldPort_->text().isEmpty());
}

bool ccHTTPSettings::SaveSettings() {
  if (!complete()) {
    Feedback::instance().notify(QStringLiteral("Internet Settings: Missing Field."),
                                QStringLiteral("All required fields must be filled in."));
    return false;
  }
  return fc && writeSettings(*fc);
}

bool ccHTTPSettings::writeSettings(FileClass &store) const {
  if (!complete())
    return false;
  PoolSettings::kProxyConnectionType.set(store, rb_index);
  PoolSettings::kHTTPProxyAddress.set(store, Globals::Strip_All(fldProxy_->text()));
  PoolSettings::kHTTPProxyPort.set(store, NumberText::ParseInt(Globals::Strip_All(fldPort_->text())));
  return true;
}
