/*
 * Finds thread starts by matching patterns on source text and holds them against a list of allowed
 * files. codeOf blanks comments and literals without moving a character, startsIn runs the
 * patterns of forms() over the result and turns positions into line numbers, and Violations does
 * this for the C++ files of src/ and tests/. The small functions at the top each find where a
 * comment or literal ends, or tell which kind a quote opens. They work on the untouched text, and
 * everything after codeOf relies on its positions still being those of the file.
 */
#include "ThreadStartScan.h"

#include "IncludeLayers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <utility>
#include <vector>

namespace ThreadStartScan {
namespace {

bool isIdentifierChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// A quote that opens a raw string ("R", "u8R", "uR", "UR" or "LR" right before it): its end is
// the delimiter it chose, not the next quote.
bool opensRawString(const QString &text, qsizetype quote) {
  // Takes the whole word before the quote, so a name that merely ends in R, as in FOOR"x", opens
  // an ordinary string.
  qsizetype start = quote;
  while (start > 0 && isIdentifierChar(text[start - 1]))
    --start;
  static const QStringList prefixes = {QStringLiteral("R"), QStringLiteral("u8R"), QStringLiteral("uR"),
                                       QStringLiteral("UR"), QStringLiteral("LR")};
  return prefixes.contains(text.mid(start, quote - start));
}

// A quote inside a number (1'000'000) separates digits; one after a letter (u'x') opens a literal.
bool separatesDigits(const QString &text, qsizetype quote) {
  // For the second quote of 1'000'000 the walk goes back over 1'000 to the leading 1, a digit, so
  // the quote separates. For u'x' it stops at u, and for a quote after a space it does not move at
  // all; both open a literal.
  qsizetype start = quote;
  while (start > 0 && (isIdentifierChar(text[start - 1]) || text[start - 1] == QLatin1Char('\'') ||
                       text[start - 1] == QLatin1Char('.')))
    --start;
  return start < quote && text[start].isDigit();
}

// Where a quoted literal that starts at FROM ends (past its closing quote, or at the end of its
// line when it has none).
qsizetype endOfQuoted(const QString &text, qsizetype from) {
  const QChar quote = text[from];
  qsizetype at = from + 1;
  // A backslash takes the next character with it, so \" does not close the literal and a backslash
  // before a line's end carries it on to the next line.
  while (at < text.size() && text[at] != quote && text[at] != QLatin1Char('\n'))
    at += text[at] == QLatin1Char('\\') ? 2 : 1;
  // The step over an escape can run past the end of the text, hence the limit. After a line
  // without a closing quote the result lies past the line break, which codeOf keeps.
  return std::min(at + 1, text.size());
}

// Where a raw string ends whose opening quote is at QUOTE: past its closing quote, or at the end
// of the text when the opening parenthesis or the closing mark is missing.
qsizetype endOfRaw(const QString &text, qsizetype quote) {
  const qsizetype open = text.indexOf(QLatin1Char('('), quote + 1);
  if (open < 0)
    return text.size();
  // For R"x( the mark is )x", so a )" inside the string does not end it.
  const QString close = QLatin1Char(')') + text.mid(quote + 1, open - quote - 1) + QLatin1Char('"');
  const qsizetype at = text.indexOf(close, open + 1);
  return at < 0 ? text.size() : at + close.size();
}

// A line comment goes on over a line that ends in a backslash.
qsizetype endOfLineComment(const QString &text, qsizetype from) {
  qsizetype at = from;
  while (at < text.size()) {
    at = text.indexOf(QLatin1Char('\n'), at);
    if (at < 0)
      return text.size();
    // A carriage return before the line break is stepped over, so the backslash is also found in
    // files with Windows line ends. The result is the position of the line break itself, not past
    // it.
    qsizetype last = at - 1;
    if (last >= from && text[last] == QLatin1Char('\r'))
      --last;
    if (last < from || text[last] != QLatin1Char('\\'))
      return at;
    ++at;
  }
  return at;
}

// One way to start a thread. Several forms may share a line, and a form may have several patterns
// joined by |, each with a capture of its own.
struct Form {
  QRegularExpression pattern; // the form's key word is the first capture, where the line is told
  QString name;
  bool alsoNamedHarmlessly = false; // counts only where makesStdThread says so
};

// std::thread and std::jthread are named harmlessly too (a member's type, a reference, ::id):
// only a mention that can make one with work counts, such as a call of its constructor, a
// container that emplaces it or another name for the type.
bool makesStdThread(const QString &code, qsizetype after) {
  // Looks only at what follows the type. "std::thread t;", "std::thread t = f();" and "std::thread
  // &t" match and are harmless; "std::thread t(f)", "std::thread(f)" and "std::jthread>" do not,
  // so they count. Whatever the pattern does not know counts as a start.
  static const QRegularExpression harmless(QStringLiteral(R"(\s*(?:::|[&*]|[A-Za-z_]\w*\s*[;=),]))"));
  return !harmless
              .match(code, after, QRegularExpression::NormalMatch,
                     QRegularExpression::AnchorAtOffsetMatchOption)
              .hasMatch();
}

const std::vector<Form> &forms() {
  // Built once, at the first call. The patterns expect text from codeOf: names in quotes are gone
  // by then, while an include in angle brackets still shows, so including QtConcurrent counts as a
  // form.
  static const std::vector<Form> all = {
      {QRegularExpression(QStringLiteral(R"(\bstd\s*::\s*(thread)\b)")), QStringLiteral("std::thread"), true},
      {QRegularExpression(QStringLiteral(R"(\bstd\s*::\s*(jthread)\b)")), QStringLiteral("std::jthread"),
       true},
      {QRegularExpression(QStringLiteral(R"(\bstd\s*::\s*(async)\b)")), QStringLiteral("std::async")},
      {QRegularExpression(QStringLiteral(R"(\b(QThreadPool)\b)")), QStringLiteral("QThreadPool")},
      {QRegularExpression(QStringLiteral(R"(\b(QtConcurrent\w*))")), QStringLiteral("QtConcurrent")},
      {QRegularExpression(QStringLiteral(R"(\b(QThread)\s*::\s*create\b)")),
       QStringLiteral("QThread::create")},
      {QRegularExpression(
           QStringLiteral(R"(\b(?:class|struct)\s+[^;{}()]*?:[^;{}()]*\b(QThread)\b(?!\s*::))")),
       QStringLiteral("a QThread subclass")},
      {QRegularExpression(QStringLiteral(
           R"(\bnew\s+(QThread)\b(?!\s*::)|\bmake_(?:unique|shared)\s*<\s*(QThread)\s*>|\b(QThread)\s+[A-Za-z_]\w*\s*[;({])")),
       QStringLiteral("a QThread of its own")},
      {QRegularExpression(QStringLiteral(R"(\b(moveToThread)\b)")), QStringLiteral("moveToThread")},
      {QRegularExpression(QStringLiteral(R"(\b(pthread_create|thrd_create)\b)")),
       QStringLiteral("pthread_create")},
      {QRegularExpression(QStringLiteral(
           R"(\bexecution\s*::\s*(par|par_unseq)\b|\b(parallel_policy|parallel_unsequenced_policy)\b)")),
       QStringLiteral("std::execution::par")},
  };
  return all;
}

QString fromView(std::string_view text) {
  // A view need not end in a null character, so its size is passed along.
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString instead(const QString &file) {
  return file.startsWith(QLatin1String("tests/"))
             ? QStringLiteral(
                   "start it with ThreadsLabel::programThread (tests/common/ThreadsLabel.h), which "
                   "the ThreadSanitizer label check counts")
             : QStringLiteral(
                   "run the work through base/Parallel (Parallel::forEach or Parallel::Background), "
                   "which the ThreadSanitizer label check counts; a thread of its own calls "
                   "WorkerThreads::starting and has its file, with the reason, in "
                   "tests/layers/ThreadStarts.h");
}

} // namespace

QString codeOf(const QString &text) {
  // Decisions are read from the text and blanks written to the copy, so blanking cannot change how
  // the rest is read.
  QString code = text;
  auto blank = [&code](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
      if (code[i] != QLatin1Char('\n'))
        code[i] = QLatin1Char(' ');
  };
  qsizetype at = 0;
  // Goes from left to right and jumps over each comment or literal as a whole. That is why //
  // inside a string starts no comment and a quote inside a comment opens no string.
  while (at < text.size()) {
    const QChar c = text[at];
    const QChar next = at + 1 < text.size() ? text[at + 1] : QChar();
    qsizetype end = at + 1;
    if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
      end = endOfLineComment(text, at);
    } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      const qsizetype close = text.indexOf(QStringLiteral("*/"), at + 2);
      end = close < 0 ? text.size() : close + 2;
    } else if (c == QLatin1Char('"')) {
      end = opensRawString(text, at) ? endOfRaw(text, at) : endOfQuoted(text, at);
    } else if (c == QLatin1Char('\'') && !separatesDigits(text, at)) {
      end = endOfQuoted(text, at);
    } else {
      ++at;
      continue;
    }
    blank(at, end);
    at = end;
  }
  return code;
}

QStringList startsIn(const QString &text) {
  const QString code = codeOf(text);
  std::vector<std::pair<qsizetype, QString>> found;
  for (const Form &form : forms()) {
    for (auto it = form.pattern.globalMatch(code); it.hasNext();) {
      const auto match = it.next();
      int group = 1;
      // In a pattern of alternatives just one group has taken part: "QThread held;" fills the
      // third, so the loop passes groups 1 and 2.
      while (group < match.lastCapturedIndex() && !match.hasCaptured(group))
        ++group;
      if (form.alsoNamedHarmlessly && !makesStdThread(code, match.capturedEnd(0)))
        continue;
      found.emplace_back(match.capturedStart(group), form.name);
    }
  }
  // The matches were gathered form by form; sorting by position puts them in the order of the
  // text.
  std::sort(found.begin(), found.end());
  QStringList starts;
  for (const auto &[position, name] : found) {
    const QString start =
        QStringLiteral("%1: %2").arg(code.left(position).count(QLatin1Char('\n')) + 1).arg(name);
    // One line each: a line's second start of a kind says nothing new.
    if (!starts.contains(start))
      starts << start;
  }
  return starts;
}

QStringList Violations(const QString &root, std::span<const ThreadStarts::Allowed> allowed) {
  // Problems come in a fixed order: missing folders, allowed files that are gone, then the files
  // by name.
  QStringList problems;
  const QDir top(root);
  QStringList files;
  for (const QString &folder : {QStringLiteral("src"), QStringLiteral("tests")}) {
    if (!QFileInfo(top.filePath(folder)).isDir()) {
      problems << QStringLiteral("%1 is not a folder").arg(top.filePath(folder));
      continue;
    }
    // Hidden files are listed too, so a source whose name starts with a dot is not passed over.
    QDirIterator it(top.filePath(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      if (IncludeLayers::isSourceFile(it.fileName()))
        files << top.relativeFilePath(path);
    }
  }
  // Returns before the allowed list is looked at, or each entry would be reported as gone as well.
  if (files.isEmpty())
    return problems << QStringLiteral("%1 holds no C++ file in src/ or tests/").arg(root);
  // The order in which a folder is listed is not fixed; sorting makes the report the same on every
  // run.
  files.sort();
  static const QRegularExpression counts(QStringLiteral(R"(\bWorkerThreads\s*::\s*starting\s*\()"));
  for (const auto &place : allowed) {
    const QString file = fromView(place.file);
    if (!files.contains(file))
      problems << QStringLiteral(
                      "tests/layers/ThreadStarts.h allows %1, which is not there: take it off the list")
                      .arg(file);
  }
  for (const QString &file : files) {
    QFile in(top.filePath(file));
    if (!in.open(QIODevice::ReadOnly)) {
      problems << QStringLiteral("%1 could not be read").arg(file);
      continue;
    }
    const QString text = QString::fromUtf8(in.readAll());
    const QStringList starts = startsIn(text);
    const auto place = std::find_if(allowed.begin(), allowed.end(),
                                    [&](const ThreadStarts::Allowed &a) { return fromView(a.file) == file; });
    if (place == allowed.end()) {
      for (const QString &start : starts) {
        // The first colon ends the line number; later ones belong to the form, as in "2:
        // std::thread", which splits into 2 and std::thread.
        const qsizetype colon = start.indexOf(QLatin1Char(':'));
        problems << QStringLiteral("%1:%2 starts a thread with %3: %4")
                        .arg(file, start.left(colon), start.mid(colon + 2), instead(file));
      }
    } else if (starts.isEmpty()) {
      // An entry is dropped once it has no use, so a start added to that file later is reported
      // again.
      problems << QStringLiteral(
                      "tests/layers/ThreadStarts.h allows %1, which starts no thread: take it off the list")
                      .arg(file);
    } else if (place->counted && !counts.match(codeOf(text)).hasMatch()) {
      problems << QStringLiteral("%1 starts threads for the program's code without calling "
                                 "WorkerThreads::starting, so the ThreadSanitizer label check misses them: "
                                 "call it once for each thread started")
                      .arg(file);
    }
  }
  return problems;
}

} // namespace ThreadStartScan
