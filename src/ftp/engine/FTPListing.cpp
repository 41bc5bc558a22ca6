#include "ftp/engine/FTPListing.h"

#include "base/TimeBudget.h"

FTPListing::FTPListing(const QString &path, const QString &text, const QDate &today) : myPath(path) {
  Parse(text, today);
}

FTPListing::FTPListing(const FTPListing &source, bool visible)
    : myPath(source.myPath), myText(source.myText), myValid(source.myValid) {
  for (const FTPListItemPtr &item : source.myItems) {
    if (item->Visible() == visible)
      myItems.append(item);
  }
}

std::shared_ptr<FTPListing> FTPListing::FromFacts(const QString &path, const QString &text) {
  auto listing = std::make_shared<FTPListing>(path);
  listing->read(
      text, [](FTPListItem &item, const QString &line, const QString &base) { item.ParseFacts(line, base); });
  return listing;
}

void FTPListing::Parse(const QString &text, const QDate &today) {
  read(text, [&today](FTPListItem &item, const QString &line, const QString &base) {
    item.Parse(line, base, today);
  });
}

void FTPListing::read(const QString &text,
                      const std::function<void(FTPListItem &, const QString &, const QString &)> &parse) {
  myItems.clear();
  myValid = false;
  myText = text;
  QString normalised = text;
  normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QString base = myPath.startsWith(QLatin1Char('/')) ? myPath : QString();
  TimeBudget budget;
  for (const QString &line : normalised.split(QLatin1Char('\n'))) {
    auto item = std::make_shared<FTPListItem>();
    parse(*item, line, base);
    if (item->IsValid()) {
      myItems.append(item);
      myValid = true;
    }
    budget.tick();
  }
}
