#include "model/FileClass.h"

#include "base/AppFolders.h"
#include "base/AtomicFile.h"
#include "base/Feedback.h"
#include "base/NumberText.h"
#include "base/TimeBudget.h"
#include "store/FileTypeCodes.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimeZone>

#include <algorithm>

namespace {

const QString kCR = QStringLiteral("^CR");
const QString kLF = QStringLiteral("^LF");
const QString kTAB = QStringLiteral("^TAB");

// The bar never takes more than this many steps, so a large store repaints it rarely.
constexpr int kProgressSteps = 50;

// Advances a progress bar of at most kProgressSteps steps over `count` items.
class ProgressSteps {
public:
  ProgressSteps(const QString &label, int count, bool cancellable = false) : cancellable_(cancellable) {
    if (count < kProgressSteps) {
      maximum_ = std::max(count, 0);
      step_ = 1;
    } else {
      maximum_ = kProgressSteps;
      step_ = count / kProgressSteps;
    }
    Feedback::instance().progressBegin(label, maximum_);
    if (cancellable)
      Feedback::instance().progressOfferCancel();
  }
  ~ProgressSteps() { Feedback::instance().progressEnd(); }
  ProgressSteps(const ProgressSteps &) = delete;
  ProgressSteps &operator=(const ProgressSteps &) = delete;

  // False once the user has cancelled work that offered it.
  bool advance() {
    if (counter_ == step_) {
      ++value_;
      Feedback::instance().progressSetValue(value_);
      counter_ = 1;
    } else {
      ++counter_;
    }
    // The window paints, and hears Cancel, only when the event loop gets a turn.
    return !(budget_.tick() && cancellable_ && Feedback::instance().progressCancelled());
  }

private:
  TimeBudget budget_;
  bool cancellable_ = false;
  int maximum_ = 0;
  int step_ = 1;
  int counter_ = 1;
  int value_ = 0;
};

QString boundsText(const QRect &r) {
  return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// ---- construction and the text forms ----

FileClass::FileClass() = default;

FileClass::FileClass(const QFileInfo &file) {
  const QString path = file.absoluteFilePath();
  QFile f(path);
  if (!f.exists())
    AtomicFile::Write(path, {});
  theFile = path;
  fileType = FileTypeCodes::Type(path);
  fileCreator = FileTypeCodes::Creator(path);
  if (!f.open(QIODevice::ReadOnly)) {
    lastError_ = f.errorString();
    return;
  }
  const QString text = QString::fromUtf8(f.readAll());
  f.close();
  QStringView rest(text);
  while (!rest.isEmpty()) {
    const qsizetype end = rest.indexOf(u'\n');
    QStringView line = end < 0 ? rest : rest.left(end);
    // A text stream's line end may be CR LF; a stored value never holds a raw CR.
    if (line.endsWith(u'\r'))
      line.chop(1);
    takeLine(line);
    if (end < 0)
      break;
    rest = rest.mid(end + 1);
  }
  inStepWithFile = true;
}

FileClass::FileClass(const QString &text, bool show) {
  parseText(text, show, show);
}

void FileClass::takeLine(QStringView line) {
  const qsizetype tab = line.indexOf(u'\t');
  if (tab < 0 || line.indexOf(u'\t', tab + 1) >= 0)
    return;
  elements_.reset();
  items_.set(line.left(tab).toString(), line.mid(tab + 1).toString());
}

void FileClass::parseText(QStringView text, bool reportProgress, bool cancellable) {
  // The number of CR-separated fields, a final CR counting the empty text after it.
  const int fields = static_cast<int>(std::min<qsizetype>(text.count(u'\r') + 1, INT_MAX));
  std::optional<ProgressSteps> progress;
  if (reportProgress)
    progress.emplace(QStringLiteral("Opening File..."), fields, cancellable);
  // Each taken line holds at least a key, a TAB and a value; keep a hostile text of bare line
  // ends from reserving room for millions of keys.
  items_.reserve(std::min<qsizetype>(fields, text.size() / 16));
  qsizetype start = 0;
  while (true) {
    const qsizetype end = text.indexOf(u'\r', start);
    if (progress && !progress->advance()) {
      cancelled_ = true;
      break;
    }
    takeLine(end < 0 ? text.mid(start) : text.mid(start, end - start));
    if (end < 0)
      break;
    start = end + 1;
  }
}

QString FileClass::WriteDataString() const {
  const int count = Count();
  ProgressSteps progress(QStringLiteral("Saving File..."), count - 1);
  qsizetype size = 0;
  items_.forEach([&](const QString &key, const QString &value) { size += key.size() + value.size() + 2; });
  QString text;
  text.reserve(size);
  items_.forEach([&](const QString &key, const QString &value) {
    progress.advance();
    text += key;
    text += u'\t';
    text += value;
    text += u'\r';
  });
  return text;
}

bool FileClass::Create_File(const QString &path, const QString &creator, const QString &type) {
  theFile = QFileInfo(path).absoluteFilePath();
  fileCreator = creator;
  fileType = type;
  if (!QFileInfo::exists(theFile) && !AtomicFile::Write(theFile, {}, &lastError_))
    return false;
  return WriteFile();
}

bool FileClass::WriteFile() {
  if (!Created()) {
    Feedback::instance().notify(QStringLiteral("The file could not be saved as it has not been created"));
    lastError_ = QStringLiteral("The file could not be saved as it has not been created");
    return false;
  }
  QByteArray bytes;
  items_.forEach([&](const QString &key, const QString &value) {
    bytes += key.toUtf8();
    bytes += '\t';
    bytes += value.toUtf8();
    bytes += '\n';
  });
  if (!AtomicFile::Write(theFile, bytes, &lastError_))
    return false;
  FileTypeCodes::Set(theFile, fileType, fileCreator);
  lastError_.clear();
  inStepWithFile = true;
  return true;
}

void FileClass::DeletePref(const QString &key) {
  elements_.reset();
  items_.remove(key);
}

QString FileClass::StoredValue(const QString &key) const {
  const QString *value = items_.find(key);
  return value ? *value : QString();
}

// ---- value escapes ----

bool FileClass::BeginsLikeText(const QByteArray &head) {
  constexpr qsizetype kLongestKey = 1024;
  // A CR ends each record, line feeds after it are dropped. The last piece may be cut short by
  // the end of the head, so it is judged as far as it goes.
  bool keyed = false;
  qsizetype at = 0;
  while (at < head.size()) {
    qsizetype end = head.indexOf('\r', at);
    if (end < 0)
      end = head.size();
    qsizetype keyLength = 0;
    int tabs = 0;
    for (qsizetype i = at; i < end; ++i) {
      const auto c = static_cast<unsigned char>(head[i]);
      // Line feeds may follow a record's CR; inside a record they would join lines of a text
      // into one, as a value holds its own line ends escaped.
      if (c == '\n') {
        if (keyLength > 0 || tabs > 0)
          return false;
        continue;
      }
      if (c == '\t') {
        // A stored value holds its TABs escaped: a second one is a table's column, no record.
        if (++tabs > 1)
          return false;
        continue;
      }
      if (tabs == 0) {
        if (c < 0x20 || c == 0x7f || ++keyLength > kLongestKey)
          return false;
      } else if (c == 0) {
        return false;
      }
    }
    // A whole record without a TAB is no key and value.
    if (keyLength > 0 && tabs == 0 && end < head.size())
      return false;
    keyed = keyed || tabs == 1;
    at = end + 1;
  }
  return keyed;
}

// One pass each way: the escapes all begin with '^' and their replacements are characters
// none of them contains, so a single left-to-right scan gives what undoing "^CR", "^LF" and
// "^TAB" one after another gives.
QString FileClass::Strip_CRs(const QString &text) {
  const auto special = [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t'; };
  const auto first = std::find_if(text.cbegin(), text.cend(), special);
  if (first == text.cend())
    return text;
  QString out;
  out.reserve(text.size() + 16);
  out.append(QStringView(text.cbegin(), first));
  for (auto it = first; it != text.cend(); ++it) {
    switch (it->unicode()) {
    case u'\r':
      out += kCR;
      break;
    case u'\n':
      out += kLF;
      break;
    case u'\t':
      out += kTAB;
      break;
    default:
      out += *it;
    }
  }
  return out;
}

QString FileClass::Convert_CRs(const QString &text) {
  if (!text.contains(u'^'))
    return text;
  return Unescaped(text);
}

QString FileClass::Unescaped(QStringView text) {
  // Mostly a short field without a caret: a plain scan beats a general search's set-up.
  const auto firstCaret = std::find(text.begin(), text.end(), u'^');
  if (firstCaret == text.end())
    return text.toString();
  qsizetype caret = firstCaret - text.begin();
  QString out;
  out.reserve(text.size());
  qsizetype done = 0;
  for (; caret >= 0; caret = text.indexOf(u'^', caret + 1)) {
    const QStringView rest = text.mid(caret);
    QChar plain;
    qsizetype length = 0;
    if (rest.startsWith(kCR)) {
      plain = u'\r';
      length = kCR.size();
    } else if (rest.startsWith(kLF)) {
      plain = u'\n';
      length = kLF.size();
    } else if (rest.startsWith(kTAB)) {
      plain = u'\t';
      length = kTAB.size();
    } else {
      continue;
    }
    out.append(text.mid(done, caret - done));
    out += plain;
    done = caret + length;
    caret = done - 1;
  }
  out.append(text.mid(done));
  return out;
}

// ---- typed values ----

QString FileClass::GetString(const QString &key, const QString &defaultValue) const {
  const QString *value = items_.find(key);
  return value ? Convert_CRs(*value) : defaultValue;
}

void FileClass::SetString(const QString &key, const QString &value) {
  elements_.reset();
  items_.set(key, Strip_CRs(value));
}

bool FileClass::GetBoolean(const QString &key, bool defaultValue) const {
  const QString text = GetString(key, defaultValue ? QStringLiteral("True") : QStringLiteral("False"));
  return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void FileClass::SetBoolean(const QString &key, bool value) {
  SetString(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

int FileClass::GetInteger(const QString &key, int defaultValue) const {
  const QString *value = items_.find(key);
  return value ? NumberText::ParseInt(Convert_CRs(*value)) : defaultValue;
}

void FileClass::SetInteger(const QString &key, int value) {
  SetString(key, NumberText::FromInt(value));
}

float FileClass::GetSingle(const QString &key, float defaultValue) const {
  const QString *value = items_.find(key);
  if (!value)
    return static_cast<float>(NumberText::Parse(NumberText::FromSingle(defaultValue)));
  return static_cast<float>(NumberText::Parse(Convert_CRs(*value)));
}

void FileClass::SetSingle(const QString &key, float value) {
  SetString(key, NumberText::FromSingle(value));
}

double FileClass::GetDouble(const QString &key, double defaultValue) const {
  const QString *value = items_.find(key);
  if (!value)
    return NumberText::Parse(NumberText::FromDouble(defaultValue));
  return NumberText::Parse(Convert_CRs(*value));
}

void FileClass::SetDouble(const QString &key, double value) {
  SetString(key, NumberText::FromDouble(value));
}

QColor FileClass::GetColor(const QString &key, const QColor &defaultValue) const {
  const QString defaultText =
      QStringLiteral("%1,%2,%3").arg(defaultValue.red()).arg(defaultValue.green()).arg(defaultValue.blue());
  const QString text = GetString(key, defaultText);
  const QList<QStringView> fields = QStringView(text).split(u',');
  auto component = [&](int i) {
    return i < fields.size() ? std::clamp(NumberText::ParseInt(fields[i]), 0, 255) : 0;
  };
  return QColor(component(0), component(1), component(2));
}

void FileClass::SetColor(const QString &key, const QColor &value) {
  SetString(key, QStringLiteral("%1,%2,%3").arg(value.red()).arg(value.green()).arg(value.blue()));
}

double FileClass::DateToTotalSeconds(const QDateTime &date) {
  static const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), QTimeZone::utc());
  return static_cast<double>(epoch.msecsTo(date)) / 1000.0;
}

QDateTime FileClass::DateFromTotalSeconds(double seconds) {
  static const QDateTime epoch(QDate(1904, 1, 1), QTime(0, 0), QTimeZone::utc());
  // Far beyond any calendar a pool uses; keeps the conversion to milliseconds in range.
  const double limit = 1.0e13;
  const double clamped = std::isfinite(seconds) ? std::clamp(seconds, -limit, limit) : 0.0;
  return epoch.addMSecs(static_cast<qint64>(std::llround(clamped * 1000.0))).toLocalTime();
}

QDateTime &FileClass::GetDate(const QString &key, QDateTime &date) const {
  date = DateFromTotalSeconds(GetDouble(key, DateToTotalSeconds(date)));
  return date;
}

void FileClass::SetDate(const QString &key, const QDateTime &date) {
  SetDouble(key, DateToTotalSeconds(date));
}

QString FileClass::GetFolderItem(const QString &key, const QString &defaultPath, bool nilIfNone) const {
  const QString fallback = defaultPath.isEmpty() ? AppFolders::documentsFolder() : defaultPath;
  const QString text = GetString(key, defaultPath);
  // Only an absolute path names an item; the item need not exist.
  if (!text.isEmpty() && QDir::isAbsolutePath(text))
    return QDir::cleanPath(text);
  return nilIfNone ? QString() : fallback;
}

QString FileClass::GetFolderItemNil(const QString &key, const QString &defaultPath) const {
  const QString text = GetString(key, defaultPath);
  if (text.isEmpty() || !QDir::isAbsolutePath(text))
    return {};
  return QDir::cleanPath(text);
}

void FileClass::SetFolderItem(const QString &key, const QString &path) {
  if (path.isEmpty())
    DeletePref(key);
  else
    SetString(key, QFileInfo(path).absoluteFilePath());
}

bool FileClass::GetWindow(const QString &key, QRect &bounds) const {
  QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                        ? QGuiApplication::primaryScreen()
                        : nullptr;
  if (!screen) {
    // Headless: every position counts as on screen.
    return GetWindow(key, bounds, QRect(-100000, -100000, 200000, 200000));
  }
  return GetWindow(key, bounds, screen->availableGeometry());
}

bool FileClass::GetWindow(const QString &key, QRect &bounds, const QRect &available) const {
  if (!HasKey(key))
    return false; // the default is the window's own bounds: nothing would change
  const QString text = GetString(key, boundsText(bounds));
  const QList<QStringView> fields = QStringView(text).split(u',');
  auto field = [&](int i) { return i < fields.size() ? NumberText::ParseInt(fields[i]) : 0; };
  const int left = field(0);
  const int top = field(1);
  // The width and height of the area are compared as they stand, not added to its left.
  const bool onScreen =
      left <= available.width() && left >= available.left() - 100 && top <= available.height() && top >= -10;
  if (!onScreen)
    return false;
  QRect result = bounds;
  result.moveTo(left, top);
  // An empty or partial value would shrink the window to nothing: keep the present size then.
  // The largest size a window takes; a larger stored one comes from a damaged document.
  constexpr int kMaxExtent = (1 << 24) - 1;
  const int width = std::min(field(2), kMaxExtent);
  const int height = std::min(field(3), kMaxExtent);
  if (width > 0 && height > 0)
    result.setSize(QSize(width, height));
  if (result == bounds)
    return false;
  bounds = result;
  return true;
}

void FileClass::SetWindow(const QString &key, const std::optional<QRect> &bounds) {
  if (!bounds)
    DeletePref(key);
  else
    SetString(key, boundsText(*bounds));
}
