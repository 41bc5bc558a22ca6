#include "base/LiteralText.h"

#include <QTextDocument>

namespace LiteralText {

QString paragraph(const QString &text) {
  return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString toolTip(const QString &text) {
  return Qt::mightBeRichText(text) ? paragraph(text) : text;
}

} // namespace LiteralText
