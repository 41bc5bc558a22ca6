/*
 * Reads a pool's stored entry form choices into one plain WebFormState, putting a default in place
 * of each setting the pool lacks, and supplies the default rules texts. The pool is only read, so
 * the result is a snapshot that later edits to the pool do not reach. Some values depend on others
 * read before them: the method selects the rules, and an option that needs another is cleared when
 * that other is off.
 */
#include "webform/WebFormState.h"

#include "document/PoolDocument.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"

QString WebFormState::submitRules() {
  return QStringLiteral(
      "<p><b>Important Rules to follow</b></p><ol><li>Enter in your <b>name</b> and <b>e-mail "
      "address</b></li><li>Fill out the bracket by <b>picking the teams</b> you think will "
      "win.</li><li><b>Print</b> the Bracket for future reference.</li><li>Send your pool manager "
      "your picks by <b>hitting the Submit Entry button below.</b></li><li>An email will be sent "
      "to the Pool Manager and also to the address specified below.</li></ol>");
}

QString WebFormState::noSubmitRules() {
  return QStringLiteral(
      "<p><b>Important Rules to follow</b></p><ol><li>Enter in your <b>name</b> and <b>e-mail "
      "address</b></li><li>Fill out the bracket by <b>picking the teams</b> you think will "
      "win.</li><li><b>Print</b> the Bracket for future reference.</li>\r"
      "<li>Generate code required by your pool manager  by selecting the<b> Generate Bracket "
      "</b>button below<b>.</b></li>\r"
      "<li>Copy the code and deliver it to your pool manager (e.g., paste it into an email or "
      "send it via Instant Message).</li>\r"
      "<li>If you make any changes, simple re-select the &quot;Generate Bracket&quot; button to "
      "update the code.</li>\r"
      "</ol>\r");
}

QString WebFormState::serviceAddress() {
  return QStringLiteral("https://www.kestrova.com/");
}

WebFormState WebFormState::fromPool(const PoolDocument &doc) {
  // The pool's settings store must exist; it is used without a check.
  const FileClass &fc = *doc.fc();
  WebFormState s;
  // The database option and the method are taken as stored, even out of range; the wizard clamps
  // them when it selects its buttons.
  s.database = fc.GetInteger(QStringLiteral("WebEntry Database Option 2015"), DatabaseAndEmail);
  s.method = fc.GetInteger(QStringLiteral("WebEntry Method"), Moderate);
  // Any stored number other than Php counts as Asp, while a pool without the setting gets Php.
  s.scriptType = fc.GetInteger(QStringLiteral("WebEntry Script Type Index"), Php) == Php ? Php : Asp;
  s.tiebreakerValue = fc.GetInteger(QStringLiteral("Tiebreaker"), 0);
  s.rules = fc.GetString(QStringLiteral("WebEntry Rules"), submitRules());
  // The method must already be read here. For JustTheForm the rules just loaded are replaced by
  // those under their own key, so the two texts do not mix.
  if (s.method == JustTheForm)
    s.rules = fc.GetString(QStringLiteral("WebEntry Rules No Submit"), noSubmitRules());
  // Without an entry form address the SMTP address is used, and without that an empty text.
  s.email = Globals::Strip_All(
      fc.GetString(QStringLiteral("WebEntry Email"), fc.GetString(QStringLiteral("SMTP Email Address"), {})));
  s.title = fc.GetString(QStringLiteral("WebEntry Title"), QStringLiteral("Kestrova 2015"));
  s.redirect = fc.GetString(QStringLiteral("WebEntry Redirect URL"), sentPicksPage());
  s.tieText = fc.GetString(QStringLiteral("WebEntry Tie Text"), defaultTieText());
  s.aspScriptUrl = fc.GetString(QStringLiteral("Web Entry Advanced ASP Script URL"),
                                QStringLiteral("SendMail_WebEntry.asp"));
  s.phpActionPath =
      fc.GetString(QStringLiteral("WebEntry PHP Action URL"), QStringLiteral("SendMail_WebEntry.php"));
  s.mailServer = fc.GetString(QStringLiteral("WebEntry Mail Server"), {});
  s.limitGamesText = QString::number(fc.GetInteger(QStringLiteral("Web Entry Form Limit Games Number"), 63));
  s.showFavorites = fc.GetBoolean(QStringLiteral("Web Entry Form Show Favorites Button"), true);
  s.showSubmit1 = fc.GetBoolean(QStringLiteral("Web Entry Form Show Submit Button1"), true);
  s.showSubmit2 = fc.GetBoolean(QStringLiteral("Web Entry Form Show Submit Button2"), true);
  s.horizontal = fc.GetBoolean(QStringLiteral("Web Entry Form Template Horizontal"), false);
  s.fillForm = fc.GetBoolean(QStringLiteral("Web Entry Form Fill to The Results"), false);
  s.confirmEmail = fc.GetBoolean(QStringLiteral("WebEntry Confirm Email"), false);
  s.validateEmail = fc.GetBoolean(QStringLiteral("WebEntry Validate Email"), true);
  // Fields 0 and 1 are not read and keep the struct's own values. A field counts as required only
  // when it is included: a stored required flag for field 3 has no effect while field 3 is left
  // out.
  for (int n = 2; n <= 6; ++n) {
    s.include[n] = fc.GetBoolean(QStringLiteral("WebEntry Include Field %1").arg(n), false);
    s.required[n] = s.include[n] && fc.GetBoolean(QStringLiteral("WebEntry Required Field %1").arg(n), false);
  }
  s.firstFourFlag = KestrovaGlobals::UsingFirstFour(doc.pool());
  // A stored wish for the top position counts only in a pool that uses the First Four.
  s.firstFourTop = s.firstFourFlag && fc.GetBoolean(QStringLiteral("Display First Four on Top"), true);
  return s;
}
