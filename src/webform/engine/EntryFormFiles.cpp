/*
 * Produces the files of a web entry form in a chosen folder. Text from EntryFormPage or
 * MailScripts passes through writeText, which evens out the line ends and hands the bytes to
 * AtomicFile. Both shared writers adjust their own copy of the state, build a page from it, and
 * switch the First Four flag before building a second one. They stop at the first failure and
 * return an empty list, even when an earlier file of the set is already on disk.
 */
#include "webform/engine/EntryFormFiles.h"

#include "base/AtomicFile.h"
#include "document/PoolDocument.h"
#include "webform/engine/EntryFormPage.h"
#include "webform/engine/MailScripts.h"
#include "webform/engine/SharedFormLink.h"
#include "webform/engine/WebFormState.h"

#include <QDir>

namespace EntryFormFiles {

QByteArray crlfUtf8(const QString &text) {
  QString out = text;
  // CR LF has to shrink to LF before lone CRs are handled, or each pair would turn into two line
  // ends. "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return out.toUtf8();
}

bool writeText(const QString &path, const QString &text, QString *error) {
  return AtomicFile::Write(path, crlfUtf8(text), error);
}

// "cgi/mail.php" gives "mail.php". An address without a slash comes back whole, and one that ends
// in a slash gives an empty name.
QString suggestedScriptName(const QString &address) {
  return address.section(QLatin1Char('/'), -1);
}

namespace {
// The shared forms come from the vertical template and leave out the information fields; the
// tiebreaker field is the query's business.
void shareSettings(WebFormState &state) {
  state.horizontal = false;
  state.tiebreakerValue = 1;
  // Fields 0 and 1 keep the pool's own choices.
  for (int n = 2; n <= 6; ++n)
    state.include[n] = state.required[n] = false;
}

bool writePage(const PoolDocument &doc, const WebFormState &state, int kind, const QString &path,
               QStringList &written, QString *error) {
  // An empty page counts as a failure and stops before the write, so it cannot replace a file
  // already there. In that case error is left as it was, since only writeText is given it.
  const QString page = EntryFormPage(doc, state).WebEntryFormContents(kind);
  if (page.isEmpty() || !writeText(path, page, error))
    return false;
  written << path;
  return true;
}
} // namespace

QStringList writePhpShared(const PoolDocument &doc, WebFormState state, const QString &folder,
                           bool firstFourToo, QString *error) {
  // Moderate with no database makes Get_Script_URL choose the service's mail-only script and
  // leaves the database address and pool IDs empty.
  state.method = WebFormState::Moderate;
  state.database = WebFormState::NoDatabase;
  state.title = MailScripts::FORM_TITLE_PHPSCRIPT();
  shareSettings(state);
  QString name = SharedFormLink::sharedFormName(*doc.fc());
  if (name.isEmpty())
    name = QStringLiteral("WebEntryForm.php");
  QStringList written;
  const QDir dir(folder);
  state.firstFourFlag = false;
  if (!writePage(doc, state, EntryFormPage::PhpShared, dir.filePath(name), written, error))
    return {};
  if (firstFourToo) {
    // "WebEntryForm.php" becomes "WebEntryForm_ff.php", so the second form lands beside the first.
    QString ffName = name;
    const qsizetype at = ffName.indexOf(QStringLiteral(".php"));
    if (at >= 0)
      ffName.replace(at, 4, QStringLiteral("_ff.php"));
    state.firstFourFlag = true;
    if (!writePage(doc, state, EntryFormPage::PhpShared, dir.filePath(ffName), written, error))
      return {};
  }
  return written;
}

QStringList writeAspShared(const PoolDocument &doc, WebFormState state, const QString &folder,
                           QString *error) {
  const QString serviceMailHost = QStringLiteral("mail.kestrova.com");
  const QDir dir(folder);
  QStringList written;
  const auto script =
      MailScripts::ASPscript(serviceMailHost, state.email, MailScripts::siteOf(state.redirect));
  const QString scriptPath = dir.filePath(QStringLiteral("SendMail_WebEntry.asp"));
  if (!script || !writeText(scriptPath, *script, error))
    return {};
  written << scriptPath;
  state.title = MailScripts::aspTitleBlock();
  // The relative name matches the script written above. Renaming one means renaming the other, and
  // both must stay in the same folder.
  state.aspScriptUrl = QStringLiteral("SendMail_WebEntry.asp");
  shareSettings(state);
  state.firstFourFlag = false;
  if (!writePage(doc, state, EntryFormPage::AspShared, dir.filePath(QStringLiteral("WebEntryForm.asp")),
                 written, error))
    return {};
  // writePage builds a new EntryFormPage on each call, so flipping the flag here affects only the
  // second form.
  state.firstFourFlag = true;
  if (!writePage(doc, state, EntryFormPage::AspShared, dir.filePath(QStringLiteral("WebEntryForm_ff.asp")),
                 written, error))
    return {};
  return written;
}

} // namespace EntryFormFiles
