#include "model/CellText.h"

#include <algorithm>

namespace CellText {

namespace {

bool separator(char16_t u) {
  return u == u'\t' || u == u'\r' || u == u'\n';
}

bool hasSeparator(const QString &text) {
  return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return separator(c.unicode()); });
}

// Each TAB a blank and each line end `lineEnd`; a CR LF is one line end.
QString replaced(const QString &text, QChar lineEnd) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\t') {
      out += u' ';
    } else if (c == u'\r' || c == u'\n') {
      out += lineEnd;
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
        ++i;
    } else {
      out += c;
    }
  }
  return out;
}

bool asciiLetter(QChar c) {
  const char16_t lower = c.unicode() | 0x20;
  return lower >= u'a' && lower <= u'z';
}

// Where a character of mark-up stands, as far as a separator there is concerned.
enum class Place { Text, Tag, Script, RawText, Comment, CData };

// The elements whose content a page hands on as it stands, without reading character
// references in it.
Place contentOf(const QString &element) {
  if (element == QLatin1String("script"))
    return Place::Script;
  for (const char *raw : {"style", "xmp", "iframe", "noembed", "noframes", "noscript"})
    if (element == QLatin1String(raw))
      return Place::RawText;
  return Place::Text;
}

// Just enough of the way a page reads mark-up to tell a tag's parts from a quoted value, from
// the text, and from the content that is read as it stands: a quote opens a value only right
// after a '=', a '<' opens a tag only before a letter, '/', '!' or '?', and a script, a style
// sheet, a comment or a CDATA section runs to its own end.
class MarkupPlaces {
public:
  explicit MarkupPlaces(const QString &html) : html_(html) {}

  // What a separator stands for where the mark-up has got to.
  void appendSeparator(QString &out, bool lineEnd) {
    naming_ = false;
    if (place_ == Place::Text || (place_ == Place::Tag && !quote_.isNull())) {
      out += lineEnd ? QLatin1String("&#10;") : QLatin1String("&#9;");
    } else if (place_ == Place::Script && lineEnd) {
      // A page hands a script over without reading references, and a line end means something
      // to it: it ends a "//" comment and a statement without a semicolon. JavaScript reads
      // U+2028 as a line end in both, and neither a report row nor the page (written as UTF-8)
      // takes it for a separator. Only inside a template literal does it stay U+2028.
      out += QChar(QChar::LineSeparator);
    } else {
      // CSS, a comment and CDATA read a blank as they read a TAB or line end; so does a script
      // a TAB, outside a string.
      out += u' ';
    }
  }

  void pass(qsizetype i) {
    const QChar c = html_[i];
    switch (place_) {
    case Place::Text:
      passText(i);
      break;
    case Place::Tag:
      passTag(c);
      break;
    case Place::Script:
    case Place::RawText:
      passContent(i);
      break;
    case Place::Comment:
    case Place::CData:
      passSection(i);
      break;
    }
  }

private:
  bool at(qsizetype i, QLatin1String what) const { return QStringView(html_).mid(i).startsWith(what); }

  void passText(qsizetype i) {
    if (html_[i] != u'<' || i + 1 >= html_.size())
      return;
    if (at(i, QLatin1String("<!--")) || at(i, QLatin1String("<![CDATA["))) {
      place_ = html_[i + 2] == u'-' ? Place::Comment : Place::CData;
      // A comment's closing "-->" may begin at its opening dashes: "<!-->" is a whole comment.
      sectionFrom_ = i + (place_ == Place::Comment ? 2 : 9);
      return;
    }
    const QChar next = html_[i + 1];
    const bool startTag = asciiLetter(next);
    if (startTag || next == u'/' || next == u'!' || next == u'?')
      openTag(startTag);
  }

  void openTag(bool startTag) {
    place_ = Place::Tag;
    naming_ = startTag;
    element_.clear();
    afterEquals_ = false;
  }

  void passTag(QChar c) {
    if (!quote_.isNull()) {
      if (c == quote_)
        quote_ = QChar();
      return;
    }
    if (naming_ && (c == u' ' || c == u'\f' || c == u'/' || c == u'>'))
      naming_ = false;
    if (naming_)
      element_ += c.toLower();
    if (c == u'>')
      place_ = contentOf(element_);
    else if ((c == u'"' || c == u'\'') && afterEquals_)
      quote_ = c;
    if (c != u' ')
      afterEquals_ = c == u'=';
  }

  // Content read as it stands ends only at its element's end tag.
  void passContent(qsizetype i) {
    if (html_[i] != u'<' || !at(i + 1, QLatin1String("/")) ||
        !QStringView(html_).mid(i + 2).startsWith(element_, Qt::CaseInsensitive))
      return;
    const qsizetype after = i + 2 + element_.size();
    const QChar next = after < html_.size() ? html_[after] : QChar(u'>');
    if (next == u'>' || next == u'/' || next == u' ' || next == u'\f' || separator(next.unicode()))
      openTag(false);
  }

  void passSection(qsizetype i) {
    const QChar closer = place_ == Place::Comment ? u'-' : u']';
    if (html_[i] == u'>' && i - 2 >= sectionFrom_ && html_[i - 1] == closer && html_[i - 2] == closer)
      place_ = Place::Text;
  }

  const QString &html_;
  Place place_ = Place::Text;
  bool afterEquals_ = false;
  QChar quote_;
  // The tag's element name, lower case, while it is read; then the element whose content
  // follows.
  QString element_;
  bool naming_ = false;
  qsizetype sectionFrom_ = 0;
};

} // namespace

void append(QString &out, const QString &text, bool convertCRs) {
  // One pass decides whether the text needs any care at all; most texts do not.
  bool plain = true;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u <= u'#' && (u == u'#' || separator(u))) {
      plain = false;
      break;
    }
  }
  if (plain) {
    out += text;
    return;
  }
  static const char *const kMarkers[] = {"#lnk#", "#correct#", "#strikethru#", "#image#", "#cellitalic#"};
  constexpr QChar kBreak(0x200B); // a zero-width space keeps the text's look
  QString safe = replaced(text, convertCRs ? QChar(31) : QChar(u' '));
  for (const char *marker : kMarkers) {
    const QLatin1String m(marker);
    qsizetype at = 0;
    while ((at = safe.indexOf(m, at, Qt::CaseInsensitive)) >= 0) {
      safe.insert(at + 1, kBreak);
      at += m.size() + 1;
    }
    // The program's own marker may follow the text in the same cell (the name before
    // "#cellitalic#" or the link, a team before "#correct#"): a text ending in a marker
    // without its closing '#' would borrow that '#' and make a marker of its own.
    const QLatin1String open(marker, m.size() - 1);
    if (safe.endsWith(open, Qt::CaseInsensitive))
      safe.insert(safe.size() - open.size() + 1, kBreak);
  }
  out += safe;
}

QString of(const QString &text, bool convertCRs) {
  QString out;
  append(out, text, convertCRs);
  return out;
}

QString blanked(const QString &text) {
  return hasSeparator(text) ? replaced(text, QChar(u' ')) : text;
}

void appendMarkup(QString &out, const QString &html) {
  if (!hasSeparator(html)) {
    out += html;
    return;
  }
  MarkupPlaces places(html);
  for (qsizetype i = 0; i < html.size(); ++i) {
    const QChar c = html[i];
    if (!separator(c.unicode())) {
      out += c;
      places.pass(i);
      continue;
    }
    // A page reads a CR LF, and a CR alone, as one LF.
    if (c == u'\r' && i + 1 < html.size() && html[i + 1] == u'\n')
      ++i;
    places.appendSeparator(out, c != u'\t');
  }
}

} // namespace CellText
