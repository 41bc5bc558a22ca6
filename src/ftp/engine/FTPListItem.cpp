#include "ftp/engine/FTPListItem.h"

#include "base/NumberText.h"
#include "ftp/engine/FTPModule.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

int monthNumber(const QString &field) {
  static const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                     QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                     QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                     QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
  for (int i = 0; i < months.size(); ++i) {
    if (field.compare(months.at(i), Qt::CaseInsensitive) == 0)
      return i + 1;
  }
  return 0;
}

int number(const QString &text) {
  return NumberText::ParseInt(text.trimmed());
}

bool isWholeNumber(const QString &text) {
  if (text.isEmpty())
    return false;
  for (QChar c : text) {
    if (!c.isDigit())
      return false;
  }
  return true;
}

qsizetype nextNonEmpty(const QStringList &fields, qsizetype from) {
  while (from < fields.size() && fields.at(from).isEmpty())
    ++from;
  return from;
}

// A month name that really starts the date is followed by a day and by a time or a year;
// an owner or group called "may" or "jun" is not.
bool startsDate(const QStringList &fields, qsizetype monthAt) {
  const qsizetype dayAt = nextNonEmpty(fields, monthAt + 1);
  const qsizetype timeAt = nextNonEmpty(fields, dayAt + 1);
  if (timeAt >= fields.size() || !isWholeNumber(fields.at(dayAt)))
    return false;
  const int day = number(fields.at(dayAt));
  const QString &time = fields.at(timeAt);
  return day >= 1 && day <= 31 && (time.contains(QLatin1Char(':')) || isWholeNumber(time));
}

qsizetype findMonth(const QStringList &fields) {
  qsizetype first = -1;
  for (qsizetype i = 0; i < fields.size(); ++i) {
    if (monthNumber(fields.at(i)) == 0)
      continue;
    if (i > 0 && startsDate(fields, i))
      return i;
    if (first < 0)
      first = i;
  }
  return first;
}

// The text after the blank run that follows the field-th run of non-blanks; empty when the
// line has fewer fields.
QString textAfterFields(const QString &line, int field) {
  qsizetype at = 0;
  for (int f = 0; f < field; ++f) {
    while (at < line.size() && line.at(at).isSpace())
      ++at;
    while (at < line.size() && !line.at(at).isSpace())
      ++at;
  }
  while (at < line.size() && line.at(at).isSpace())
    ++at;
  return line.mid(at);
}

} // namespace

FTPListItem::FTPListItem(const QString &line, const QString &directory, const QDate &today) {
  Parse(line, directory, today);
}

void FTPListItem::ClearProperties() {
  myPath.clear();
  myName.clear();
  myOwner.clear();
  myGroup.clear();
  myPermissions.clear();
  myType.clear();
  myText.clear();
  myBase.clear();
  myLink.clear();
  mySize = 0;
  myCount = 0;
  myValid = false;
}

void FTPListItem::Parse(const QString &line, const QString &directory, const QDate &today) {
  ClearProperties();
  myBase = directory;
  myText = line;
  if (line.isEmpty())
    return;
  const QChar first = line.at(0).toLower();
  if (QStringLiteral("bcdlps-").contains(first))
    UnixListing(line, today);
  else if (first == QLatin1Char('0') || first == QLatin1Char('1'))
    DOSListing(line);
}

void FTPListItem::ParseFacts(const QString &line, const QString &directory) {
  ClearProperties();
  myBase = directory;
  myText = line;
  // The facts end at the first space; the name is everything after it, blanks included.
  const qsizetype space = line.indexOf(QLatin1Char(' '));
  if (space < 0)
    return;
  myName = line.mid(space + 1);
  for (const QString &fact : line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString key = fact.section(QLatin1Char('='), 0, 0).toLower();
    const QString value = fact.section(QLatin1Char('='), 1);
    if (key == QLatin1String("type")) {
      const QString type = value.toLower();
      if (type == QLatin1String("file"))
        myType = QStringLiteral("File");
      else if (type == QLatin1String("dir"))
        myType = QStringLiteral("Directory");
      else if (type == QLatin1String("os.unix=symlink") || type.startsWith(QLatin1String("os.unix=slink")))
        myType = QStringLiteral("Link");
    } else if (key == QLatin1String("size") || key == QLatin1String("sizd")) {
      mySize = NumberText::Parse(value);
    } else if (key == QLatin1String("modify")) {
      // Always UTC, with an optional fraction of a second.
      QDateTime when = QDateTime::fromString(value.left(14), QStringLiteral("yyyyMMddHHmmss"));
      if (when.isValid()) {
        when.setTimeSpec(Qt::UTC);
        myDate = when.toLocalTime();
      }
    } else if (key == QLatin1String("unix.mode")) {
      myPermissions = value;
    }
  }
  // "cdir", "pdir" and the kinds this page has no use for are left out.
  if (myType.isEmpty())
    return;
  Finish();
}

void FTPListItem::UnixListing(const QString &line, const QDate &today) {
  const QStringList fields = line.split(QLatin1Char(' '));
  const qsizetype monthAt = findMonth(fields);
  if (monthAt <= 0)
    return;
  mySize = NumberText::Parse(fields.at(monthAt - 1).trimmed());

  enum { Permissions, LinkCount, Owner, Group } state = Permissions;
  for (qsizetype i = 0; i < monthAt - 1; ++i) {
    const QString &field = fields.at(i);
    if (field.isEmpty())
      continue;
    switch (state) {
    case Permissions:
      myPermissions = field;
      switch (field.at(0).toLower().unicode()) {
      case '-':
        myType = QStringLiteral("File");
        break;
      case 'd':
        myType = QStringLiteral("Directory");
        break;
      case 'l':
        myType = QStringLiteral("Link");
        break;
      default:
        break;
      }
      state = LinkCount;
      break;
    case LinkCount:
      if (isWholeNumber(field)) {
        myCount = number(field);
        state = Owner;
      } else if (field.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0 ||
                 field.startsWith(QLatin1Char('['))) {
        state = Owner;
      } else {
        myOwner = field;
        state = Group;
      }
      break;
    case Owner:
      myOwner = field;
      state = Group;
      break;
    case Group:
      myGroup = field;
      break;
    }
  }

  const int month = monthNumber(fields.at(monthAt));
  const qsizetype dayAt = nextNonEmpty(fields, monthAt + 1);
  const qsizetype timeAt = nextNonEmpty(fields, dayAt + 1);
  const int day = dayAt < fields.size() ? number(fields.at(dayAt)) : 1;
  int year = today.year();
  QTime time(0, 0);
  if (timeAt < fields.size()) {
    const QString &field = fields.at(timeAt);
    const qsizetype colon = field.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
      time = QTime(number(field.left(colon)), number(field.mid(colon + 1)));
      if (month > today.month())
        year -= 1;
    } else {
      year = number(field);
    }
  }
  myDate = QDateTime(QDate(year, month, day), time.isValid() ? time : QTime(0, 0));
  if (timeAt + 1 >= fields.size())
    return;
  myName = fields.mid(timeAt + 1).join(QLatin1Char(' '));
  // Only a link has a target; " -> " in any other entry is part of its name.
  const qsizetype arrow = IsLink() ? myName.indexOf(QLatin1String(" -> ")) : -1;
  if (arrow >= 0) {
    myLink = myName.mid(arrow + 4);
    myName = myName.left(arrow);
  }
  Finish();
}

void FTPListItem::DOSListing(const QString &rawLine) {
  static const QRegularExpression whitespace(QStringLiteral("\\s+"));
  QString line = rawLine;
  line.replace(whitespace, QStringLiteral(" "));
  line = line.trimmed();
  const QStringList fields = line.split(QLatin1Char(' '));
  // The third field says what the entry is; the name is the rest of the raw line, so a name
  // keeps its runs of blanks and a name holding "<DIR>" stays a file.
  if (fields.value(2).compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0) {
    myType = QStringLiteral("Directory");
  } else {
    myType = QStringLiteral("File");
    mySize = fields.size() > 2 ? NumberText::Parse(fields.at(2).trimmed()) : 0;
  }
  static const QRegularExpression trailing(QStringLiteral("\\s+$"));
  myName = textAfterFields(rawLine, 3);
  myName.remove(trailing);

  const QStringList date = fields.value(0).split(QLatin1Char('-'));
  int year = number(date.value(2));
  if (year < 50)
    year += 2000;
  if (year < 1000)
    year += 1900;
  QString clock = fields.value(1);
  const QString marker = clock.right(2);
  if (!marker.isEmpty())
    clock.remove(clock.indexOf(marker, 0, Qt::CaseInsensitive), marker.size());
  int hour = number(clock.section(QLatin1Char(':'), 0, 0));
  const int minute = number(clock.section(QLatin1Char(':'), 1, 1));
  if (marker.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0)
    hour = hour == 12 ? 12 : hour + 12;
  else if (hour == 12)
    hour = 0;
  myDate = QDateTime(QDate(year, number(date.value(0)), number(date.value(1))), QTime(hour, minute));
  Finish();
}

void FTPListItem::Finish() {
  if (myName.isEmpty())
    return;
  if (!myLink.isEmpty())
    myLink = FTPModule::RelativeToAbsolute(myBase, myLink);
  myPath = FTPModule::RelativeToAbsolute(myBase, myName);
  myValid = true;
}
