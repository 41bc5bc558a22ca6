#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>

// One entry of a LIST reply, read from a Unix "ls -l" style line or a DOS style line, or of an
// MLSD reply.
class FTPListItem {
public:
  FTPListItem() = default;
  // today decides the year of Unix lines that give a time instead of a year.
  FTPListItem(const QString &line, const QString &directory, const QDate &today = QDate::currentDate());

  void Parse(const QString &line, const QString &directory, const QDate &today = QDate::currentDate());
  // Reads one line of an MLSD reply (RFC 3659: "fact=value;...; name"); the folder itself and
  // its parent are no entries.
  void ParseFacts(const QString &line, const QString &directory);

  bool IsValid() const { return myValid; }
  QString Name() const { return myName; }
  QString Path() const { return myPath; }
  QString Owner() const { return myOwner; }
  QString Group() const { return myGroup; }
  QString Permissions() const { return myPermissions; }
  QString Type() const { return myType; }
  QString Text() const { return myText; }
  QString LinksTo() const { return myLink; }
  int Count() const { return myCount; }
  double Size() const { return mySize; }
  QDateTime LastModified() const { return myDate; }
  bool IsDirectory() const { return myType == QLatin1String("Directory"); }
  bool IsFile() const { return myType == QLatin1String("File"); }
  bool IsLink() const { return myType == QLatin1String("Link"); }
  bool IsAbsolute() const { return myPath.startsWith(QLatin1Char('/')); }
  bool Visible() const { return !myName.startsWith(QLatin1Char('.')); }

private:
  void ClearProperties();
  void UnixListing(const QString &line, const QDate &today);
  void DOSListing(const QString &line);
  void Finish();

  QString myPath;
  QString myName;
  QString myOwner;
  QString myGroup;
  double mySize = 0;
  QString myPermissions;
  QDateTime myDate = QDateTime::currentDateTime();
  int myCount = 0;
  bool myValid = false;
  QString myType;
  QString myText;
  QString myBase;
  QString myLink;
};

using FTPListItemPtr = std::shared_ptr<FTPListItem>;
