#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class PopupMenuContents;

// Small text, number and file helpers shared by the whole program. All of them are free
// functions without state (the mail decoder below excepted); "replace" always scans left to right over
// non-overlapping occurrences and matches letters without regard to case.
namespace Globals {

QString boolStr(bool value);    // "True" / "False"
QString boolString(bool value); // "true" / "false"
bool boolvalue(const QString &text);
bool stringBool(const QString &text);

QString ConvertCRs(const QString &text);    // CR -> character 31
QString ConvertCRtoBR(const QString &text); // character 31 -> "<BR />"
QString ConvertURLencodings(const QString &text);
QString EncloseInString(const QString &text, const QString &quote);

// Whole-text check: nothing may come before or after the address, no line breaks.
bool IsValidEmail(const QString &text);

// Decodes quoted-printable mail text (soft line breaks joined, =XX bytes read as UTF-8) and
// drops the NUL, ETX, LF and TAB characters that mailed web entries must not carry.
QString StripEmailEncodings(const QString &text);

// StripEmailEncodings over a text given in pieces, such as a mailbox read a block at a time:
// the pieces' results joined are what the whole text gives.
class EmailTextDecoder {
public:
  QString add(QStringView piece);
  QString finish();

private:
  QString decode(const QString &text);
  QString flushed();
  QString carry_;      // an escape the last piece cut short
  QByteArray pending_; // decoded bytes not yet turned into text
};

QString Strip_All(const QString &text);
QString Strip_Returns(const QString &text);
QString Strip_Whitespace(const QString &text);

// The file's name without its last extension.
QString nameWithoutExtension(const QString &fileName);

QList<double> SplitToDouble(const QString &text, const QString &delimiter);
QList<int> SplitToIntArray(const QString &text, const QString &delimiter);

QString Str(double value);
QString Str(int value);

// The rows of a popup menu, first to last.
QStringList ListArray(const PopupMenuContents &menu);

// Error codes of the file layer.
enum FileErrorCode {
  kNoError = 0,
  kSharingViolation = 32,
  kDestDoesNotExist = 100,
  kFileNotFound = 101,
  kAccessDenied = 102,
  kNotEnoughMemory = 103,
  kFileInUse = 104,
  kInvalidName = 105,
};

// True when a write may go on; a known failure is shown to the user first (through Feedback).
bool LastErrorCodeIsValid(int errorCode, const QString &absolutePath);

// Empties a folder the program made, leaving the folder itself. Symbolic links are removed
// as links: nothing outside the folder is ever followed or deleted. Failures are ignored.
void DeleteFilesFromFolder(const QString &folderPath);

} // namespace Globals
