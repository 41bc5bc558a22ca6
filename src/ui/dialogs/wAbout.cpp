#include "ui/dialogs/wAbout.h"

#include "model/KestrovaGlobals.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

namespace {

QLabel *transparentLabel(QLabel *label) {
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setAutoFillBackground(false);
  return label;
}

} // namespace

wAbout::wAbout()
    : ModalDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QString());
  setFixedSize(475, 300);

  rectangle_ = place(new cRectangle(this), "cRectangle1", 20, 29, 435, 100);
  rectangle_->arc = 10;
  rectangle_->BackgroundColor = Qt::white;
  rectangle_->BorderColor = Qt::black;
  const QFont nameFont = Form::font(QStringLiteral("Times"), 48, true);
  // Member 1 is the grey shadow: created first so that the navy member 0 lies above it.
  const struct {
    int member, left, top;
    QColor colour;
  } names[] = {{1, 21, 34, QColor(153, 153, 153)}, {0, 19, 32, QColor(0, 0, 128)}};
  for (const auto &n : names) {
    // Positions are the window's; the labels sit inside the rectangle.
    QLabel *label = transparentLabel(new QLabel(QStringLiteral("App_Name"), rectangle_));
    label->setObjectName(QStringLiteral("stAppName%1").arg(n.member));
    label->setGeometry(n.left - 20, n.top - 29, 435, 60);
    label->setFont(nameFont);
    label->setAlignment(Qt::AlignCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, n.colour);
    label->setPalette(p);
    label->setText(QLatin1String(kAppName)); // stAppName_Open
    appName_[static_cast<size_t>(n.member)] = label;
  }
  const QFont arial11 = Form::font(QStringLiteral("Arial"), 11);
  stCopyright_ = transparentLabel(new QLabel(rectangle_));
  stCopyright_->setObjectName(QStringLiteral("stCopyright"));
  stCopyright_->setGeometry(0, 90 - 29, 435, 21);
  stCopyright_->setText(QStringLiteral("Copyright \u00A9 The Kestrova developers. All rights reserved."));
  stVersion_ = transparentLabel(new QLabel(QStringLiteral("Version:"), rectangle_));
  stVersion_->setObjectName(QStringLiteral("stVersion"));
  stVersion_->setGeometry(0, 106 - 29, 435, 20);
  stVersion_->setText(QStringLiteral("Version: ") + QCoreApplication::applicationVersion());
  for (QLabel *label : {stCopyright_, stVersion_}) {
    label->setFont(arial11);
    label->setAlignment(Qt::AlignCenter);
  }

  stWeb_ = place(new StaticText_URL(this), "stWeb", 174, 206, 200, 20);
  stWeb_->setText(KestrovaGlobals::WebSite());
  // The link keeps its own colour, bold and underline; only the size is the form's.
  QFont webFont = stWeb_->font();
  webFont.setPixelSize(12);
  stWeb_->setFont(webFont);
  staticText1_ =
      place(transparentLabel(new QLabel(QStringLiteral("Web site:"), this)), "StaticText1", 97, 206, 72, 20);
  staticText1_->setFont(Form::font(QStringLiteral("Arial"), 12));
  staticText1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  bClose_ = place(new QPushButton(QStringLiteral("Close"), this), "bClose", 375, 260, 80, 20);
  // Its one answer: Return closes the box as Escape does.
  bClose_->setDefault(true);
  connect(bClose_, &QPushButton::clicked, this, &QWidget::hide);
}

void wAbout::mousePressEvent(QMouseEvent *event) {
  if (stWeb_->textColor() == QColor(153, 0, 0))
    StaticText_URL::urlOpener()(QUrl(stWeb_->text()));
  // The window takes no drag or release for the press.
  event->accept();
}
