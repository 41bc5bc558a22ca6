#pragma once

#include <QString>

class PoolDocument;

// The pool team list: four region names, the First Four line, the column header, 68 (or 65)
// team lines and four lines that tie the pool to the program's web service.
namespace PoolTeamList {

// The program's web service, ending in "/": the preference "Web Service Address", by default
// the product's web site.
QString webService();

// Reads a team list into the pool's teams, region names and store. A list that is refused
// (with the message to the user) changes nothing and gives false; the caller then skips its
// follow-up steps.
bool importPoolTeams(PoolDocument &doc, const QString &text);

// After an accepted list: the results refer to the old teams and are cleared; listeners of
// the teams and entries are told, and the pool is marked unsaved.
void afterTeamsImported(PoolDocument &doc);

} // namespace PoolTeamList
