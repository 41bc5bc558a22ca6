/*
 * Turns the tab-separated definition list into report objects. load() walks the text with one
 * running line number, so each block must take exactly the lines its column count states, or the
 * blocks after it are read from the wrong lines. Reading past the end of the text or of a line
 * gives empty strings rather than an error, which lets a short list load.
 */
#include "reports/engine/ReportDefinitionList.h"

#include "base/NumberText.h"
#include "model/Globals.h"

#include <QStringList>

#include <algorithm>

namespace ReportDefinitionList {
namespace {

class Lines {
public:
  explicit Lines(QString text) {
    // CR LF has to become one CR before single LFs are replaced; the other way round it would turn
    // into two line ends, and the empty line between them would shift the line numbers.
    text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    text.replace(u'\n', u'\r');
    lines_ = text.split(u'\r');
  }
  // Lines count from 1; past the end a line reads empty.
  QString line(qsizetype number) const { return lines_.value(number - 1); }
  qsizetype count() const { return lines_.size(); }

private:
  QStringList lines_;
};

// Fields count from 1, so number 2 of "a<tab>b<tab>c" is "b"; a number past the last field gives
// an empty string.
QString field(const QString &line, int number) {
  return line.section(u'\t', number - 1, number - 1);
}
int numberField(const QString &line, int number) {
  return NumberText::ParseInt(field(line, number));
}
bool boolField(const QString &line, int number) {
  return Globals::stringBool(field(line, number));
}

FieldRef readColumn(const QString &line, int position) {
  auto column = std::make_shared<FieldClass>();
  column->index = position;
  column->name = field(line, 1);
  column->show = boolField(line, 2);
  column->webName = field(line, 3);
  column->order = numberField(line, 4);
  column->align = numberField(line, 5);
  column->width = field(line, 6);
  column->sourceCol = numberField(line, 7);
  column->columnType = numberField(line, 8);
  return column;
}

} // namespace

QString defaultHeader() {
  return QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><StyledQuestion><SectionText Font=\"Arial\" "
      "Size=\"18\" Color=\"000080\" Bold=\"true\" Italic=\"false\" Underline=\"false\">"
      "<![CDATA[Report Title]]></SectionText></StyledQuestion>");
}

QString defaultFooter() {
  return QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><StyledQuestion><SectionText Font=\"Arial\" "
      "Size=\"10\" Color=\"000000\" Bold=\"false\" Italic=\"false\" Underline=\"false\">"
      "<![CDATA[Report Footer]]></SectionText></StyledQuestion>");
}

void load(const QString &text, ReportArray &reports) {
  // The headers and footers are copied out before clear() releases the reports. A null place adds
  // an empty text, so that later texts keep their positions.
  QStringList headers;
  QStringList footers;
  for (const ReportRef &report : reports) {
    headers.append(report ? report->header : QString());
    footers.append(report ? report->footer : QString());
  }
  reports.clear();
  const Lines lines(text);
  // A count beyond the text's own lines can only describe empty blocks; the bound keeps a
  // damaged count from building millions of them.
  const int blocks = int(std::clamp<qsizetype>(numberField(lines.line(3), 2), 0, lines.count()));
  qsizetype next = 4;
  for (int i = 0; i < blocks; ++i) {
    const QString line = lines.line(next++);
    auto report = std::make_shared<ReportClass>();
    reports.append(report);
    report->index = i;
    report->lbOrder = i;
    report->name = field(line, 1);
    report->show = boolField(line, 2);
    report->webName = field(line, 3);
    const int columns = int(std::clamp<qsizetype>(numberField(line, 4), 0, lines.count()));
    report->sourceIndex = numberField(line, 5);
    report->subreport = numberField(line, 6);
    report->GroupWithNext = boolField(line, 7);
    report->sortcolumn = 0;
    report->sortdirection = 1;
    report->header = i < headers.size() ? headers[i] : defaultHeader();
    report->footer = i < footers.size() ? footers[i] : defaultFooter();
    for (int j = 0; j < columns; ++j)
      report->fields.append(readColumn(lines.line(next++), j));
    ++next; // the separator line
  }
}

} // namespace ReportDefinitionList
