#pragma once

#include <QIODevice>
#include <QString>

class FileClass;
class PoolDocument;

// The pool team list: four region names, the First Four line, the column header, 68 (or 65)
// team lines and four lines that tie the pool to the program's web service.
namespace PoolTeamList {

// Reads a team list into the pool's teams, region names and store; the results address it
// stores lies on the web service of the application preferences (KestrovaGlobals::WebService).
// A list that is refused (with the message to the user) changes nothing and gives false; the
// caller then skips its follow-up steps.
bool importPoolTeams(PoolDocument &doc, const QString &text, const FileClass *appPrefs);
// The same from a file; a file far longer than any team list is refused before it is read.
bool importPoolTeams(PoolDocument &doc, QIODevice &file, const FileClass *appPrefs);

// After an accepted list: the results refer to the old teams and are cleared; listeners of
// the teams and entries are told, and the pool is marked unsaved.
void afterTeamsImported(PoolDocument &doc);

} // namespace PoolTeamList
