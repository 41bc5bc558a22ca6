/*
 * Turns the text of a To field into a list of addresses, and lists of addresses back into text or
 * a link. Splitting works by reducing each kind of separator to a single CR first. The link is
 * built on that same split, while the count looks at the delimiter alone, so the two can differ
 * for one text. The functions share no state.
 */
#include "mail/MailAddresses.h"

#include <QUrl>

#include <algorithm>

namespace MailAddresses {

QStringList recipients(const QString &toText, const QString &delimiter) {
  QString text = toText;
  text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
  text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
  text.replace(QLatin1Char(','), QLatin1Char('\r'));
  if (!delimiter.isEmpty())
    text.replace(delimiter, QLatin1String("\r"));
  QStringList fields;
  for (const QString &field : text.split(QLatin1Char('\r'))) {
    const QString trimmed = field.trimmed();
    if (!trimmed.isEmpty())
      fields.append(trimmed);
  }
  return fields;
}

QString collect(QStringList addresses, const QString &delimiter) {
  // Equal addresses must be neighbours for the duplicate test below, which looks only at the last
  // one kept. The stable sort keeps the first spelling given: "Bob@x" before "bob@x" leaves
  // "Bob@x".
  std::stable_sort(addresses.begin(), addresses.end(),
                   [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QStringList kept;
  for (const QString &address : std::as_const(addresses)) {
    if (address.isEmpty() || !address.contains(QLatin1Char('@')))
      continue;
    if (!kept.isEmpty() && kept.last().compare(address, Qt::CaseInsensitive) == 0)
      continue;
    kept.append(address);
  }
  return kept.join(delimiter);
}

// Empty fields count too: "a;b;" with ";" gives 3, though recipients() finds two.
int count(const QString &toText, const QString &delimiter) {
  if (toText.isEmpty())
    return 0;
  if (delimiter.isEmpty())
    return 1;
  return static_cast<int>(toText.count(delimiter)) + 1;
}

namespace {
QString encoded(const QString &text, const QByteArray &keep = {}) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}
} // namespace

// Encoding keeps "&" or "?" in a text from starting a field of the link: the subject "A & B"
// becomes "A%20%26%20B". The commas between addresses are added afterwards and stay bare.
QString mailtoLink(bool bcc, const QString &sender, const QString &toText, const QString &subject,
                   const QString &delimiter) {
  QStringList list;
  for (const QString &address : recipients(toText, delimiter))
    list.append(encoded(address, "@"));
  const QString addresses = list.join(QLatin1Char(','));
  if (bcc)
    return QStringLiteral("mailto:") + encoded(sender, "@") + QStringLiteral("?bcc=") + addresses +
           QStringLiteral("&subject=") + encoded(subject);
  return QStringLiteral("mailto:") + addresses + QStringLiteral("?subject=") + encoded(subject);
}

} // namespace MailAddresses
