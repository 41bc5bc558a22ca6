#pragma once

#include <QString>

class PoolDocument;
struct WebFormState;

// The JavaScript statements that carry the pool's teams, regions, advance picks, pick limit and
// First Four arrangement into an entry form page; the template's script draws the bracket.
class EntryFormTournamentData {
public:
  EntryFormTournamentData(const PoolDocument &doc, const WebFormState &state);

  // The statements that replace "#teams_and_records#".
  QString Get_Teams_Records_Arrays() const;
  // The page with its first "#FirstFourVariables#" replaced.
  QString GetFirstFourAttributes(const QString &page) const;

private:
  QString teamLines() const;
  QString pickLines() const;
  int teamId(int index) const;

  const PoolDocument &m_doc;
  const WebFormState &m_state;
};
