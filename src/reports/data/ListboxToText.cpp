#include "reports/data/ListboxToText.h"

#include "base/AtomicFile.h"

#include <QAbstractItemModel>
#include <QDomDocument>

#include <functional>

namespace {

QString heading(const ListboxToText::List &list, int column) {
  return list.model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString cell(const ListboxToText::List &list, int row, int column) {
  return list.model->index(row, column).data(Qt::DisplayRole).toString();
}

bool shown(const ListboxToText::List &list, int column) {
  return !list.hidden.value(column, false);
}

// A field of a text export stays on its line and in its column.
QString flat(QString text) {
  for (QChar &c : text)
    if (c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(31))
      c = u' ';
  return text;
}

// Calls `line` with the heading line (when shown) and then with each row's line.
void eachLine(const ListboxToText::List &list,
              const std::function<void(const std::function<QString(int)> &)> &line) {
  if (list.headings)
    line([&](int c) { return heading(list, c); });
  for (int r = 0; r < list.model->rowCount(); ++r)
    line([&](int c) { return cell(list, r, c); });
}

// XML 1.0 has no way to write most control characters, lone surrogates or U+FFFE/U+FFFF, so a
// document holding them does not parse. The cells' own line break (character 31) stays a
// line break; the rest is dropped.
QString xmlText(const QString &text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const char16_t u = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      out += c;
      out += text[++i];
    } else if (u == 31) {
      out += u'\n';
    } else if ((u >= 0x20 && !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF) || u == u'\t' || u == u'\n' ||
               u == u'\r') {
      out += c;
    }
  }
  return out;
}

bool nameStart(QChar c) {
  return c.isLetter() || c == u'_';
}
bool nameChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.';
}

} // namespace

QString ListboxToText::elementName(const QString &text) {
  QString name;
  for (const QChar c : text.trimmed())
    name += nameChar(c) ? c : u'_';
  if (name.isEmpty() || !nameStart(name[0]))
    name.prepend(u'_');
  // Names beginning with "xml" in any case are reserved.
  if (name.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
    name.prepend(u'_');
  return name;
}

void ListboxToText::SetColumnLengths(const List &list) {
  const int cols = list.model->columnCount();
  ColLength = QList<int>(cols, 0);
  for (int c = 0; c < cols; ++c) {
    if (list.headings)
      ColLength[c] = int(heading(list, c).size());
    for (int r = 0; r < list.model->rowCount(); ++r)
      ColLength[c] = std::max(ColLength[c], int(cell(list, r, c).size()));
  }
}

QString ListboxToText::AddSpaces(const QString &text, int length, int gap) {
  const int target = length + gap;
  return text.size() < target ? text + QString(target - text.size(), u' ') : text;
}

QString ListboxToText::ToSpaceDelimitedText(const List &list, int gap) {
  SetColumnLengths(list);
  const int cols = list.model->columnCount();
  QString out;
  eachLine(list, [&](const std::function<QString(int)> &text) {
    for (int c = 0; c < cols; ++c)
      if (shown(list, c))
        out += AddSpaces(flat(text(c)), ColLength[c], gap);
    out += u'\n';
  });
  return out;
}

QString ListboxToText::ToTabDelimitedText(const List &list) {
  const int cols = list.model->columnCount();
  QString out;
  eachLine(list, [&](const std::function<QString(int)> &text) {
    QStringList fields;
    for (int c = 0; c < cols; ++c)
      if (shown(list, c))
        fields << flat(text(c));
    out += fields.join(u'\t');
    out += u'\n';
  });
  return out;
}

QString ListboxToText::ToXMLFile(const List &list, const QString &path, QString *error) {
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Contents"));
  doc.appendChild(root);
  const int cols = list.model->columnCount();
  QStringList names;
  for (int c = 0; c < cols; ++c)
    names << elementName(heading(list, c));
  for (int r = 0; r < list.model->rowCount(); ++r) {
    QDomElement row = doc.createElement(QStringLiteral("ListRow"));
    for (int c = 0; c < cols; ++c) {
      QDomElement element = doc.createElement(names[c]);
      // The heading as shown, when the element name had to differ from it.
      if (names[c] != heading(list, c))
        element.setAttribute(QStringLiteral("heading"), xmlText(heading(list, c)));
      element.appendChild(doc.createTextNode(xmlText(cell(list, r, c))));
      row.appendChild(element);
    }
    root.appendChild(row);
  }
  const QString text = doc.toString();
  if (!path.isEmpty() && !AtomicFile::Write(path, text.toUtf8(), error))
    return {};
  return text;
}
