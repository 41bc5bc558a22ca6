/*
 * Reads a PDF back by running pdftotext with word boxes and matching the page and word elements of
 * its output with regular expressions. read and pageSizes each run the tool afresh and share
 * nothing, so their lists line up by page index only while the file stays unchanged. Page pictures
 * come from a separate run of pdftoppm.
 */
#include "PdfText.h"

#include "common/ChildProcess.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace PdfText {

namespace {

QString unescape(QString text) {
  text.replace(QLatin1String("&lt;"), QLatin1String("<"));
  text.replace(QLatin1String("&gt;"), QLatin1String(">"));
  text.replace(QLatin1String("&quot;"), QLatin1String("\""));
  text.replace(QLatin1String("&apos;"), QLatin1String("'"));
  // The ampersand goes last: text printed as "&lt;" arrives as "&amp;lt;", and decoding the
  // ampersand first would turn it into "<".
  text.replace(QLatin1String("&amp;"), QLatin1String("&"));
  return text;
}

QString boxesHtml(const QString &pdf) {
  QProcess tool;
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  // A tool that does not finish or reports an error gives an empty string, which the callers turn
  // into an empty list.
  if (!ChildProcess::finishes(tool) || tool.exitCode() != 0)
    return {};
  return QString::fromUtf8(tool.readAllStandardOutput());
}

} // namespace

QList<QSizeF> pageSizes(const QString &pdf) {
  static const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
  QList<QSizeF> sizes;
  for (auto it = page.globalMatch(boxesHtml(pdf)); it.hasNext();) {
    const auto m = it.next();
    sizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
  }
  return sizes;
}

QList<Page> read(const QString &pdf) {
  const QString html = boxesHtml(pdf);
  static const QRegularExpression word(QStringLiteral(
      "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*?)</word>"));
  QList<Page> pages;
  // What precedes the first page element is dropped by mid(1). A page without words still adds an
  // empty Page, so list index plus one stays the page number.
  for (const QString &chunk : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts).mid(1)) {
    Page page;
    for (auto it = word.globalMatch(chunk); it.hasNext();) {
      const auto m = it.next();
      page.append({unescape(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                   m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    pages.append(page);
  }
  return pages;
}

// The result points into the caller's list, so it must not outlive or survive a change to that
// page.
const Word *find(const Page &page, const QString &text) {
  for (const Word &w : page)
    if (w.text == text)
      return &w;
  return nullptr;
}

QString text(const Page &page) {
  QStringList words;
  for (const Word &w : page)
    words << w.text;
  return words.join(u' ');
}

bool renderPng(const QString &pdf, int page, const QString &png) {
  QString base = png;
  // The name must end in a four-character extension, ".png"; with -singlefile no page number is
  // added, so the tool writes exactly the path checked below.
  base.chop(4); // pdftoppm adds the extension itself
  const int code = QProcess::execute(
      QStringLiteral("pdftoppm"),
      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-singlefile"),
       QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf, base});
  return code == 0 && QFile::exists(png);
}

} // namespace PdfText
