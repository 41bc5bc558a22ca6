/*
 * Makes bracket pages and writes them to disk, either as one script page or as one static page per
 * entry. Both static paths build the page maker once, then for each entry derive a name, make the
 * text and write it only if no reason for failure came back. A page that fails is skipped, while a
 * failed write ends the loop. The Result gathers the written paths and keeps the first error; only
 * saveSelectedEntries() shows it itself, through report().
 */
#include "reports/web/BracketPagesWriter.h"

#include "base/AtomicFile.h"
#include "base/Feedback.h"
#include "base/FileNames.h"
#include "base/TimeBudget.h"
#include "document/PoolDocument.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/web/BracketLinks.h"
#include "reports/web/BracketPageScript.h"
#include "reports/web/BracketPageStatic.h"

#include <QDir>
#include <QHash>

namespace {

const QString kRemaining = QStringLiteral("Brackets remaing to be built: ");

// Sets the error only on failure, so a text already there survives a successful write.
bool writeFile(const QString &path, const QString &text, QString &error) {
  QString why;
  if (AtomicFile::Write(path, text.toUtf8(), &why))
    return true;
  error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
  return false;
}

// Closes the progress bar however the loop ends.
class ProgressScope {
public:
  explicit ProgressScope(Feedback &feedback) : feedback_(feedback) {}
  ~ProgressScope() { feedback_.progressEnd(); }
  ProgressScope(const ProgressScope &) = delete;
  ProgressScope &operator=(const ProgressScope &) = delete;

private:
  Feedback &feedback_;
};

} // namespace

BracketPagesWriter::BracketPagesWriter(PoolDocument &document, const ReportManager &rc)
    : doc_(document), rc_(rc) {}

// Index 0 is the results entry, not a participant, so counting starts at 1; a pool with no more
// than that gives an empty list.
QList<int> BracketPagesWriter::participants() const {
  QList<int> out;
  for (int i = 1; i < doc_.pool().poolEntries.size(); ++i)
    out << i;
  return out;
}

// Small runs get a step of 1 because 19 / 20 is 0 in integer division, and a step of 0 would match
// the loop's counter once and never again.
BracketPagesWriter::ProgressPlan BracketPagesWriter::progressPlan(int entries) {
  if (entries < 20)
    return {entries, 1};
  return {20, entries / 20};
}

BracketPagesWriter::Result BracketPagesWriter::writeBracketPages(const QString &folder,
                                                                 const QString &extension,
                                                                 const QList<int> &entries) {
  // The script page serves any entry, so the list of entries is not used on this path, even when
  // it is empty.
  if (PoolSettings::kUseJavascriptBrackets.get(*doc_.fc()))
    return writeScriptPage(folder, extension);
  return writeStaticPages(folder, extension, entries);
}

BracketPagesWriter::Result BracketPagesWriter::writeScriptPage(const QString &folder,
                                                               const QString &extension) {
  Result result;
  const QString name = BracketLinks::scriptPageName(extension);
  if (!FileNames::IsPlainFileName(name)) {
    result.error = QStringLiteral("\"%1\" is not a file name.").arg(name);
    return result;
  }
  // The error text, not an empty page, is the sign of failure. Returning here leaves fileFailed
  // false, which makes report() blame the pool's data rather than the file.
  const QString text = BracketPageScript(doc_, rc_).page(&result.error);
  if (!result.error.isEmpty())
    return result;
  const QString path = QDir(folder).filePath(name);
  if (writeFile(path, text, result.error))
    result.written << path;
  else
    result.fileFailed = true;
  return result;
}

BracketPagesWriter::Result BracketPagesWriter::writeStaticPages(const QString &folder,
                                                                const QString &extension,
                                                                const QList<int> &entries) {
  Result result;
  const int n = int(entries.size());
  if (n <= 0)
    return result;
  // The loop yields to the event loop: nothing else may change the pool meanwhile.
  const BusyGuard busy = doc_.holdBusy();
  // Made after the busy guard is held, because it reads the shared settings and team texts once
  // for the whole run.
  const BracketPageStatic pages(doc_, rc_);
  // Its progress window stands over this pool's window, whoever started the work.
  const ProgressOwner owner(&doc_);
  Feedback &feedback = Feedback::instance();
  const ProgressPlan plan = progressPlan(n);
  feedback.progressBegin(QString(), plan.maximum);
  feedback.progressOfferCancel();
  // Declared after the guard and the owner, so it is destroyed first: the bar closes while the
  // pool is still held, also when an exception leaves the loop.
  ProgressScope progressScope(feedback);
  const QDir dir(folder);
  // Maps each file name already used in this run to its entry's name, so a second entry with the
  // same ID is reported instead of overwriting the first one's page.
  QHash<QString, QString> pageOwners;
  TimeBudget budget;
  int counter = 0, value = -1;
  for (int j = 1; j <= n; ++j) {
    // Checked before each page, so a cancel never interrupts a file; pages already written stay on
    // disk and in the result.
    if (feedback.progressCancelled()) {
      result.cancelled = true;
      break;
    }
    if (counter == plan.step) {
      feedback.progressSetValue(++value);
      feedback.progressSetLabel(kRemaining + QString::number(n - j));
      // Restarts at 1, not 0, because the current entry already counts towards the next step.
      counter = 1;
    } else {
      ++counter;
    }
    const EntryRef entry = doc_.pool().poolEntries.value(entries[j - 1]);
    if (!entry)
      continue;
    const QString name = BracketLinks::staticPageName(entry->ID, extension);
    QString why;
    if (!FileNames::IsPlainFileName(name))
      why = QStringLiteral("\"%1\" is not a file name.").arg(name);
    else if (const auto owner = pageOwners.constFind(name); owner != pageOwners.constEnd())
      why = QStringLiteral("%1 and %2 share the ID %3; %4 shows %1.")
                .arg(*owner, entry->name)
                .arg(entry->ID)
                .arg(name);
    // A page that cannot be made leaves the file of its name as it was; the next one goes on.
    const QString text = why.isEmpty() ? pages.page(*entry, &why) : QString();
    if (!why.isEmpty()) {
      if (result.error.isEmpty())
        result.error = why;
      continue;
    }
    // The name is claimed only once the page has been made. If the first of two entries with ID 7
    // fails, the second may still write that file.
    pageOwners.insert(name, entry->name);
    const QString path = dir.filePath(name);
    QString writeError;
    if (!writeFile(path, text, writeError)) {
      // A folder that refuses one page refuses the rest: stop at the first.
      if (result.error.isEmpty()) {
        // Set together with the error it describes: after an earlier page failure both stay as
        // they were, so the flag always matches the text that is kept.
        result.error = writeError;
        result.fileFailed = true;
      }
      break;
    }
    result.written << path;
    budget.tick();
  }
  return result;
}

BracketPagesWriter::Result BracketPagesWriter::saveSelectedEntries(
    const QList<int> &entries, const QString &extension,
    const std::function<QString(const QString &suggestedName)> &chooseFile) {
  Result result;
  const BracketPageStatic pages(doc_, rc_);
  for (const int index : entries) {
    const EntryRef entry = doc_.pool().poolEntries.value(index);
    if (!entry)
      continue;
    // The place is asked for before the page is made, so an entry whose page then fails has
    // already been asked about.
    const QString path = chooseFile(BracketLinks::staticPageName(entry->ID, extension));
    if (path.isEmpty()) {
      result.cancelled = true;
      break;
    }
    QString why;
    const QString text = pages.page(*entry, &why);
    if (!why.isEmpty()) {
      if (result.error.isEmpty())
        result.error = why;
      continue;
    }
    if (!writeFile(path, text, why)) {
      if (result.error.isEmpty()) {
        result.error = why;
        result.fileFailed = true;
      }
      break;
    }
    result.written << path;
  }
  // Reached after a cancel too: an earlier failure is still shown, while a cancel alone shows
  // nothing because the error is empty.
  report(result);
  return result;
}

void BracketPagesWriter::report(const Result &result) {
  if (!result.error.isEmpty())
    KestrovaGlobals::MsgBoxZr(result.fileFailed ? BracketPageStatic::failureMessage()
                                                : BracketPageStatic::pageFailureMessage(),
                              result.error);
}
