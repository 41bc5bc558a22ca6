/*
 * Supplies the texts and settings from which an entry form is generated. fromPool copies the
 * stored web entry settings of a pool into a plain value, filling gaps with the defaults given
 * here, so later changes to that value do not reach the store. The static texts and addresses
 * serve as those defaults, and the link and mail script code uses the service address as well.
 */
#include "webform/engine/WebFormState.h"

#include "document/PoolDocument.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"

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
  // The document must have its FileClass by now, since it is dereferenced at once.
  const FileClass &fc = *doc.fc();
  WebFormState s;
  s.database = PoolSettings::kWebEntryDatabaseOption2015.get(fc, DatabaseAndEmail);
  s.method = PoolSettings::kWebEntryMethod.get(fc, Moderate);
  // A stored value other than Php counts as Asp, so scriptType ends up as one of the two. method
  // and database are taken over as stored.
  s.scriptType = PoolSettings::kWebEntryScriptTypeIndex.get(fc, Php) == Php ? Php : Asp;
  s.tiebreakerValue = PoolSettings::kTiebreaker.get(fc);
  s.rules = PoolSettings::kWebEntryRules.get(fc, submitRules());
  // The form without a submit button keeps its rules under a setting of its own, so this replaces
  // the text read just before. method must be set by this point.
  if (s.method == JustTheForm)
    s.rules = PoolSettings::kWebEntryRulesNoSubmit.get(fc, noSubmitRules());
  // Without an entry address of its own the pool uses its SMTP address.
  s.email = Globals::Strip_All(PoolSettings::kWebEntryEmail.get(fc, PoolSettings::kSMTPEmailAddress.get(fc)));
  s.title = PoolSettings::kWebEntryTitle.get(fc);
  s.redirect = PoolSettings::kWebEntryRedirectURL.get(fc, sentPicksPage());
  s.tieText = PoolSettings::kWebEntryTieText.get(fc, defaultTieText());
  s.aspScriptUrl = PoolSettings::kWebEntryAdvancedASPScriptURL.get(fc);
  s.phpActionPath = PoolSettings::kWebEntryPHPActionURL.get(fc);
  s.mailServer = PoolSettings::kWebEntryMailServer.get(fc);
  s.limitGamesText = QString::number(PoolSettings::kWebEntryFormLimitGamesNumber.get(fc, 63));
  s.showFavorites = PoolSettings::kWebEntryFormShowFavoritesButton.get(fc);
  s.showSubmit1 = PoolSettings::kWebEntryFormShowSubmitButton1.get(fc);
  s.showSubmit2 = PoolSettings::kWebEntryFormShowSubmitButton2.get(fc);
  s.horizontal = PoolSettings::kWebEntryFormTemplateHorizontal.get(fc);
  s.fillForm = PoolSettings::kWebEntryFormFillToTheResults.get(fc);
  s.confirmEmail = PoolSettings::kWebEntryConfirmEmail.get(fc);
  s.validateEmail = PoolSettings::kWebEntryValidateEmail.get(fc);
  // Fields 0 and 1 are not read from the store and keep their initial true, so they are both
  // included and required.
  for (int n = 2; n <= 6; ++n) {
    s.include[n] = PoolSettings::kWebEntryIncludeField.get(fc, n);
    // A field left out of the form cannot be required, whatever the store says; a visitor could
    // not fill it in.
    s.required[n] = s.include[n] && PoolSettings::kWebEntryRequiredField.get(fc, n);
  }
  s.firstFourFlag = KestrovaGlobals::UsingFirstFour(doc.pool());
  // The display choice counts only for a pool that uses the First Four, so firstFourTop implies
  // firstFourFlag.
  s.firstFourTop = s.firstFourFlag && PoolSettings::kDisplayFirstFourOnTop.get(fc);
  return s;
}
