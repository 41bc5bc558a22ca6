#pragma once

#include "model/EntryClass.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <optional>

class PoolDocument;

// The tab-delimited exchange file of a pool's brackets: one header line, then one line of 83
// fields per entry. Texts that hold a TAB or a line end are written with the store's escapes
// ("^TAB", "^CR", "^LF") so every line keeps its 83 fields and reads back unchanged.
namespace BracketTextFile {

inline constexpr int kFieldCount = 83;

// The title of entry field n (0 name, 1 e-mail, 2..6 information fields) in this pool.
QString entryFieldName(const PoolDocument &doc, int n);
// The header line of the open pool, without line end.
QString CreateImportExportHeader(const PoolDocument &doc);
// The line of one entry, without line end.
QString Export_Entry(const PoolDocument &doc, const EntryClass &entry);
// The whole file: header and every entry but the results, each line ended.
QString exportText(const PoolDocument &doc);

QString escapeField(const QString &text);
QString unescapeField(const QString &text);
// Splits a file's text into lines at CR, LF or CR LF.
QStringList splitLines(const QString &text);
// True when the value names a team of the pool (0 no pick; a negative value a don't-count pick).
bool validPick(const PoolDocument &doc, int value);

// The header line at the start of the device, read no further than a line of `longest`
// characters can reach (a character takes at most three bytes of UTF-8), so a file of another
// kind costs no more than that to refuse: nothing when no line end comes that soon. `rest`
// receives the bytes read past the header's line end.
std::optional<QString> readHeaderLine(QIODevice &device, qsizetype longest, QByteArray &rest);

struct ImportResult {
  bool headerValid = false;
  bool appended = false;
  int imported = 0;
  int skipped = 0; // non-empty lines that could not be read
  int removed = 0; // the pool's brackets that an overwrite took out
  int held = 0;    // the brackets the pool holds after the import
};
// Reads the header line first, and the rest of the file only when it is this pool's header,
// whether or not a line end follows it. Every line is read before the pool changes; only a file
// with a valid header changes it, and only when a line was read or, when overwriting, the file
// holds no bracket line at all. Appending keeps the file's IDs unless one is taken already;
// overwriting gives new IDs in file order.
ImportResult ImportBracketsFromTextFile(PoolDocument &doc, QIODevice &file, const QString &delimiter,
                                        bool append);
ImportResult ImportBracketsFromTextFile(PoolDocument &doc, const QString &text, const QString &delimiter,
                                        bool append);
// The notice that reports an import; after an overwrite it says what became of the pool's
// brackets, which the import alone does not show before the pool is saved.
void tellImportResult(const ImportResult &result);

} // namespace BracketTextFile
