/*
 * Builds a window-modal warning sheet from an icon, a bold title, a wrapped message and an OK
 * button. The constructor only lays out the controls; nothing appears until Set has put in both
 * texts, placed the sheet and shown it. OK closes it, and closing deletes the object.
 */
#include "ftp/pane/ErrorWin.h"

#include "ui/controls/WindowPlacement.h"

#include "ui/dialogs/ModalDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

ErrorWin::ErrorWin(QWidget *mainWindow) : QDialog(mainWindow, Qt::Sheet) {
  setObjectName(QStringLiteral("ErrorWin"));
  setWindowTitle(QStringLiteral("Error"));
  setWindowModality(Qt::WindowModal);
  // The sheet must be created with new, and a pointer to it is dead once the sheet has closed.
  setAttribute(Qt::WA_DeleteOnClose);
  auto *icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("IconCanvas"));
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  icon->setFixedSize(48, 48);
  titleField_ = new QLabel(this);
  titleField_->setObjectName(QStringLiteral("TitleField"));
  titleField_->setFont(Form::systemFont(13, true));
  // Server replies are shown as they came, never as markup.
  titleField_->setTextFormat(Qt::PlainText);
  messageField_ = new QLabel(this);
  messageField_->setObjectName(QStringLiteral("MessageField"));
  messageField_->setFont(Form::smallSystemFont());
  messageField_->setWordWrap(true);
  messageField_->setTextFormat(Qt::PlainText);
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("OKButton"));
  okButton_->setDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::close);

  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(13, 10, 20, 13);
  grid->setHorizontalSpacing(12);
  // The icon spans the title and message rows and stays at the top, so a long message grows
  // downwards beside it.
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(titleField_, 0, 1);
  grid->addWidget(messageField_, 1, 1);
  grid->addWidget(okButton_, 2, 1, Qt::AlignRight);
  grid->setColumnStretch(1, 1);
  setMinimumSize(303, 105);
}

void ErrorWin::Set(const QString &title, const QString &message) {
  titleField_->setText(title);
  messageField_->setText(message);
  WindowPlacement::placeForShowing(*this);
  show();
}
