#pragma once

#include <QString>

class FileClass;

// The address of the shared entry form on the program's web service, with the pool's own
// settings in its query, and the small page that carries it to participants.
namespace SharedFormLink {

// The shared form's file name as the pool team list gave it, reduced to file-name characters
// so that it names a file of the shared-forms folder and nothing else; empty when unset.
QString sharedFormName(const FileClass &fc);

// The link; empty when the pool has no shared form name.
QString Get_Simple_URL(const FileClass &fc, const QString &title, const QString &email, int tiebreaker,
                       bool firstFour);

// The link page, with the title and the link escaped for HTML.
QString linkPage(const QString &title, const QString &url);

} // namespace SharedFormLink
