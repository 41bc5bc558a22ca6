#pragma once

#include <QString>
#include <array>

class FileClass;
class PoolDocument;

// What the entry form generators read: the wizard's choices at the moment of generation. The
// wizard fills it from its controls; tests and the shared generations fill it from the store
// and change fields for their run without touching the pool's settings.
struct WebFormState {
  enum Method { Simple = 0, Moderate = 1, Advanced = 2, JustTheForm = 3 };
  enum Database { NoDatabase = 0, DatabaseOnly = 1, DatabaseAndEmail = 2 };
  enum ScriptType { Asp = 0, Php = 1 };

  int method = Moderate;
  int database = DatabaseAndEmail;
  int scriptType = Php;
  int tiebreakerValue = 0;
  QString rules;
  QString email;
  QString title;
  QString redirect;
  QString tieText;
  QString aspScriptUrl;
  QString phpActionPath;
  QString mailServer;
  QString limitGamesText = QStringLiteral("63");
  bool showFavorites = true;
  bool showSubmit1 = true;
  bool showSubmit2 = true;
  bool horizontal = false;
  bool fillForm = false;
  bool confirmEmail = false;
  bool validateEmail = true;
  bool firstFourFlag = false;
  bool firstFourTop = false;
  std::array<bool, 7> include{true, true, false, false, false, false, false};
  std::array<bool, 7> required{true, true, false, false, false, false, false};

  // The stored web entry settings with the wizard's defaults.
  static WebFormState fromPool(const PoolDocument &doc);

  static QString submitRules();
  static QString noSubmitRules();
  // The program's web service; deployment values.
  static QString serviceAddress();
  static QString serviceHome() { return serviceAddress(); }
  static QString sentPicksPage() { return serviceAddress() + QStringLiteral("sent_picks.html"); }
  static QString defaultTieText() { return QStringLiteral("(Total Points, final game)"); }
};
