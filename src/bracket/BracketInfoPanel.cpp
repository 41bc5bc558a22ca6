/*
 * Builds five caption-and-text pairs on a rounded card and ties each text to one further field of
 * the entry shown. The pool settings supply captions and heights through UpdateAttributes, while
 * SetInfoFields fills the texts. Typing travels back through info_TextChange to the editor, and
 * the loading flag separates the two directions.
 */
#include "bracket/BracketInfoPanel.h"

#include "bracket/BracketEditor.h"
#include "model/FileClass.h"
#include "model/PoolSettings.h"

#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>

namespace {
constexpr int kFieldLeft = 124;
constexpr int kFirstTop = 15;
constexpr int kLabelWidth = 110;
constexpr int kFieldWidth = 200;
constexpr int kPanelWidth = 344;
} // namespace

BracketInfoPanel::BracketInfoPanel(BracketEditor &editor, QWidget *parent)
    : QWidget(parent), editor_(editor) {
  setObjectName(QStringLiteral("ccInfo"));
  for (int k = 0; k < 5; ++k) {
    auto *label = new QLabel(QStringLiteral("Info-%1").arg(k + 1), this);
    label->setObjectName(QStringLiteral("stInfo%1").arg(k));
    label->setTextFormat(Qt::PlainText); // the pool's field names, never mark-up
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *field = new QPlainTextEdit(this);
    field->setObjectName(QStringLiteral("info%1").arg(k));
    field->setTabChangesFocus(true);
    field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(field, &QPlainTextEdit::textChanged, this, [this, k] { info_TextChange(k); });
    labels_.append(label);
    fields_.append(field);
  }
  // The panel starts hidden, so whoever wants it seen has to show it.
  hide();
}

void BracketInfoPanel::UpdateAttributes(const FileClass &store, double scale) {
  // Rounds to the nearest pixel: 15 at scale 1.25 is 18.75 and becomes 19.
  auto px = [scale](int v) { return int(v * scale + 0.5); };
  int top = kFirstTop;
  for (int k = 0; k < 5; ++k) {
    // Setting indexes 0 and 1 caption the name and e-mail fields on the canvas, so row k reads
    // index k + 2, that is 2 to 6.
    const int field = k + 2;
    const int height = PoolSettings::kEntryFieldMultLines.get(store, field) ? 50 : 20;
    fields_[k]->setGeometry(px(kFieldLeft), px(top), px(kFieldWidth), px(height));
    labels_[k]->setGeometry(px(kFieldLeft - kLabelWidth - 10), px(top), px(kLabelWidth), px(20));
    labels_[k]->setText(PoolSettings::kEntryFieldName.get(store, field));
    QFont font = labels_[k]->font();
    font.setPixelSize(qMax(8, px(11)));
    labels_[k]->setFont(font);
    fields_[k]->setFont(font);
    top += height + 10;
  }
  // Five single-line rows end at 15 + 5 * 30 = 165 and give 175; five tall ones give 325.
  designHeight_ = top + 10;
  resize(px(kPanelWidth), px(designHeight_));
}

void BracketInfoPanel::SetInfoFields(const QStringList *info, bool loading) {
  loading_ = loading;
  for (int k = 0; k < 5; ++k) {
    // A list shorter than five yields empty strings for the missing rows.
    const QString text = info ? info->value(k) : QString();
    // Setting a text again would reset the cursor and the undo history, so an equal text is left
    // alone.
    if (fields_[k]->toPlainText() != text)
      fields_[k]->setPlainText(text);
  }
  // textChanged arrives while setPlainText runs, so the flag can drop as soon as the loop ends.
  loading_ = false;
}

void BracketInfoPanel::ResetInfoFields() {
  SetInfoFields(nullptr, true);
}

void BracketInfoPanel::info_TextChange(int k) {
  if (loading_)
    return;
  editor_.setInfo(k, fields_[k]->toPlainText());
}

void BracketInfoPanel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF card(0.5, 0.5, width() - 5.0, height() - 5.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(128, 128, 128));
  painter.drawRoundedRect(card.translated(2, 2), 8, 8);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(card, 8, 8);
}
