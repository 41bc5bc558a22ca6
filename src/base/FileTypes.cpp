/*
 * Builds the file kinds the dialogs offer from two fixed tables and resolves filter texts such as
 * "Excel;XML" against them. Two arrays of slots own the types, while one registry shared by both
 * modules lists raw pointers to them. A type enters the registry through toText(), which the
 * joining operators call too, and leaves it when a field is set or its slot is refilled or
 * emptied. Run a module's _Initialize() before resolving its names: until then its accessors hand
 * out empty types.
 */
#include "base/FileTypes.h"

#include <QList>
#include <QStringList>

#include <array>

namespace {

// The types the file dialogs know, in registration order. Linux has no system-wide type
// registry for our purposes, so "registering" means the dialogs can resolve the name.
QList<FileType *> &registry() {
  static QList<FileType *> types;
  return types;
}

// On a type that is not listed this does nothing. It leaves registered_ alone, so a caller whose
// type lives on must clear the flag, or toText() would not list the type again.
void withdraw(FileType *type) {
  registry().removeAll(type);
}

struct Row {
  const char *name;
  const char *extensions;
  const char *macType;
  const char *macCreator;
};

// Creates and registers every type of one module, in table order.
template <size_t N>
void initialize(std::array<std::unique_ptr<FileType>, N> &held, const std::array<Row, N> &rows) {
  for (size_t i = 0; i < N; ++i) {
    // The registry does not own its types, so the old one must leave it before the assignment
    // below deletes it. References handed out earlier for this slot end here too.
    if (held[i])
      withdraw(held[i].get());
    held[i] = std::make_unique<FileType>();
    // The setters withdraw the type, so toText() has to come after the last of them, or the type
    // would stay unlisted.
    held[i]->setName(QString::fromLatin1(rows[i].name));
    held[i]->setExtensions(QString::fromLatin1(rows[i].extensions));
    held[i]->setMacType(QString::fromLatin1(rows[i].macType));
    held[i]->setMacCreator(QString::fromLatin1(rows[i].macCreator));
    (void)held[i]->toText();
  }
}

template <size_t N> void finalize(std::array<std::unique_ptr<FileType>, N> &held) {
  for (auto &slot : held) {
    if (slot)
      withdraw(slot.get());
    // From here on a reference obtained from this slot's accessor dangles; a new call to the
    // accessor makes an empty type.
    slot.reset();
  }
}

template <size_t N> FileType &slotAt(std::array<std::unique_ptr<FileType>, N> &held, size_t i) {
  // A caller before start-up still gets a valid (empty) type rather than a null reference.
  if (!held[i])
    held[i] = std::make_unique<FileType>();
  return *held[i];
}

// The accessors in FileTypes pick rows by position: a row inserted in the middle would shift every
// later one to the wrong accessor.
const std::array<Row, 15> kDocumentRows = {{
    {"Pool_Teams", ".tms", "????", "????"},
    {"All Files", "*.*", "????", "????"},
    {"image/gif", ".gif", "GIFf", "????"},
    {"image/jpeg", ".jpeg;.jpg;.jpe", "JPEG", "????"},
    {"image/pict", ".pict;.pic;.pct", "PICT", "????"},
    {"image/bmp", ".bmp", "BMPf", "????"},
    {"2004 Document", ".kv4", "2004", "KSTV"},
    {"2005 Document", ".kv5", "2005", "KSTV"},
    {"2006 Document", ".kv6", "2006", "KSTV"},
    {"2007 Document", ".kv7", "2007", "KSTV"},
    {"2008 Document", ".kv8", "2008", "KSTV"},
    {"2009 Document", ".kv9", "2009", "KSTV"},
    {"PHP File", ".php", "????", "????"},
    {"ASP File", ".asp", "????", "????"},
    {"2011 Document", ".kvl", "2011", "KSTV"},
}};

const std::array<Row, 5> kReportRows = {{
    {"Web Page", "htm;html", "HTML", "sfri"},
    {"Text (Tab delimited)", "txt;ascii;text", "TEXT", "text"},
    {"Text (Space delimited)", "prn", "TEXT", "text"},
    {"Excel", "xls", "XLS8", "XCEL"},
    {"XML", "xml", "XML", "XML"},
}};

std::array<std::unique_ptr<FileType>, 15> documentTypes;
std::array<std::unique_ptr<FileType>, 5> reportTypes;

// One replacement pass over the joined text, as filters have always been joined: ";;" becomes
// ";" wherever it stands, and a longer run shrinks by one pass only.
QString joined(const QString &a, const QString &b) {
  // "a;" and "b" give "a;;b", then "a;b"; "a;;" and ";b" meet in four semicolons, of which two
  // remain.
  QString text = a + QLatin1Char(';') + b;
  return text.replace(QLatin1String(";;"), QLatin1String(";"));
}

} // namespace

void FileType::setName(const QString &v) {
  // The next toText() lists the type again, at the end of the registry and not at its old place.
  withdraw(this);
  registered_ = false;
  name_ = v;
}
void FileType::setExtensions(const QString &v) {
  withdraw(this);
  registered_ = false;
  extensions_ = v;
}
void FileType::setMacType(const QString &v) {
  withdraw(this);
  registered_ = false;
  macType_ = v;
}
void FileType::setMacCreator(const QString &v) {
  withdraw(this);
  registered_ = false;
  macCreator_ = v;
}

QString FileType::toText() {
  // The flag keeps repeated conversions from listing one type twice.
  if (!registered_) {
    registry().append(this);
    registered_ = true;
  }
  return name_;
}

QStringList FileType::globs() const {
  QStringList out;
  for (QString ext : extensions_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    ext = ext.trimmed();
    if (ext == QLatin1String("*.*") || ext == QLatin1String("*")) {
      out << QStringLiteral("*");
      continue;
    }
    // The tables write extensions with and without the dot: ".jpg" becomes "*.jpg" and "xls"
    // becomes "*.xls".
    if (ext.startsWith(QLatin1Char('.')))
      ext.remove(0, 1);
    out << QStringLiteral("*.") + ext;
  }
  return out;
}

QString operator+(FileType &a, FileType &b) {
  // C++ leaves open which argument is evaluated first, so either type may register first; the text
  // still reads a, then b.
  return joined(a.toText(), b.toText());
}
QString operator+(FileType &a, const QString &b) {
  return joined(a.toText(), b);
}
QString operator+(const QString &a, FileType &b) {
  return joined(a, b.toText());
}

namespace FileTypes {
void _Initialize() {
  initialize(documentTypes, kDocumentRows);
}
void _Finalize() {
  finalize(documentTypes);
}
FileType &PoolTeams() {
  return slotAt(documentTypes, 0);
}
FileType &AllFiles() {
  return slotAt(documentTypes, 1);
}
FileType &ImageGif() {
  return slotAt(documentTypes, 2);
}
FileType &ImageJpeg() {
  return slotAt(documentTypes, 3);
}
FileType &ImagePict() {
  return slotAt(documentTypes, 4);
}
FileType &ImageBmp() {
  return slotAt(documentTypes, 5);
}
FileType &KestrovaDocumentKv4() {
  return slotAt(documentTypes, 6);
}
FileType &KestrovaDocumentKv5() {
  return slotAt(documentTypes, 7);
}
FileType &KestrovaDocumentKv6() {
  return slotAt(documentTypes, 8);
}
FileType &KestrovaDocumentKv7() {
  return slotAt(documentTypes, 9);
}
FileType &KestrovaDocumentKv8() {
  return slotAt(documentTypes, 10);
}
FileType &KestrovaDocumentKv9() {
  return slotAt(documentTypes, 11);
}
FileType &PHPFile() {
  return slotAt(documentTypes, 12);
}
FileType &ASPFile() {
  return slotAt(documentTypes, 13);
}
FileType &KestrovaDocumentKvl() {
  return slotAt(documentTypes, 14);
}
} // namespace FileTypes

namespace FileTypesReports {
void _Initialize() {
  initialize(reportTypes, kReportRows);
}
void _Finalize() {
  finalize(reportTypes);
}
FileType &WebPage() {
  return slotAt(reportTypes, 0);
}
FileType &Text() {
  return slotAt(reportTypes, 1);
}
FileType &FormattedText() {
  return slotAt(reportTypes, 2);
}
FileType &Excel() {
  return slotAt(reportTypes, 3);
}
FileType &XML() {
  return slotAt(reportTypes, 4);
}
} // namespace FileTypesReports

namespace FileTypeFilters {

// The match is exact, case included; of several types with one name, the one registered first
// wins. The pointer is valid only as long as the type's owner keeps it.
FileType *byName(const QString &name) {
  for (FileType *type : registry())
    if (type->name() == name)
      return type;
  return nullptr;
}

QStringList dialogFilters(const QString &filter) {
  QStringList out;
  for (const QString &name : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // Names are looked up untrimmed: "Excel; XML" searches for " XML" and so skips it.
    const FileType *type = byName(name);
    if (type)
      out << QStringLiteral("%1 (%2)").arg(type->name(), type->globs().join(QLatin1Char(' ')));
  }
  return out;
}

QString dialogFilterText(const QString &filter) {
  QStringList filters = dialogFilters(filter);
  // Only resolved names count: one known name beside an unknown one gets no leading filter. "2011
  // Document;2009 Document" gets one over "*.kvl *.kv9", followed by its two own filters.
  if (filters.size() > 1) {
    // The dialog opens on its first filter: one that shows every accepted file at once.
    QStringList globs;
    for (const QString &name : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (const FileType *type = byName(name))
        globs << type->globs();
    // Types may share a pattern; its first occurrence stays, so the filter's order is kept.
    globs.removeDuplicates();
    filters.prepend(QStringLiteral("All Kestrova Files (%1)").arg(globs.join(QLatin1Char(' '))));
  }
  return filters.join(QLatin1String(";;"));
}

} // namespace FileTypeFilters
