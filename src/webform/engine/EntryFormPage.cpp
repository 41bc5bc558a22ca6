/*
 * Turns an HTML template into a finished entry form page. WebEntryFormContents guards build, which
 * loads the template and replaces its #tokens# one after another in a single string. The field
 * rows, required-field checks and script addresses come from the other methods here, the
 * server-side blocks of shared forms from MailScripts, and the bracket statements from
 * EntryFormTournamentData. Some replacement values contain tokens themselves, so the order of the
 * steps in build matters. Callers recognise failure by an empty string.
 */
#include "webform/engine/EntryFormPage.h"

#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/engine/HtmlText.h"
#include "reports/engine/ReportGlobals.h"
#include "webform/engine/EntryFormTournamentData.h"
#include "webform/engine/MailScripts.h"
#include "webform/engine/WebFormState.h"

#include <exception>

namespace {
const QString kSingleRow = QStringLiteral(
    "<tr class=\"#style#\"><td nowrap>#field_name#<span class=\"required\">#required#</span> "
    "</td><td nowrap ><input name=\"#name#\" type=\"text\" id=\"#name#\" value=\"\" size=25></td></tr>");
const QString kMultiRow = QStringLiteral(
    "<tr class=\"#style#\"><td>#field_name#<span class=\"required\">#required#</span> <td "
    "nowrap><textarea name=\"#name#\" id=\"#name#\" cols=\"40\" rows=\"5\"></textarea></td></tr>");

// Text without the token comes back unchanged.
QString replaceFirst(QString text, const QString &token, const QString &value) {
  const qsizetype at = text.indexOf(token);
  if (at >= 0)
    text.replace(at, token.size(), value);
  return text;
}
} // namespace

// Both arguments are kept as references, so they must outlive this object, and a later change to
// the state shows in the next page built.
EntryFormPage::EntryFormPage(const PoolDocument &doc, const WebFormState &state)
    : m_doc(doc), m_state(state) {}

QString EntryFormPage::fieldName(int n) const {
  return PoolSettings::kEntryFieldName.get(*m_doc.fc(), n);
}

QString EntryFormPage::templateName() const {
  // The form without a submit button has one layout, so this choice overrides horizontal.
  if (m_state.method == WebFormState::JustTheForm)
    return QStringLiteral("KV_WebEntryForm_Template_2015_No_Submit.html");
  return m_state.horizontal ? QStringLiteral("KV_WebEntryForm_Template_2015_Horz.html")
                            : QStringLiteral("KV_WebEntryForm_Template_2015_Vert.html");
}

QString EntryFormPage::Get_Input_Fields() const {
  QString out;
  QString style;
  int rows = 0;
  // The lambda reads style by reference, so the caller sets it before asking for a row. The label
  // is escaped because it is the pool's own text, while name is one of the fixed identifiers used
  // below.
  auto row = [&](const QString &shape, const QString &label, const QString &name, bool required) {
    QString r = shape;
    r.replace(QStringLiteral("#style#"), style);
    r.replace(QStringLiteral("#field_name#"), HtmlText::escape(label));
    r.replace(QStringLiteral("#name#"), name);
    return replaceFirst(r, QStringLiteral("#required#"), required ? QStringLiteral(" **") : QString());
  };
  for (int n = 0; n <= 6; ++n) {
    if (m_state.include[n]) {
      const bool multi = PoolSettings::kEntryFieldMultLines.get(*m_doc.fc(), n);
      // The shade follows the number of rows written, not n, so skipped fields do not disturb the
      // alternation. With only fields 0 and 3 included, they get fld_bk_clr and fld_bk_wht.
      style = rows % 2 == 0 ? QStringLiteral("fld_bk_clr") : QStringLiteral("fld_bk_wht");
      // The input name carries the field's index, not its row number, because Get_Error_Message
      // addresses the same inputs as field%1.
      out += row(multi ? kMultiRow : kSingleRow, fieldName(n), QStringLiteral("field%1").arg(n),
                 m_state.required[n]);
      ++rows;
    }
    // The confirmation row is not counted and reuses the current shade. With fields 0, 1 and 2
    // included, field 1 and its confirmation are both fld_bk_wht, and field 2 returns to
    // fld_bk_clr.
    if (n == 1 && m_state.confirmEmail)
      out += row(kSingleRow, QStringLiteral("Confirm Email"), QStringLiteral("confirmEmail"), true);
  }
  return out;
}

QString EntryFormPage::Get_Error_Message() const {
  QString out;
  // The email check comes first, so its alert appears before that of an empty required field. The
  // bare \r line ends become CR LF when the page goes through writeText.
  if (m_state.validateEmail)
    out = QStringLiteral("if (!validEmail()) {error=true;}\rif (error) {alert(\"Please enter a valid "
                         "email address.\"); return false;};\r\r");
  for (int n = 0; n <= 6; ++n) {
    // A field left out of the form has no input in the page, so a check on its value would break
    // the script in the browser.
    if (!m_state.include[n] || !m_state.required[n])
      continue;
    const QString message =
        HtmlText::jsString(fieldName(n) + QStringLiteral(" is a required field"));
    // The message is filled in last, so a percent sign in a field name is not mistaken for a
    // placeholder.
    out += QStringLiteral("if (document.Web_Entry.field%1.value==''){error=true;}\rif (error) "
                          "{alert(\"%2\"); return false;};")
               .arg(n)
               .arg(message);
  }
  return out;
}

QString EntryFormPage::Get_Tiebreaker() const {
  // A value of 0 means the pool has no tiebreaker, and the token then disappears from the page.
  if (m_state.tiebreakerValue == 0)
    return {};
  return QStringLiteral("<p><input name=\"tiebreaker\" type=\"text\" value=\"\" size=4></p><p>%1</p>")
      .arg(HtmlText::escape(m_state.tieText));
}

QString EntryFormPage::Get_Script_URL() const {
  // Moderate forms post to the service: to the mail script without a database, to the insert
  // script with one. The other methods post to the pool's own script.
  if (m_state.method == WebFormState::Moderate)
    return WebFormState::serviceAddress() + (m_state.database == WebFormState::NoDatabase
                                                 ? QStringLiteral("php/database/SendMail_WebEntry_Secure.php")
                                                 : QStringLiteral("php/database/insertBracketIntoDB.php"));
  return m_state.scriptType == WebFormState::Asp ? m_state.aspScriptUrl : m_state.phpActionPath;
}

// Fills the hidden scriptURL input, which has a value only when brackets go to both database and
// email. For Moderate that value is the literal text "Send Email" instead of an address.
QString EntryFormPage::Get_DB_Script_URL() const {
  if (m_state.database != WebFormState::DatabaseAndEmail)
    return {};
  if (m_state.method == WebFormState::Moderate)
    return QStringLiteral("Send Email");
  return m_state.scriptType == WebFormState::Asp ? m_state.aspScriptUrl : m_state.phpActionPath;
}

QString EntryFormPage::hiddenInputs() const {
  // The pool manager key is the online database's credential: it never goes into a public page.
  static const char *const names[] = {"recipient", "pool_title", "redirect",
                                      "poolMgrID", "poolFileID", "scriptURL"};
  // These values are tokens, not final text. build inserts this block first and fills the tokens
  // with its later replacements.
  static const char *const values[] = {"#send_to_email#", "#pool_title#", "#redirect_url#",
                                       "#poolMgrID#",     "#poolFileID#", "#db_script_url#"};
  QString out;
  for (int i = 0; i < 6; ++i)
    out +=
        QStringLiteral("%1<input type=\"hidden\" name=\"%2\" value=\"%3\">")
            .arg(i ? QStringLiteral("\r    ") : QString(), QLatin1String(names[i]), QLatin1String(values[i]));
  return out;
}

QString EntryFormPage::build(int kind) const {
  const FileClass &fc = *m_doc.fc();
  const QString name = templateName();
  // A template stored in the pool under this name takes precedence over the standard one. A stored
  // but empty template ends in an empty page, without falling back.
  QString page = fc.HasKey(name) ? fc.GetString(name, {}) : ReportGlobals::GetTemplate(name, fc);
  if (page.isEmpty())
    return {};
  const bool shared = kind == AspShared || kind == PhpShared;
  // Replaces every occurrence, so a template may use a token several times or not at all.
  auto put = [&page](const char *token, const QString &value) { page.replace(QLatin1String(token), value); };
  // The rules go in before the other values, so a token such as #pool_title# written inside them
  // is filled as well.
  put("#rules#", m_state.rules);
  if (kind == AspShared) {
    put("#form_input_values#", MailScripts::aspInputBlock());
    put("#tiebreaker#", MailScripts::aspTiebreakerBlock());
  } else if (kind == PhpShared) {
    put("#form_input_values#", MailScripts::FORM_INPUT_TYPES_PHP());
    put("#tiebreaker#", MailScripts::FORM_TIEBREAKER_PHP());
  } else {
    // This must stay ahead of the replacements for #send_to_email#, #pool_title#, #redirect_url#,
    // #db_script_url# and the pool IDs, or the hidden inputs would reach the page with raw tokens.
    put("#form_input_values#", hiddenInputs());
    put("#tiebreaker#", Get_Tiebreaker());
  }
  put("#favtype#", m_state.showFavorites ? QStringLiteral("button") : QStringLiteral("hidden"));
  put("#submit1type#", m_state.showSubmit1 ? QStringLiteral("submit") : QStringLiteral("hidden"));
  put("#submit1text#",
      m_state.showSubmit1
          ? QStringLiteral("Hit this button only once as it may take up to a minute to process.")
          : QString());
  put("#submit2type#", m_state.showSubmit2 ? QStringLiteral("submit") : QStringLiteral("hidden"));
  const EntryFormTournamentData data(m_doc, m_state);
  put("#teams_and_records#", data.Get_Teams_Records_Arrays());
  put("#input_fields#", Get_Input_Fields());
  put("#error_message#", Get_Error_Message());
  // The shared forms' title is a server-side block that writes the query's title itself.
  put("#pool_title#", shared ? m_state.title : HtmlText::escape(m_state.title));
  put("#send_to_email#", HtmlText::escape(m_state.email));
  put("#script_url#", HtmlText::escape(Get_Script_URL()));
  put("#db_script_url#", HtmlText::escape(Get_DB_Script_URL()));
  const bool db = m_state.database != WebFormState::NoDatabase;
  // A template may still contain this token, so it is blanked instead of being left visible.
  put("#poolMgrKey#", QString());
  put("#poolMgrID#", db ? HtmlText::escape(PoolSettings::kDBPoolMgrID.get(fc)) : QString());
  put("#poolFileID#",
      db ? HtmlText::escape(PoolSettings::kDBPoolFileID.get(fc, QStringLiteral("1"))) : QString());
  put("#poolYear#", QStringLiteral("2015"));
  put("#redirect_url#", HtmlText::escape(m_state.redirect));
  return data.GetFirstFourAttributes(page);
}

QString EntryFormPage::WebEntryFormContents(int kind) const {
  try {
    // Inconsistent pool data, such as a pick that names no team, arrives here as an exception from
    // EntryFormTournamentData. The user is told and the caller gets an empty page. An empty
    // template gives the same result without a message.
    return build(kind);
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR in Creating Web Form. Please report this problem."));
    return {};
  }
}
