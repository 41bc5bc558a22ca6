/*
 * Behaviour for three small widgets: a number entry field, a clickable link label and a rounded
 * box. The field tests a key's text before QLineEdit sees it. The label's Qt events pass to its
 * handle methods, which recolour it or, on a release inside it, check its text and give it to an
 * opener shared by all labels. The box draws from its public fields, so a changed field shows at
 * the next repaint.
 */
#include "ui/controls/buttons/SmallControls.h"

#include "ui/controls/KeyText.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>

bool numberTextField::keyAllowed(const QString &key) {
  if (key.isEmpty())
    return true; // keys without text (arrows, modifiers) are control keys
  const int code = KeyText::code(key);
  return (key >= QLatin1String("0") && key <= QLatin1String("9")) || code < 32 || code == 127 ||
         key == QLatin1String(".");
}

// A refused key is accepted, not ignored, so it does not travel on to the parent widget.
void numberTextField::keyPressEvent(QKeyEvent *event) {
  if (keyAllowed(KeyText::of(event)))
    QLineEdit::keyPressEvent(event);
  else
    event->accept();
}

// With count 4, digits 8 pixels wide and no text margins, the text needs 4 * 8 + 5 = 37 pixels, to
// which the style adds its frame. A field already wide enough keeps its size.
void numberTextField::fitDigits(int count) {
  QStyleOptionFrame option;
  initStyleOption(&option);
  // The line edit's own text margin (2 pixels a side) and a pixel for the cursor.
  constexpr int kInnerMargins = 2 * 2 + 1;
  const QMargins margins = textMargins();
  const QSize text(fontMetrics().horizontalAdvance(QString(count, QLatin1Char('0'))) + kInnerMargins +
                       margins.left() + margins.right(),
                   fontMetrics().height());
  const int needed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this).width();
  if (needed > width())
    resize(needed, height());
}

StaticText_URL::StaticText_URL(QWidget *parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText); // the text is the address it opens, shown as written
  QFont f = font();
  f.setBold(true);
  f.setUnderline(true);
  setFont(f);
  setTextColor(QColor(0x00, 0x00, 0xFF));
  setCursor(Qt::PointingHandCursor);
}

// Returns a reference to one static function, so assigning to it changes the opener for every
// label.
std::function<void(const QUrl &)> &StaticText_URL::urlOpener() {
  static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
  return opener;
}

bool StaticText_URL::isOpenable(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty();
}

void StaticText_URL::setTextColor(const QColor &c) {
  m_color = c;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, c);
  setPalette(pal);
}

void StaticText_URL::handleMouseEnter() {
  setTextColor(QColor(0x99, 0x00, 0x00));
}
void StaticText_URL::handleMouseExit() {
  setTextColor(QColor(0x00, 0x00, 0xFF));
}
bool StaticText_URL::handleMouseDown(int, int) {
  return true;
}

void StaticText_URL::handleMouseUp(int x, int y) {
  // A release away from the label cancels the click, as with any link.
  if (!rect().contains(x, y))
    return;
  const QUrl url(text().trimmed());
  if (isOpenable(url) && urlOpener())
    urlOpener()(url);
}

void StaticText_URL::enterEvent(QEnterEvent *event) {
  QLabel::enterEvent(event);
  handleMouseEnter();
}

void StaticText_URL::leaveEvent(QEvent *event) {
  QLabel::leaveEvent(event);
  handleMouseExit();
}

void StaticText_URL::mousePressEvent(QMouseEvent *event) {
  // Taking the left press makes this label receive the release too, even one outside it. Other
  // buttons are left to the parent.
  if (event->button() == Qt::LeftButton)
    handleMouseDown(int(event->position().x()), int(event->position().y()));
  else
    event->ignore();
}

void StaticText_URL::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton)
    handleMouseUp(int(event->position().x()), int(event->position().y()));
}

void cRectangle::paintEvent(QPaintEvent *) {
  QPainter p(this);
  QPainterPath fill;
  fill.addRoundedRect(QRectF(0, 0, width(), height()), arc / 2.0, arc / 2.0);
  p.fillPath(fill, BackgroundColor);
  p.setPen(BorderColor);
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset centres the one-pixel pen inside the widget: at width 20 the line runs
  // from 0.5 to 19.5.
  p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), arc / 2.0, arc / 2.0);
  emit Paint();
}
