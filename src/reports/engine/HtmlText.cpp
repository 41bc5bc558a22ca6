#include "reports/engine/HtmlText.h"

namespace HtmlText {
QString escape(const QString &text) {
  QString out = text.toHtmlEscaped(); // & < > "
  out.replace(u'\'', QLatin1String("&#39;"));
  return out;
}
} // namespace HtmlText
