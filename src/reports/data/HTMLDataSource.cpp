#include "reports/data/HTMLDataSource.h"

#include "model/Globals.h"
#include "reports/data/ReportWidthEntry.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

#include <atomic>

namespace {

QString newTableId() {
  static std::atomic<int> next{0};
  return QStringLiteral("unique_%1").arg(++next);
}

QString escapedText(const QString &text) {
  return Globals::ConvertCRtoBR(text.toHtmlEscaped());
}

// Appends the text with the four HTML specials escaped; with `breaks`, the line breaks a cell
// holds become "<BR />" too. Most cells of a large table hold plain text, written without a copy.
void appendEscaped(QString &out, QStringView text, bool breaks = true) {
  const QChar *run = text.constData();
  const QChar *const end = run + text.size();
  for (const QChar *p = run; p != end; ++p) {
    const char16_t c = p->unicode();
    if (c != u'<' && c != u'>' && c != u'&' && c != u'"' && (c != 31 || !breaks))
      continue;
    out.append(run, p - run);
    run = p + 1;
    out += c == u'<'   ? QLatin1String("&lt;")
           : c == u'>' ? QLatin1String("&gt;")
           : c == u'&' ? QLatin1String("&amp;")
           : c == u'"' ? QLatin1String("&quot;")
                       : QLatin1String("<BR />");
  }
  out.append(run, end - run);
}

// Link targets come from the program (bracket pages, addresses) but may carry participants'
// text; only addresses that open a page, never script, are written as links.
bool safeLinkTarget(QStringView target) {
  // The program's own links (a bracket page, with its query) name no scheme and start no
  // address of another host: only a target that might is parsed, once per cell.
  const bool plainPath =
      !target.isEmpty() && !target.startsWith(u'/') && std::all_of(target.begin(), target.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
               u == u'.' || u == u'_' || u == u'-' || u == u'/' || u == u'?' || u == u'=' || u == u'&';
      });
  if (plainPath)
    return true;
  const QUrl url(target.trimmed().toString());
  if (!url.isValid())
    return false;
  const QString scheme = url.scheme().toLower();
  return scheme.isEmpty() || scheme == u"http" || scheme == u"https" || scheme == u"mailto";
}

} // namespace

HTMLDataSource::HTMLDataSource() : m_tableId(newTableId()) {}

HTMLDataSource::HTMLDataSource(const ReportClass &report)
    : DataSourceClass(report), m_tableId(newTableId()) {}

QList<HTMLDataSource::HtmlWidth> HTMLDataSource::htmlColumnWidths(const QString &widths, int columns) {
  const QList<ReportWidthEntry> entries = ReportWidthEntry::parseAll(widths);
  QList<HtmlWidth> out(columns);
  double weights = 0, percents = 0;
  bool pixels = false;
  for (int c = 0; c < columns; ++c) {
    const ReportWidthEntry e = c < entries.size() ? entries[c] : ReportWidthEntry{ReportWidthEntry::Share, 1};
    if (e.kind == ReportWidthEntry::Share)
      out[c] = {HtmlWidth::Share, int(std::max(0.0, std::trunc(e.number)))};
    else if (e.kind == ReportWidthEntry::Percent)
      out[c] = {HtmlWidth::Percent, int(e.number)};
    else
      out[c] = {HtmlWidth::Pixels, int(e.number)};
    if (out[c].value <= 0)
      out[c] = {};
    weights += out[c].unit == HtmlWidth::Share ? out[c].value : 0;
    percents += out[c].unit == HtmlWidth::Percent ? out[c].value : 0;
    pixels = pixels || out[c].unit == HtmlWidth::Pixels;
  }
  // Beside pixel columns a star column gets no width of its own: a per cent there would take
  // the table's width from them, so the browser hands it the room they leave instead. Without
  // any, the star columns share the per cent the others leave, in proportion to their weights.
  if (pixels)
    return out;
  const double left = std::max(0.0, 100 - percents);
  for (HtmlWidth &w : out) {
    if (w.unit != HtmlWidth::Share)
      continue;
    // A star column keeps at least one per cent, so no shown column disappears from the page.
    w = {HtmlWidth::Percent, std::max(int(w.value / weights * left), 1)};
  }
  return out;
}

QString HTMLDataSource::CreateHTML(int firstRow, int lastRow) {
  PrepareHTML();
  return PreparedHTML(firstRow, lastRow);
}

void HTMLDataSource::PrepareHTML() {
  m_widths = htmlColumnWidths(ColumnWidths, ColumnCount());
}

QString HTMLDataSource::PreparedHTML(int firstRow, int lastRow) const {
  if (lastRow == -1 || lastRow > ListCount() - 1)
    lastRow = ListCount() - 1;
  // Columns are never narrower than their pixel widths or their longest word, so a table can
  // be wider than the page: it then scrolls in a frame of the page's width rather than running
  // past the page.
  QString html = QStringLiteral("<div style=\"overflow-x:auto\">");
  openTableTag(html, table_is_sortable);
  if (HasHeading())
    createHeading(html);
  int totalsRow = -1;
  for (int row = std::max(firstRow, 0); row <= lastRow; ++row) {
    if (row == lastRow && TotalsRow(row)) {
      totalsRow = row;
      break;
    }
    PrefetchRow(row);
    const qsizetype before = html.size();
    openRowTag(html, row % 2 == 0 ? css_oddrow : css_evenrow);
    addRowCells(html, row, nullptr);
    html += QLatin1String("</tr>");
    // Room for the rows to come, each about as long as the first: a large table is then not
    // copied again each time it outgrows its room.
    if (row == std::max(firstRow, 0))
      html.reserve(html.size() + (html.size() - before) * (lastRow - row) * 9 / 8);
  }
  html += QStringLiteral("</table>");
  if (totalsRow >= 0)
    createTotals(html, totalsRow);
  html += QStringLiteral("</div>");
  return html;
}

const QString HTMLDataSource::kWindowMarker = QStringLiteral("#win#");

void HTMLDataSource::appendLinkAttributes(QString &out, QStringView target, QStringView windowId) const {
  out += QLatin1String(" href=\"");
  appendEscaped(out, target, false);
  out += u'"';
  if (!linkPopupFeatures.isEmpty()) {
    // The features come from the pool file: a JS string inside an HTML attribute.
    QString features;
    for (const QChar c : linkPopupFeatures) {
      if (c == u'\\' || c == u'\'')
        features += u'\\';
      if (c == u'\r' || c == u'\n')
        continue;
      features += c;
    }
    const QString script = QStringLiteral("window.open(this.href,'window") + windowId.toString() +
                           QStringLiteral("','") + features + QStringLiteral("');return false;");
    out += QStringLiteral(" onclick=\"") + script.toHtmlEscaped() + u'"';
  }
}

void HTMLDataSource::addRowCells(QString &out, int row, const HtmlWidth *widths) const {
  for (int c = 0; c < ColumnCount(); ++c) {
    if (m_widths[c].unit == HtmlWidth::Hidden)
      continue;
    openCellTag(out, ColumnAlignment(c), widths ? &widths[c] : nullptr);
    appendCellContent(out, row, c);
    out += QStringLiteral("</td>");
  }
}

void HTMLDataSource::appendCellContent(QString &out, int row, int column) const {
  const QStringView text = CellView(row, column);
  if (CellPlain(row, column)) {
    appendEscaped(out, text);
    return;
  }
  const QStringView tag = CellTagView(row, column);
  const bool italic = CellItalic(row, column);
  if (italic)
    out += QLatin1String("<i>");
  // Marker tests in line: a large table asks them of most rows' cells.
  const auto endsWith = [&tag](QStringView marker) {
    return tag.size() >= marker.size() && std::equal(marker.rbegin(), marker.rend(), tag.rbegin());
  };
  const auto is = [&tag, &endsWith](QStringView marker) {
    return tag.size() == marker.size() && endsWith(marker);
  };
  if (endsWith(DataSourceClass::kLinkMarker)) {
    QStringView target = tag.chopped(DataSourceClass::kLinkMarker.size());
    QStringView windowId;
    // Only digits count as the ID: the name of a window must not carry anything into the script.
    if (const qsizetype at = target.lastIndexOf(kWindowMarker); at >= 0) {
      const QStringView id = target.mid(at + kWindowMarker.size());
      if (!id.isEmpty() &&
          std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        windowId = id;
      target.truncate(at);
    }
    if (safeLinkTarget(target)) {
      out += QLatin1String("<a");
      appendLinkAttributes(out, target, windowId);
      out += u'>';
      appendEscaped(out, text);
      out += QLatin1String("</a>");
    } else {
      appendEscaped(out, text);
    }
  } else if (is(u"#correct#")) {
    out += QLatin1String("<span class=\"cor\">");
    appendEscaped(out, text);
    out += QLatin1String("</span>");
  } else if (is(u"#strikethru#")) {
    out += QLatin1String("<span class=\"inc\">");
    appendEscaped(out, text);
    out += QLatin1String("</span>");
  } else if (endsWith(DataSourceClass::kImageMarker)) {
    // The picture is the pool's own mark-up (its movement pictures), put there by the row maker.
    out += tag.chopped(DataSourceClass::kImageMarker.size());
    appendEscaped(out, text);
  } else {
    appendEscaped(out, text);
  }
  if (italic)
    out += QLatin1String("</i>");
}

void HTMLDataSource::addCellTag(QString &out, const QString &content, int alignment,
                                const HtmlWidth *width) const {
  openCellTag(out, alignment, width);
  out += content;
  out += QStringLiteral("</td>");
}

void HTMLDataSource::openCellTag(QString &out, int alignment, const HtmlWidth *width) const {
  out += alignment == 2   ? QStringLiteral("<td align=\"center\"")
         : alignment == 3 ? QStringLiteral("<td align=\"right\"")
                          : QStringLiteral("<td");
  if (width && (width->unit == HtmlWidth::Percent || width->unit == HtmlWidth::Pixels))
    out +=
        QStringLiteral(" width=\"%1%2\"").arg(width->value).arg(width->unit == HtmlWidth::Percent ? "%" : "");
  // A width alone is what the browser gives up first when the page is narrow: the column would
  // be squeezed below it. As a minimum it holds, and the table scrolls instead; a longer word
  // still widens the column, so no text runs under the next one.
  if (width && width->unit == HtmlWidth::Pixels)
    out += QStringLiteral(" style=\"min-width:%1px\"").arg(width->value);
  out += u'>';
}

void HTMLDataSource::addRowTag(QString &out, const QString &cells, const QString &cssClass) const {
  openRowTag(out, cssClass);
  out += cells;
  out += QStringLiteral("</tr>");
}

void HTMLDataSource::openRowTag(QString &out, const QString &cssClass) const {
  out += QLatin1String("<tr");
  if (!cssClass.isEmpty()) {
    out += QLatin1String(" class=\"");
    out += cssClass;
    out += u'"';
  }
  out += u'>';
}

void HTMLDataSource::openTableTag(QString &out, bool sortable) const {
  out += QStringLiteral("<table ");
  if (sortable)
    out += QStringLiteral("class=\"sortable\" id=\"") + m_tableId + QStringLiteral("\" ");
  out += table_attributes;
  out += u'>';
}

void HTMLDataSource::createHeading(QString &out) const {
  QString cells;
  for (int c = 0; c < ColumnCount(); ++c)
    if (m_widths[c].unit != HtmlWidth::Hidden)
      addCellTag(cells, escapedText(Heading(c)), 0, &m_widths[c]);
  addRowTag(out, cells, css_rowheading);
}

void HTMLDataSource::createTotals(QString &out, int row) const {
  QString cells;
  addRowCells(cells, row, m_widths.constData());
  openTableTag(out, false);
  addRowTag(out, cells, {});
  out += QStringLiteral("</table>");
}
