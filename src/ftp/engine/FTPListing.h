#pragma once

#include "ftp/engine/FTPListItem.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

// One remote directory listing: its path, the raw LIST (or MLSD) text and the entries parsed from it.
// Filtered copies share the entry objects of their source.
class FTPListing {
public:
  FTPListing() = default;
  explicit FTPListing(const QString &path) : myPath(path) {}
  FTPListing(const QString &path, const QString &text, const QDate &today = QDate::currentDate());
  FTPListing(const FTPListing &source, bool visible);
  FTPListing(const FTPListing &source) = default;
  // A listing read from an MLSD reply.
  static std::shared_ptr<FTPListing> FromFacts(const QString &path, const QString &text);

  QString Path() const { return myPath; }
  void SetPath(const QString &path) { myPath = path; }
  void Parse(const QString &text, const QDate &today = QDate::currentDate());
  QString Text() const { return myText; }
  int Count() const { return int(myItems.size()); }
  FTPListItemPtr Item(int index) const { return myItems.value(index); }
  bool IsValid() const { return myValid; }
  std::shared_ptr<FTPListing> VisibleFiles() const { return std::make_shared<FTPListing>(*this, true); }
  std::shared_ptr<FTPListing> InvisibleFiles() const { return std::make_shared<FTPListing>(*this, false); }
  operator QString() const { return myPath; }

private:
  void read(const QString &text,
            const std::function<void(FTPListItem &, const QString &, const QString &)> &parse);

  QList<FTPListItemPtr> myItems;
  QString myPath;
  QString myText;
  bool myValid = false;
};

using FTPListingPtr = std::shared_ptr<FTPListing>;
