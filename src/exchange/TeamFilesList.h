#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

class FileClass;

// The web service's list of downloadable pool team lists: display names and addresses in
// comma-separated pairs. Only http and https addresses are ever fetched: an address of another
// scheme (file:, ftp:, ...) would let a downloaded list read local files.
namespace TeamFilesList {

struct Row {
  QString name;
  QString url;
};

// Where the list lies on the web service of the application preferences.
QUrl listUrl(const FileClass *appPrefs);
// The rows of a received list; nothing when it does not name both brackets.
std::optional<QList<Row>> DownloadTeamsList(const QString &text);
// The address a row may be fetched from; invalid when it is no http or https address.
QUrl fetchableUrl(const QString &url);

} // namespace TeamFilesList
