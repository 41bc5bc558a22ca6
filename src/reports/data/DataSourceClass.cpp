/*
 * Holds a report's rows as a grid of cells with text, tag and italic flag, together with headings,
 * alignments, column types and print settings. LoadReport sets up the columns and the field
 * mapping, so it comes before any content. Content then arrives as tab-separated row texts or as
 * ready-made cells, and loadRows sends both through the same mapping into the grid. From there the
 * grid can be sorted and passed to a table model, and a model's cells can be copied back.
 */
#include "reports/data/DataSourceClass.h"

#include "base/Feedback.h"
#include "base/LeadingHex.h"
#include "base/NumberText.h"
#include "model/ReportClass.h"
#include "reports/data/ReportTableModel.h"

#include <cmath>
#include <utility>

namespace {

const QString kCorrect = QStringLiteral("#correct#");
const QString kStrike = QStringLiteral("#strikethru#");
const QString kItalic = QStringLiteral("#cellitalic#");

// Where the marker splits the text into exactly two parts, or -1.
qsizetype singleMarker(const QString &text, const QString &marker) {
  // A marker that occurs twice counts as no marker: A#correct# gives 1, while A#correct#B#correct#
  // gives -1 and the text stays whole.
  const qsizetype first = text.indexOf(marker);
  if (first < 0 || text.indexOf(marker, first + marker.size()) >= 0)
    return -1;
  return first;
}

} // namespace

DataSourceClass::DataSourceClass() = default;

DataSourceClass::DataSourceClass(const ReportClass &report) {
  LoadReport(report);
}

DataSourceClass::DataSourceClass(const ReportTableModel &list) {
  // Everything is sized from the list first, because SyncListboxToDataSource copies just the rows
  // and columns that both sides have.
  const int cols = list.columnCount();
  m_heading = QStringList(cols);
  m_alignment = QList<int>(cols, 0);
  ColOrder = QList<int>(cols, 0);
  ColType = QList<int>(cols, 0);
  m_dsCol = QList<int>(cols, 0);
  m_grid.reset(list.rowCount(), cols);
  SyncListboxToDataSource(list);
}

DataSourceClass::~DataSourceClass() = default;

void DataSourceClass::AddContent(const QStringList &rows) {
  DataRecord = rows;
  // Emptying the made cells is what makes loadRows and Records turn to the row texts.
  m_cellRows = {};
  LoadDataSource();
}

// Unlike AddContent, this shows no message on failure; the caller gets false and can call
// TellLoadProblem itself.
bool DataSourceClass::LoadCells(ReportCellRows rows) {
  DataRecord.clear();
  m_cellRows = std::move(rows);
  return loadRows();
}

QStringList DataSourceClass::Records() const {
  if (m_cellRows.isEmpty())
    return DataRecord;
  QStringList records;
  records.reserve(m_cellRows.rows());
  for (int r = 0; r < m_cellRows.rows(); ++r)
    records.append(m_cellRows.record(r));
  return records;
}

void DataSourceClass::LoadReport(const ReportClass &report) {
  DSReportIndex = report.index;
  // n is the last field's index, not the count; a report without fields gives -1 and so no
  // columns.
  const int n = int(report.fields.size()) - 1;
  m_heading = QStringList(n + 1);
  m_alignment = QList<int>(n + 1, 0);
  ColOrder = QList<int>(n + 1, 0);
  ColType = QList<int>(n + 1, 0);
  m_dsCol = QList<int>(n + 1, 0);
  QStringList widths(n + 1);
  ColumnWidths.clear();
  SetColumnCount(n);
  for (int f = 0; f <= n; ++f) {
    const FieldClass *field = report.fields[f].get();
    // A missing field or an order outside 0 to n stops the load with a message. Columns handled
    // before it stay set, but ColumnWidths stays empty.
    if (!field || field->order < 0 || field->order > n) {
      Feedback::instance().notify(QStringLiteral("ERROR: Problem Loading Report."));
      return;
    }
    // ColOrder and m_dsCol are indexed by field, the other lists by display column. If field 0 has
    // order 2 and source column 5, its heading goes to column 2, and loading a row puts the row's
    // item 5 there.
    const int d = field->order;
    ColOrder[f] = d;
    m_heading[d] = field->webName;
    m_alignment[d] = field->align;
    m_dsCol[f] = field->sourceCol;
    ColType[d] = field->columnType;
    // A hidden field keeps its column and its data, with a width of 0.
    widths[d] = field->show ? field->width : QStringLiteral("0");
  }
  ColumnWidths = widths.join(u',');
}

namespace {

QString fieldText(QStringView field) {
  return field.toString();
}

} // namespace

template <typename Fields> bool DataSourceClass::loadFields(int r, const Fields &fields) {
  // A short row fills fewer columns: with 3 items and 5 fields, the fields 0 to 2 are loaded. A
  // source or target outside the row or the grid makes the whole load fail.
  const int last = std::min(int(fields.size()) - 1, int(m_dsCol.size()) - 1);
  for (int f = 0; f <= last; ++f) {
    const int d = ColOrder[f];
    const int source = m_dsCol[f];
    if (source < 0 || source >= fields.size() || d < 0 || d >= ColumnCount())
      return false;
    QString text = fieldText(fields[source]);
    // Every marker starts with '#': most cells hold none and need no further search.
    if (text.contains(u'#')) {
      QString tag;
      bool italic = false;
      // ParseCell also cuts the markers off text, so it has to run before the text is stored.
      if (ParseCell(text, tag, italic))
        m_grid.setTag(r, d, tag);
      m_grid.setItalic(r, d, italic);
    }
    m_grid.setText(r, d, text);
  }
  return true;
}

// Follows the same mapping as loadFields, but the made cells already carry their tag and italic
// flag, so nothing is parsed. The grid is given the addresses of the made texts, which is why
// loadRows has it keep their stores before the first row.
bool DataSourceClass::loadCells(int r) {
  const int columns = m_cellRows.columns(r);
  const int last = std::min(columns - 1, int(m_dsCol.size()) - 1);
  for (int f = 0; f <= last; ++f) {
    const int d = ColOrder[f];
    const int source = m_dsCol[f];
    if (source < 0 || source >= columns || d < 0 || d >= ColumnCount())
      return false;
    const MadeCell &cell = m_cellRows.cell(r, source);
    if (cell.marked) {
      if (!cell.tag.isEmpty())
        m_grid.setKeptTag(r, d, &cell.tag);
      m_grid.setItalic(r, d, cell.italic);
    }
    m_grid.setKeptText(r, d, &cell.text);
  }
  return true;
}

void DataSourceClass::LoadDataSource() {
  if (!loadRows())
    TellLoadProblem();
}

bool DataSourceClass::loadRows() {
  const bool cells = !m_cellRows.isEmpty();
  const int n = int(cells ? m_cellRows.rows() : DataRecord.size()) - 1;
  // Called with the last index, so no content means -1 and an empty grid. If a row fails later,
  // the rows loaded before it stay in the grid.
  ResetRows(n);
  // Cells loaded from made cells are the made texts themselves, where their stores keep them.
  for (const auto &store : m_cellRows.stores())
    m_grid.keep(store);
  for (int r = 0; r <= n; ++r) {
    if (cells)
      m_cellRows.prefetch(r + 2);
    // Views into a row text: only the fields a column shows become strings of their own.
    const bool loaded = cells ? loadCells(r) : loadFields(r, QStringView(DataRecord[r]).split(u'\t'));
    if (!loaded)
      return false;
  }
  return true;
}

void DataSourceClass::TellLoadProblem() {
  Feedback::instance().notify(QStringLiteral("Problem occured in LoadDataSource. Please report this error."));
}

void DataSourceClass::setHeading(int column, const QString &text) {
  if (column >= 0 && column < m_heading.size())
    m_heading[column] = text;
}

void DataSourceClass::setColumnAlignment(int column, int alignment) {
  if (column >= 0 && column < m_alignment.size())
    m_alignment[column] = alignment;
}

bool DataSourceClass::TotalsRow(int row) const {
  return Cell(row, 0) == kTotalsText || (ColumnCount() >= 2 && Cell(row, 1) == kTotalsText);
}

bool DataSourceClass::CellStyle(QString &text, const QString &marker) {
  // The marker and whatever follows it are cut off: Total#cellitalic# becomes Total.
  const qsizetype at = singleMarker(text, marker);
  if (at < 0)
    return false;
  text.truncate(at);
  return true;
}

bool DataSourceClass::CellTagAssigned(QString &text, QString &tag) {
  // Markers are tried in this order and the first that occurs exactly once decides, so a cell gets
  // one tag at most.
  for (const QString *marker :
       {&DataSourceClass::kLinkMarker, &kCorrect, &kStrike, &DataSourceClass::kImageMarker}) {
    const qsizetype at = singleMarker(text, *marker);
    if (at < 0)
      continue;
    // Compares addresses, not texts, which works because the list points at these very strings.
    const bool carriesValue =
        marker == &DataSourceClass::kLinkMarker || marker == &DataSourceClass::kImageMarker;
    // A link or image tag is the value behind the marker with the marker put at its end, so the
    // tag still shows its kind. The other two tags are the bare marker.
    tag = carriesValue ? text.mid(at + marker->size()) + *marker : *marker;
    text.truncate(at);
    return true;
  }
  return false;
}

bool DataSourceClass::ParseCell(QString &text, QString &tag, bool &italic) {
  // The tag goes first, and the italic marker is sought in what remains.
  // Smith#cellitalic##correct# gives the tag #correct#, then italic, then the text Smith; an
  // italic marker behind the tag's marker would already be cut off.
  const bool tagged = CellTagAssigned(text, tag);
  italic = CellStyle(text, kItalic);
  return tagged;
}

QColor DataSourceClass::ColorFromHex(const QString &text, const QString &fallback) {
  // A text without a # gives way to the fallback, whose first character is dropped in the same
  // way.
  const QString &used = text.contains(u'#') ? text : fallback;
  const QString digits = used.mid(1);
  const QStringView view(digits);
  const int red = leadingHex(view.mid(0, 2));
  const int green = leadingHex(view.mid(std::min<qsizetype>(2, view.size()), 2));
  // Blue is read from the end, red and green from the front: #FF8000 splits into FF, 80 and 00.
  // The min and max keep the start inside a text that is too short.
  const int blue = leadingHex(view.mid(std::max<qsizetype>(0, view.size() - 2)));
  return QColor(red, green, blue);
}

QString DataSourceClass::HexFromColor(const QColor &color) {
  // Two digits per channel, padded with zeros, in the form ColorFromHex reads: 255, 128, 0 gives
  // #FF8000. Transparency is not written.
  return QStringLiteral("#%1%2%3")
      .arg(color.red(), 2, 16, QLatin1Char('0'))
      .arg(color.green(), 2, 16, QLatin1Char('0'))
      .arg(color.blue(), 2, 16, QLatin1Char('0'))
      .toUpper();
}

void DataSourceClass::SetProperties(int textSize, const QString &font, float lineWidth, int cellPadding) {
  TextSize = textSize;
  TextFont = font;
  LineWidth = lineWidth;
  CellPadding = cellPadding;
}

void DataSourceClass::SetMargins(double header, double footer, double left, double right) {
  // std::round takes halves away from zero, as points of a margin should.
  HdrMargin = float(std::round(header * 72));
  FtrMargin = float(std::round(footer * 72));
  LeftMargin = float(std::round(left * 72));
  RightMargin = float(std::round(right * 72));
}

void DataSourceClass::SetHeaderAndFooter(const QString &title, bool showDate, bool showPageNumbers,
                                         const ReportStyledText *header, const ReportStyledText *footer) {
  ReportTitle = title;
  DisplayDateOnReport = showDate;
  DisplayPageNumbers = showPageNumbers;
  // Just the pointers are stored, so the caller keeps header and footer alive for as long as they
  // are used from here.
  Header = header;
  Footer = footer;
}

void DataSourceClass::ResetRows(int lastRow) {
  m_grid.reset(lastRow + 1, ColumnCount());
}

void DataSourceClass::SetColumnCount(int lastColumn) {
  // Takes the last column's index, as ResetRows takes the last row's: 4 means five columns, -1
  // none.
  m_grid.reset(ListCount(), lastColumn + 1);
}

void DataSourceClass::AddRow(const QString &text) {
  // A grid without columns first gets one, so there is a cell for the text. In a wider grid the
  // text goes into the last column: with three columns, column 2.
  if (ColumnCount() < 1)
    SetColumnCount(0);
  m_grid.appendRow();
  LastRowAdded = ListCount() - 1;
  m_grid.setText(LastRowAdded, ColumnCount() - 1, text);
}

void DataSourceClass::LoadListbox(ReportTableModel &list) const {
  int cols = ColumnCount();
  list.beginLoad(ListCount(), cols);
  // The model may accept fewer columns than asked for. Its own count then limits the headings,
  // alignments and sort types set below, and the user is told.
  if (list.columnCount() < cols) {
    cols = list.columnCount();
    Feedback::instance().notify(
        QStringLiteral("You have selected more entries than the maximum allowed (60). "
                       "Kestrova will now display the first 60."));
  }
  list.columns = sortColumns(cols);
  for (int k = 0; k < cols; ++k) {
    list.setHeading(k, m_heading.value(k));
    list.setAlignment(k, m_alignment.value(k));
  }
  list.setColumnWidths(ColumnWidths);
  list.setCells(m_grid);
  list.endLoad();
}

TypedSort::Columns DataSourceClass::sortColumns(int columns) const {
  TypedSort::Columns sort;
  sort.colType = QList<int>(columns);
  // A column without a stored type gets 0, and the tie-breakers all start at 0.
  for (int k = 0; k < columns; ++k)
    sort.colType[k] = ColType.value(k);
  sort.tieBreaker = QList<int>(columns, 0);
  return sort;
}

// Sorts by one column, ascending when direction is above 0; a column outside the grid or fewer
// than two rows changes nothing. The grid alone is reordered, so Records still returns the rows in
// the order they were loaded.
void DataSourceClass::SortRows(int column, int direction) {
  const int cols = ColumnCount();
  if (column < 0 || column >= cols || ListCount() < 2)
    return;
  // The keys are read row by row, the sort column's cell once each: the texts of the rows ahead
  // are asked for meanwhile.
  const auto cell = [this, column](int r, int c) {
    if (c == column)
      m_grid.prefetchTexts(r + 8);
    return m_grid.textView(r, c);
  };
  m_grid.reorder(TypedSort::sortedViewOrder(cell, ListCount(), cols, column, direction > 0, sortColumns(cols),
                                            TypedSort::Rules::Report,
                                            [this](int r) { return m_grid.mayHoldTotals(r); }));
}

void DataSourceClass::SyncListboxToDataSource(const ReportTableModel &list) {
  // The grid is not resized here: with 10 rows against a list of 8, the last two keep what they
  // held.
  const int cols = std::min(ColumnCount(), list.columnCount());
  const int rows = std::min(ListCount(), list.rowCount());
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < cols; ++k)
      m_grid.set(r, k, list.cell(r, k), list.cellItalic(r, k), list.cellTag(r, k));
  for (int k = 0; k < cols; ++k) {
    setHeading(k, list.heading(k));
    setColumnAlignment(k, list.alignment(k));
    // ColType can be shorter than the grid is wide, as AddRow and SetColumnCount add columns
    // without extending it.
    if (k < ColType.size())
      ColType[k] = list.columns.type(k);
  }
  ColumnWidths = list.columnWidths();
}
