#pragma once

#include <QString>

class PoolDocument;
class ReportManager;

// The one page that draws any entry's bracket from the link that opens it: the report page
// frame with the bracket script, the pool's teams, records, results and eliminated teams as
// data statements inside that script, and the script bracket template.
class BracketPageScript {
public:
  BracketPageScript(const PoolDocument &document, const ReportManager &rc);

  // The whole page; the empty text, with the reason in *error, when it cannot be made.
  QString page(QString *error = nullptr) const;
  // The three lines of data statements the page's script starts from.
  QString dataStatements() const;

private:
  const PoolDocument &doc_;
  const ReportManager &rc_;
};
