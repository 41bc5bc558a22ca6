#pragma once

#include <QString>

class PoolDocument;
struct WebFormState;

// The entry form page: a template's placeholders filled with the pool's web entry settings,
// entry field rows, checks, script addresses and tournament data.
class EntryFormPage {
public:
  enum Kind { OwnForm = 0, AspShared = 1, PhpShared = 2 };

  EntryFormPage(const PoolDocument &doc, const WebFormState &state);

  // The page text; empty when the template is empty or the page could not be made (then the
  // user has been told).
  QString WebEntryFormContents(int kind) const;

  QString Get_Input_Fields() const;
  QString Get_Error_Message() const;
  QString Get_Tiebreaker() const;
  QString Get_Script_URL() const;
  QString Get_DB_Script_URL() const;
  QString templateName() const;

private:
  QString build(int kind) const;
  QString hiddenInputs() const;
  QString fieldName(int n) const;

  const PoolDocument &m_doc;
  const WebFormState &m_state;
};
