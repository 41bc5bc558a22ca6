#pragma once

#include <QString>
#include <QStringList>

// One rule of a style sheet as the style editor shows it. `properties` and `values` run in
// step: entry k of each is declaration k. The two kept texts hold what the editor does not
// show but the sheet must not lose: `leading` is written verbatim before the rule (at-rules,
// further comments, blocks the editor cannot take apart), `kept` holds the pieces of the block
// that are no declaration (comments, text without a colon), written back inside the block.
class StyleClass {
public:
  QString comment;
  QString name;
  QStringList properties;
  QStringList values;

  QString leading;
  QStringList kept;
};
