/*
 * Produces the PHP and ASP text that a web server runs for the entry form. The block functions
 * return page fragments that echo title, email and url from the query, HTML-escaped, or write a
 * default in their place; tie merely decides whether the tiebreaker field appears. The two script
 * functions take a bundled template and write the pool's recipients and site into it by text
 * replacement, quoted for the target language. They split the send-to text with sendToAddresses
 * but do not judge the addresses, so sendToProblem is the check to run before them.
 */
#include "webform/engine/MailScripts.h"

#include "base/BundleText.h"
#include "webform/engine/WebFormState.h"

#include <QRegularExpression>
#include <QUrl>

namespace {
// Follows an apostrophe in the ASP blocks, which makes the row of stars a VBScript comment.
const QString kStars = QString(87, QLatin1Char('*'));

QString phpSingleQuoted(const QString &text) {
  QString out = text;
  // Backslashes are doubled before quotes are escaped. In the other order the backslash put before
  // a quote would itself be doubled and the quote would end the string. The text it's becomes
  // 'it\'s'.
  out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  out.replace(QLatin1Char('\''), QStringLiteral("\\'"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString aspQuoted(const QString &text) {
  QString out = text;
  // VBScript has no backslash escape; a quote inside a string is written twice, so a"b becomes
  // "a""b".
  out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + out + QLatin1Char('"');
}

// The PHP test "the query has no usable text under this key". A key given as an array
// ("title[]=x") counts as missing: htmlspecialchars would stop the page with a fatal error.
QString phpQueryMissing(const QString &key) {
  // The order matters: isset comes first so that a missing key is not read, and is_string comes
  // before the comparison with the empty string.
  return QStringLiteral("!isset($_GET['%1']) || !is_string($_GET['%1']) || $_GET['%1'] == \"\"").arg(key);
}

// One "if the query key is empty, write this, else write that" test of the PHP input block.
// Query values are echoed through htmlspecialchars so they stay inside their attribute.
QString phpTest(const QString &key, const QString &whenEmpty, const QString &hiddenName) {
  // whenEmpty goes in as a whole PHP statement, with its echo and semicolon. All four values are
  // given to one arg call, so a percent sign followed by a digit inside one of them is not taken
  // for a placeholder.
  return QStringLiteral("\tif(%4)\r\t\t{\r\t\t%2\r\t\t}\r\telse\r\t\t{\r"
                        "\t\techo \"<input type='hidden' name='%3' value='\" . htmlspecialchars($_GET['%1'], "
                        "ENT_QUOTES, 'UTF-8') . \"'>\";\r\t\t}\r")
      .arg(key, whenEmpty, hiddenName, phpQueryMissing(key));
}

QString hiddenEcho(const QString &name, const QString &value) {
  // The value lands as it is inside a single-quoted attribute within a double-quoted PHP string,
  // so it must hold no quote and no dollar sign. The callers here pass fixed text.
  return QStringLiteral("echo \"<input type='hidden' name='%1' value='%2'>\";").arg(name, value);
}
} // namespace

namespace MailScripts {

QString missingKeyMarker() {
  return QStringLiteral("no-key");
}

QString FORM_TITLE_PHPSCRIPT() {
  return QStringLiteral(
             "\r<?php\r\rif(%1)\r{\r    // no username entered\r    echo \"Kestrova\";\r}\relse\r{\r"
             "    echo htmlspecialchars($_GET['title'], ENT_QUOTES, 'UTF-8');\r}\r\r?>\r\r")
      .arg(phpQueryMissing(QStringLiteral("title")));
}

QString FORM_TIEBREAKER_PHP() {
  // A missing tie, 0 and 3 leave just an HTML comment in the page; tie=1 writes the input field.
  return QStringLiteral(
      "\r<?php\r\r\tif(!isset($_GET['tie']) || $_GET['tie'] == 0 or $_GET['tie'] == 3)\r\t\t{\r"
      "\t\techo \"<!-- no tiebreaker -->\";\r\t\t}\r\telse\r\t\t{\r\t\techo \"<p><input "
      "name='tiebreaker' type='text' value='' size=4></p><p>(Total Points, final game)</p>\";\r"
      "\t\t}\r\r?>\r\r");
}

QString FORM_INPUT_TYPES_PHP() {
  const QString sep = QStringLiteral("\t\t\r");
  // With no email in the query the visitor gets a visible recipient field, otherwise a hidden one
  // of the same name, so the form posts recipient either way. The poolMgrKey input is written
  // without a test.
  return QStringLiteral("\r<?php\r") +
         phpTest(QStringLiteral("email"),
                 QStringLiteral("echo \"Send Picks to (Email Address): <input type='text' name='recipient' "
                                "size='30'>\";"),
                 QStringLiteral("recipient")) +
         sep +
         phpTest(QStringLiteral("title"),
                 hiddenEcho(QStringLiteral("pool_title"), QStringLiteral("Kestrova")),
                 QStringLiteral("pool_title")) +
         sep +
         phpTest(QStringLiteral("url"), hiddenEcho(QStringLiteral("redirect"), WebFormState::serviceHome()),
                 QStringLiteral("redirect")) +
         sep + QStringLiteral("\t") + hiddenEcho(QStringLiteral("poolMgrKey"), missingKeyMarker()) +
         QStringLiteral("\r?>\r\r\r\r");
}

QString aspTitleBlock() {
  return QStringLiteral("<% ' %1\r\t\tIf Request.QueryString(\"title\")<>\"\" Then\r\t\t\tResponse.Write("
                        "Server.HTMLEncode(Request.QueryString(\"title\")))\r\t\tElse\r\t\t\tResponse.Write("
                        "\"Kestrova 2008\")\r\t\tEnd If\r\t\t' %1 %>")
      .arg(kStars);
}

QString aspInputBlock() {
  auto test = [](const char *key, const QString &whenEmpty, const char *name) {
    // Unlike in the PHP helper, whenEmpty is plain HTML here. It is placed between the double
    // quotes of a Response.Write call, so it must hold no double quote.
    return QStringLiteral(
               "\tIf Request.QueryString(\"%1\")<>\"\" Then\r\t\tResponse.Write(\"<input "
               "type='hidden' name='%3' value='\" & Server.HTMLEncode(Request.QueryString(\"%1\")) & "
               "\"'>\")\r\tElse\r\t\tResponse.Write(\"%2\")\r\tEnd If\r")
        .arg(QLatin1String(key), whenEmpty, QLatin1String(name));
  };
  return QStringLiteral("<% ' %1\r").arg(kStars) +
         test("email",
              QStringLiteral("Send Picks to (Email Address): <input type='text' name='recipient' size='30'>"),
              "recipient") +
         test("title", QStringLiteral("<input type='hidden' name='pool_title' value='Kestrova'>"),
              "pool_title") +
         test("url",
              QStringLiteral("<input type='hidden' name='redirect' value='%1'>")
                  .arg(WebFormState::serviceHome()),
              "redirect") +
         QStringLiteral("' %1\r%>\r").arg(kStars);
}

QString aspTiebreakerBlock() {
  return QStringLiteral(
             "<% ' %1\r\tIf Request.QueryString(\"tie\")<>\"0\" Then\r\t\tResponse.Write(\"<p><input "
             "name='tiebreaker' type='text' value='' size=4></p><p>(Total Points, final "
             "game)</p>\")\r\tEnd If\r' %1 %>\r")
      .arg(kStars);
}

bool isHostName(const QString &text) {
  // The lookahead limits the whole name to 253 characters, and each label has 1 to 63 letters,
  // digits or inner hyphens. So mail.example.com passes, while -mail and mail:25 do not.
  static const QRegularExpression host(
      QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-"
                     "z0-9-]{0,61}[A-Za-z0-9])?)*$"));
  return host.match(text).hasMatch();
}

QString siteOf(const QString &address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // Both schemes need a host, and an address with a user name or password before the host is
  // refused.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      url.host().isEmpty() || !url.userInfo().isEmpty())
    return {};
  return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
             .toString(QUrl::FullyEncoded) +
         QLatin1Char('/');
}

QStringList sendToAddresses(const QString &sendTo) {
  QStringList out;
  for (const QString &piece : sendTo.split(QLatin1Char(',')))
    if (!piece.trimmed().isEmpty())
      out << piece.trimmed();
  return out;
}

bool isMailAddress(const QString &address) {
  // Narrower than either script's own check (PHP's filter, the ASP pattern), so an address
  // taken here is never refused there.
  static const QRegularExpression pattern(
      QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*@"
                     "(?:[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?\\.)+[A-Za-z]{2,63}$"));
  // The index of the first "@" equals the length of the local part, hence the limit of 64. Without
  // an "@" the index is -1 and passes this test, but the pattern then refuses the text. The
  // pattern also wants a dotted domain, so a@localhost fails.
  return address.size() <= 254 && address.indexOf(QLatin1Char('@')) <= 64 &&
         pattern.match(address).hasMatch();
}

QString sendToProblem(const QString &sendTo) {
  const QStringList addresses = sendToAddresses(sendTo);
  const QString howTo = QStringLiteral("Enter one or two e-mail addresses, separated by \",\".");
  // The checks go from the whole to the parts: no address, too many, then the first malformed one,
  // which the message quotes.
  if (addresses.isEmpty())
    return QStringLiteral("The Send To Email Address holds no e-mail address. ") + howTo;
  if (addresses.size() > 2)
    return QStringLiteral("The Send To Email Address holds %1 addresses, but the form sends to two at most. ")
               .arg(addresses.size()) +
           howTo;
  for (const QString &address : addresses)
    if (!isMailAddress(address))
      return QStringLiteral("\"%1\" in the Send To Email Address is not a valid e-mail address. ")
                 .arg(address) +
             howTo;
  return {};
}

QString PHPscript(const QString &sendTo, const QString &site) {
  QString text = Bundle::PHP_SendMail_WebEntry_Template();
  QStringList quoted;
  for (const QString &address : sendToAddresses(sendTo))
    quoted << phpSingleQuoted(address);
  text.replace(QStringLiteral("$ALLOWED_RECIPIENTS = array();"),
               QStringLiteral("$ALLOWED_RECIPIENTS = array(%1);").arg(quoted.join(QStringLiteral(", "))));
  text.replace(QStringLiteral("$POOL_SITE = '';"),
               QStringLiteral("$POOL_SITE = %1;").arg(phpSingleQuoted(site)));
  return text;
}

std::optional<QString> ASPscript(const QString &mailServer, const QString &sendTo, const QString &site) {
  // The server name is inserted without quoting, so its characters are limited here first. An
  // empty optional lets the caller tell a refused name from a script.
  if (!isHostName(mailServer))
    return std::nullopt;
  QString text = Bundle::KV_SendMail_WebEntry_Template();
  text.replace(QStringLiteral("#MailServer#"), mailServer);
  text.replace(QStringLiteral("Const ALLOWED_RECIPIENTS = \"\""),
               QStringLiteral("Const ALLOWED_RECIPIENTS = %1")
                   .arg(aspQuoted(sendToAddresses(sendTo).join(QLatin1Char(',')))));
  text.replace(QStringLiteral("Const POOL_SITE = \"\""),
               QStringLiteral("Const POOL_SITE = %1").arg(aspQuoted(site)));
  return text;
}

} // namespace MailScripts
