/*
 * Builds a small name dialog in one of two shapes: a single field for a style, or name and value
 * fields for a property. The caller reads `action` and the fields once the dialog is hidden; the
 * texts are not checked here, so an untouched placeholder comes back as typed text.
 */
#include "reports/web/pane/StyleNameDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

StyleNameDialog::StyleNameDialog(Use use, QWidget *parent) : ModalDialog(parent) {
  const bool property = use == Use::AddProperty;
  setWindowTitle(property ? QStringLiteral("Add Property") : QStringLiteral("Add Style"));
  stLabel0_ = new QLabel(property ? QStringLiteral("Property Name:") : QStringLiteral("Style Name:"), this);
  stLabel0_->setObjectName(QStringLiteral("stLabel0"));
  efName_ = new QLineEdit(property ? QStringLiteral("[Prop Name]") : QStringLiteral("[Style Name]"), this);
  efName_->setObjectName(QStringLiteral("efName"));
  // Created in both shapes, so efWebName() is never null; for a style the pair is hidden and left
  // out of the layout.
  stLabel1_ = new QLabel(QStringLiteral("Property Value:"), this);
  stLabel1_->setObjectName(QStringLiteral("stLabel1"));
  efWebName_ = new QLineEdit(QStringLiteral("[Prop Value]"), this);
  efWebName_->setObjectName(QStringLiteral("efWebName"));
  stLabel1_->setVisible(property);
  efWebName_->setVisible(property);
  bOK_ = new QPushButton(QStringLiteral("OK"), this);
  bOK_->setObjectName(QStringLiteral("bOK"));
  bOK_->setDefault(true);
  bCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  bCancel_->setObjectName(QStringLiteral("bCancel"));
  // Keeps Enter with the OK button even while Cancel has the focus.
  bCancel_->setAutoDefault(false);

  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(20, 14, 20, 14);
  column->addWidget(stLabel0_);
  column->addWidget(efName_);
  if (property) {
    column->addWidget(stLabel1_);
    column->addWidget(efWebName_);
  }
  column->addStretch(1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(bCancel_);
  buttons->addWidget(bOK_);
  column->addLayout(buttons);
  resize(300, property ? 189 : 125);

  // Escape answers Cancel: QDialog's reject hides the dialog and leaves `action` at 0.
  connect(bOK_, &QPushButton::clicked, this, [this] {
    // Set before hiding, so that the answer is in place when the dialog closes.
    action = 1;
    hide();
  });
  connect(bCancel_, &QPushButton::clicked, this, &QWidget::hide);
  efName_->selectAll();
  efName_->setFocus();
}
