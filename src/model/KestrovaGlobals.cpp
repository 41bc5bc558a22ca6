/*
 * Holds the program-wide preference store and the pool operations that belong to no single class:
 * web addresses, copying and numbering of entries, checks on team lists, and message boxes.
 * setSystemPrefs is the entry point, since SystemPrefs and the plain WebSite read the pointer it
 * sets. In entry arrays, element 0 is the results entry and participants start at 1, which the
 * copying, counting and numbering code relies on. Messages are put into a Question and handed to
 * Feedback.
 */
#include "model/KestrovaGlobals.h"

#include "base/Feedback.h"
#include "model/BracketModel.h"
#include "model/FileClass.h"
#include "model/PoolContext.h"
#include "model/PoolSettings.h"
#include "model/ProgramSettings.h"
#include "store/ZrCrypt.h"

#include <QRegularExpression>

namespace KestrovaGlobals {

namespace {
// Not owned: nothing here deletes it, and it is null until setSystemPrefs runs.
FileClass *gSystemPrefs = nullptr;
} // namespace

FileClass *SystemPrefs() {
  return gSystemPrefs;
}
// The reader keeps the raw pointer, so the store must outlive its registration. Call this with
// null, or with another store, before the old one is destroyed.
void setSystemPrefs(FileClass *prefs) {
  gSystemPrefs = prefs;
  // The pool file's key may be set in the preferences; the store sits below and is told.
  if (prefs)
    ZrCrypt::SetKeySettingReader([prefs] { return ProgramSettings::kPoolFileCipherKeyText.get(*prefs); });
  else
    ZrCrypt::SetKeySettingReader(nullptr);
}

QString WebSite() {
  return WebSite(gSystemPrefs);
}

// The result ends in a slash, so a caller can append a relative path directly. Without preferences
// the built-in address is used.
QString WebSite(const FileClass *prefs) {
  const QString fallback = QStringLiteral("https://www.kestrova.com/");
  QString site = prefs ? ProgramSettings::kWebSiteAddress.get(*prefs, fallback) : fallback;
  if (!site.endsWith(QLatin1Char('/')))
    site.append(QLatin1Char('/'));
  return site;
}

// Three sources are tried in turn: the service's own address, the results service's address
// without its php/database folder, and the web site. A results address ending in
// "/app/php/database/" first loses the last slash, then the folder, and leaves "/app/".
QString WebService(const FileClass *prefs) {
  QString address = prefs ? ProgramSettings::kWebServiceAddress.get(*prefs).trimmed() : QString();
  if (address.isEmpty() && prefs) {
    static const QString kDatabaseFolder = QStringLiteral("php/database");
    address = ProgramSettings::kResultsServiceAddress.get(*prefs).trimmed();
    // Trailing slashes go first, or the test for the folder at the end would not match.
    while (address.endsWith(QLatin1Char('/')))
      address.chop(1);
    if (address.endsWith(kDatabaseFolder))
      address.chop(kDatabaseFolder.size());
  }
  if (address.isEmpty())
    return WebSite(prefs);
  if (!address.endsWith(QLatin1Char('/')))
    address.append(QLatin1Char('/'));
  return address;
}

// ---- copying and IDs ----

namespace {
// Sizes the target like the source and copies elements 1..n; element 0 carries nothing.
template <typename List> void copyFromOne(const List &source, List &target) {
  // Element 0 of the target is not written, so a target that already had one keeps its value
  // there.
  target.resize(source.size());
  for (qsizetype i = 1; i < source.size(); ++i)
    target[i] = source[i];
}
} // namespace

// Fields are copied one by one, so a new field of EntryClass has to be added here or copies will
// miss it. The ID is copied too: source and copy share it afterwards.
void CopyEntry(const EntryClass &source, EntryClass &target) {
  target.email = source.email;
  target.name = source.name;
  target.ID = source.ID;
  target.quikPik = source.quikPik;
  target.scores = source.scores;
  target.score = source.score;
  target.upsetsScore = source.upsetsScore;
  target.bestScore = source.bestScore;
  target.bestPossScore = source.bestPossScore;
  target.picksArray = source.picksArray;
  target.correctPicks = source.correctPicks;
  copyFromOne(source.finish, target.finish);
  target.info = source.info;
  target.tie = source.tie;
  target.paid = source.paid;
  target.bogus = source.bogus;
  copyFromOne(source.base, target.base);
  target.rank = source.rank;
  target.correctPicksPct = source.correctPicksPct;
}

// Matching entries are appended as new objects; the target is not cleared first. The results entry
// comes last here, not at 0: from three participants of which two match, an empty target gets
// those two and then the results copy at index 2. It is marked bogus to tell it from the
// participants, and it is left out when the target is empty.
void CopyBracketTypes(const EntryArray &source, EntryArray &target, bool quikPik, bool addResults,
                      int games) {
  for (qsizetype i = 1; i < source.size(); ++i) {
    if (source[i]->quikPik != quikPik)
      continue;
    auto copy = std::make_shared<EntryClass>(games);
    CopyEntry(*source[i], *copy);
    target.append(copy);
  }
  if (addResults && !target.isEmpty() && !source.isEmpty()) {
    auto results = std::make_shared<EntryClass>(games);
    CopyEntry(*source[0], *results);
    results->bogus = true;
    target.append(results);
  }
}

int BracketCountType(bool quikPik, const EntryArray &entries) {
  int count = 0;
  for (qsizetype i = 1; i < entries.size(); ++i)
    if (entries[i]->quikPik == quikPik)
      ++count;
  return count;
}

// The setting stores the last ID given, not the next free one: a stored 7 returns 8 and stores 8.
int getNextID(FileClass &store) {
  const int next = PoolSettings::kNextID.get(store) + 1;
  PoolSettings::kNextID.set(store, next);
  return next;
}

// Starting the counter at -1 makes the first ID 0. With three participants they get 0, 1 and 2,
// and a results entry whose ID was not negative gets 3; a negative one is kept, as the counter
// never reaches it.
void ReAssignIDs(PoolContext &pool) {
  if (!pool.fc)
    return;
  PoolSettings::kNextID.set(*pool.fc, -1);
  const qsizetype n = pool.poolEntries.size() - 1;
  for (qsizetype i = 1; i <= n; ++i)
    pool.poolEntries[i]->ID = getNextID(*pool.fc);
  // The results entry must not share an ID with a participant, now or with one added later:
  // any ID it holds that the counter could reach moves above the participants' (to 0 when
  // there are none yet, so the first participant added gets 1).
  if (!pool.poolEntries.isEmpty() && pool.poolEntries[0]->ID >= 0)
    pool.poolEntries[0]->ID = getNextID(*pool.fc);
  // The map still holds the old IDs at this point, so it is rebuilt before the entries are marked
  // as changed.
  pool.rebuildIdToIndexMap();
  pool.markEntriesChanged();
  pool.SetSaved(false);
}

// ---- First Four and team lists ----

bool UsingFirstFour(const FileClass &store) {
  return BracketModel::usesFirstFour(PoolSettings::kFirstFourNextTeamIndexes.get(store));
}

bool UsingFirstFour(const PoolContext &pool) {
  return BracketModel::usesFirstFour(PoolSettings::kFirstFourNextTeamIndexes.get(pool.fc));
}

// The heading may stand anywhere in the text. Line ends at the end are cut off before counting,
// and one extra piece is then allowed if there were any: 74 lines with a final line end count as
// 75 and pass, while 74 without one fail.
bool Check_Pool_Teams_Content(const QString &text) {
  if (!text.contains(QStringLiteral("Team\tRecord\tSeed\tID\tABBR"), Qt::CaseInsensitive))
    return false;
  // Any line-end convention is accepted, and line ends after the last line do not count.
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
  QString body = text;
  bool endedWithLineEnd = false;
  while (body.endsWith(u'\n') || body.endsWith(u'\r')) {
    body.chop(1);
    endedWithLineEnd = true;
  }
  const qsizetype pieces = body.split(kLineEnd).size();
  auto expected = [](qsizetype n) { return n == 75 || n == 78; };
  return expected(pieces) || (endedWithLineEnd && expected(pieces + 1));
}

// Everything becomes CR first, so that CR LF turns into a pair of CRs, which then shrinks to one
// and ends as a single LF. Two LFs in a row shrink the same way, which removes a single blank line
// from LF text.
QString FormatPoolTeams(const QString &text) {
  QString out = text;
  out.replace(u'\n', u'\r');
  out.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
  out.replace(u'\r', u'\n');
  return out;
}

// ---- message box ----

int MsgBoxZr(const QString &message, int style, const QString &explanation) {
  Question question;
  question.message = message;
  question.explanation = explanation;
  // A style is an icon code in steps of 16 plus a button code from 0 to 15: 36 is 32 + 4, a
  // question icon with Yes and No. Negative styles are treated as 0, because % would give a
  // negative remainder.
  const int iconCode = style < 0 ? 0 : style - style % 16;
  const int buttonCode = style < 0 ? 0 : style % 16;
  static const QString kSaveAdvice = QStringLiteral("If you don't save, your changes will be lost. ");
  switch (buttonCode) {
  case 1:
    question.cancelCaption = QStringLiteral("Cancel");
    break;
  case 2:
    question.actionCaption = QStringLiteral("Yes");
    question.cancelCaption = QStringLiteral("No");
    question.alternateCaption = QStringLiteral("Cancel");
    break;
  case 3:
  case 5:
    question.actionCaption = QStringLiteral("Save");
    question.cancelCaption = QStringLiteral("Don't Save");
    if (buttonCode == 3)
      question.alternateCaption = QStringLiteral("Cancel");
    // The advice is only a default; an explanation from the caller stays.
    if (question.explanation.isEmpty())
      question.explanation = kSaveAdvice;
    break;
  case 4:
    question.actionCaption = QStringLiteral("Yes");
    question.cancelCaption = QStringLiteral("No");
    break;
  case 6:
    question.actionCaption = QStringLiteral("Fix");
    question.cancelCaption = QStringLiteral("Ignore");
    break;
  default: // 0, and the unused codes 7 to 15
    break;
  }
  switch (iconCode) {
  case 16:
    question.icon = FeedbackIcon::Stop;
    break;
  case 32:
    question.icon = FeedbackIcon::Question;
    break;
  case 48:
    question.icon = FeedbackIcon::Caution;
    break;
  case 64:
    question.icon = FeedbackIcon::None;
    break;
  default:
    question.icon = FeedbackIcon::Note;
    break;
  }
  const int answer = Feedback::instance().ask(question);
  // 1 is the action button, 2 the alternate and 0 everything else. For button code 2, Yes
  // therefore gives 1, No gives 0 and Cancel gives 2, so 0 does not mean that the user cancelled.
  if (answer == Feedback::kAction)
    return 1;
  if (answer == Feedback::kAlternate && !question.alternateCaption.isEmpty())
    return 2;
  return 0;
}

void MsgBoxZr(const QString &message, const QString &explanation) {
  Question question;
  question.message = message;
  question.explanation = explanation;
  Feedback::instance().ask(question);
}

// The callback ignores the answer and the function returns nothing, so this suits plain notices
// only, not questions.
void MsgBoxSheet(const QString &message, QObject *pool) {
  Question question;
  question.message = message;
  Feedback::instance().askThen(question, pool, {}, [](int) {});
}

} // namespace KestrovaGlobals
