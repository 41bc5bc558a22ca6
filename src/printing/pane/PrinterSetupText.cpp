/*
 * Writes a printer's page setup as key=value parts joined by semicolons, and reads such a text
 * back onto a printer. Both directions share the key names below and the C locale, so a text
 * written under one system language reads the same under another. The order of writing matters,
 * because apply sets the parts in the order they stand in the text.
 */
#include "printing/pane/PrinterSetupText.h"

#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QStringList>

namespace {
const QLatin1String kPaper("paper"), kOrientation("orientation"), kMargins("margins"), kPrinter("printer");
} // namespace

QString PrinterSetupText::toString(const QPrinter &printer) {
  const QPageLayout layout = printer.pageLayout();
  const QMarginsF m = layout.margins(QPageLayout::Point);
  const QLocale c = QLocale::c();
  QStringList parts;
  // The printer comes first: choosing one resets the page to that printer's defaults.
  if (!printer.printerName().isEmpty())
    parts << kPrinter + u'=' + printer.printerName();
  parts << kPaper + u'=' + layout.pageSize().key();
  parts << kOrientation + u'=' +
               (layout.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                               : QStringLiteral("portrait"));
  // Left, top, right, bottom in points, the order in which apply hands them to QMarginsF. The C
  // locale writes a decimal point, so the comma can separate the numbers: 36,36,28.5,36.
  parts << kMargins + u'=' +
               QStringList{c.toString(m.left()), c.toString(m.top()), c.toString(m.right()),
                           c.toString(m.bottom())}
                   .join(u',');
  return parts.join(u';');
}

void PrinterSetupText::apply(QPrinter &printer, const QString &text) {
  const QLocale c = QLocale::c();
  for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
    // The split is at the first equals sign, so a value may hold more of them: printer=A=B gives
    // the name A=B. A part without one is skipped.
    const qsizetype eq = part.indexOf(u'=');
    if (eq < 0)
      continue;
    const QString key = part.left(eq), value = part.mid(eq + 1);
    if (key == kPrinter) {
      printer.setPrinterName(value);
    } else if (key == kPaper) {
      // Looks the paper up by its key among Qt's standard sizes; a value that matches none leaves
      // the printer's paper alone.
      for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const QPageSize size{QPageSize::PageSizeId(id)};
        if (size.key() == value) {
          printer.setPageSize(size);
          break;
        }
      }
    } else if (key == kOrientation) {
      printer.setPageOrientation(value == QLatin1String("landscape") ? QPageLayout::Landscape
                                                                     : QPageLayout::Portrait);
    } else if (key == kMargins) {
      // The margins are set together or not at all: 36,36,x,36 or a list of three changes nothing.
      const QStringList m = value.split(u',');
      bool ok[4] = {false, false, false, false};
      double v[4] = {0, 0, 0, 0};
      for (int i = 0; i < 4 && i < m.size(); ++i)
        v[i] = c.toDouble(m[i], &ok[i]);
      if (m.size() == 4 && ok[0] && ok[1] && ok[2] && ok[3])
        printer.setPageMargins(QMarginsF(v[0], v[1], v[2], v[3]), QPageLayout::Point);
    }
  }
}
