#include "../../exchange/ExchangeFixture.h"

#include "common/ChildProcess.h"
#include "common/HeadlessChromium.h"
#include "common/TestPaths.h"
#include "exchange/WebEntryRecord.h"
#include "model/Globals.h"
#include "webform/engine/EntryFormFiles.h"
#include "webform/engine/EntryFormPage.h"
#include "webform/engine/MailScripts.h"
#include "webform/engine/WebFormState.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

namespace {

struct Reply {
  QString headers;
  QString body;
};

// The generated PHP under php's own web server, its mail() handed to a script that keeps
// every message as a file.
class MailScriptPhpTest : public ExchangeFixture {
protected:
  void SetUp() override {
    ExchangeFixture::SetUp();
    site = dir.filePath(QStringLiteral("site"));
    mails = dir.filePath(QStringLiteral("mails"));
    ASSERT_TRUE(QDir().mkpath(site) && QDir().mkpath(mails));
    const QString capture = dir.filePath(QStringLiteral("sendmail.sh"));
    QFile sh(capture);
    ASSERT_TRUE(sh.open(QIODevice::WriteOnly));
    sh.write(QStringLiteral("#!/bin/sh\ncat > \"%1/mail-$$.txt\"\n").arg(mails).toUtf8());
    sh.close();
    sh.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    port = TestPaths::freeLocalPort();
    php.setWorkingDirectory(site);
    // Errors are displayed, as on many hosts, so a script that fails shows it in its page. The
    // time limit (of processor time) is far below a host's usual 30 seconds: a script whose work
    // grows too fast with what a post holds runs into it.
    php.start(QStringLiteral("php"),
              {QStringLiteral("-d"), QStringLiteral("sendmail_path=") + capture, QStringLiteral("-d"),
               QStringLiteral("display_errors=1"), QStringLiteral("-d"), QStringLiteral("post_max_size=8M"),
               QStringLiteral("-d"), QStringLiteral("max_execution_time=5"), QStringLiteral("-S"),
               QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-t"), site});
    ASSERT_TRUE(php.waitForStarted(TestWait::kHangBoundMs)) << "php-cli is missing";
    // php says nothing once it listens: the port is tried until it answers, or php has ended.
    for (QDeadlineTimer bound(TestWait::kHangBound);
         !bound.hasExpired() && php.state() == QProcess::Running;) {
      QTcpSocket probe;
      probe.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
      if (probe.waitForConnected(100))
        return;
      QThread::msleep(50);
    }
    FAIL() << "php -S did not start: " << php.readAllStandardError().toStdString();
  }
  void TearDown() override {
    php.terminate();
    php.waitForFinished(TestWait::kHangBoundMs);
    ExchangeFixture::TearDown();
  }

  // A GET without a form; a POST of the form, url-encoded as a browser sends it (NUL and all).
  Reply request(const QString &path, const QList<std::pair<QString, QString>> &form = {}) {
    QStringList args{QStringLiteral("-s"), QStringLiteral("-D"), QStringLiteral("-")};
    if (!form.isEmpty()) {
      QByteArray body;
      for (const auto &[key, value] : form)
        body +=
            (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
      const QString file = dir.filePath(QStringLiteral("post.txt"));
      QFile post(file);
      EXPECT_TRUE(post.open(QIODevice::WriteOnly) && post.write(body) == body.size());
      post.close();
      args << QStringLiteral("--data-binary") << QLatin1Char('@') + file;
    }
    args << QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(path);
    QProcess curl;
    curl.start(QStringLiteral("curl"), args);
    EXPECT_TRUE(ChildProcess::finishes(curl));
    const QString out = QString::fromUtf8(curl.readAllStandardOutput());
    const qsizetype split = out.indexOf(QStringLiteral("\r\n\r\n"));
    return {out.left(split), out.mid(split + 4)};
  }

  QStringList sentMails() {
    QStringList out;
    for (const QFileInfo &fi : QDir(mails).entryInfoList(QDir::Files)) {
      QFile f(fi.filePath());
      if (f.open(QIODevice::ReadOnly))
        out << QString::fromUtf8(f.readAll());
    }
    return out;
  }

  // The mails sent since the last call, taken out of the capture folder.
  QStringList takeMails() {
    const QStringList out = sentMails();
    for (const QFileInfo &fi : QDir(mails).entryInfoList(QDir::Files))
      QFile::remove(fi.filePath());
    return out;
  }

  void writeScript(const QString &sendTo) {
    ASSERT_TRUE(
        EntryFormFiles::writeText(QDir(site).filePath(QStringLiteral("SendMail_WebEntry.php")),
                                  MailScripts::PHPscript(sendTo, QStringLiteral("https://pool.example/"))));
  }

  // A mail as the import page reads it: decoded first, then imported; the entries it added.
  QList<EntryClass> importMail(const QString &mail) {
    const int before = entryCount();
    WebEntryRecord::Import_Java_File(doc, Globals::StripEmailEncodings(mail));
    QList<EntryClass> added;
    for (int i = before + 1; i <= entryCount(); ++i)
      added << entry(i);
    return added;
  }

  // A page for the participant, never PHP's own error text with the script's path in it. (PHP's
  // notice of an oversized post comes before any script runs and names no file.)
  void expectPlainPage(const Reply &reply) {
    for (const QString &leak :
         {QStringLiteral("Fatal error"), QStringLiteral("Uncaught"), QStringLiteral("Stack trace"), site})
      EXPECT_FALSE(reply.body.contains(leak)) << leak.toStdString() << "\n"
                                              << reply.body.left(2000).toStdString();
  }

  QString picksOf(const EntryClass &e) {
    QStringList list;
    for (int g = 1; g <= 67; ++g)
      list << QString::number(e.picks(g));
    return list.join(u',');
  }

  QString site, mails;
  int port = 0;
  QProcess php;
};

TEST_F(MailScriptPhpTest, SubmittedFormIsMailedToThePoolManagerAsARecordTheImportReadsBack) {
  ASSERT_TRUE(EntryFormFiles::writeText(
      QDir(site).filePath(QStringLiteral("SendMail_WebEntry.php")),
      MailScripts::PHPscript(QStringLiteral("pm@pool.example"),
                             MailScripts::siteOf(QStringLiteral("https://pool.example/x")))));
  const QString picks = picksOf(entry(2));
  const Reply reply =
      request(QStringLiteral("SendMail_WebEntry.php"), {{"recipient", "thief@evil.example"},
                                                        {"pool_title", "Spring Pool"},
                                                        {"redirect", "https://pool.example/thanks.html"},
                                                        {"field0", "Ann Lee"},
                                                        {"field1", "ann@example.com"},
                                                        {"field2", "Hawks"},
                                                        {"tiebreaker", "141"},
                                                        {"picks", picks}});
  EXPECT_TRUE(reply.headers.contains(QStringLiteral("Location: https://pool.example/thanks.html")))
      << reply.headers.toStdString();
  const QStringList sent = sentMails();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent.first().contains(QStringLiteral("To: pm@pool.example")));
  EXPECT_FALSE(sent.first().contains(QStringLiteral("evil.example")));

  const QList<EntryClass> imported = importMail(sent.first());
  ASSERT_EQ(imported.size(), 1);
  const EntryClass &added = imported.first();
  EXPECT_EQ(added.name, QStringLiteral("Ann Lee"));
  EXPECT_EQ(added.email, QStringLiteral("ann@example.com"));
  EXPECT_EQ(added.info.value(0), QStringLiteral("Hawks"));
  EXPECT_EQ(added.tie, QStringLiteral("141"));
  EXPECT_EQ(picksOf(added), picks);
}

TEST_F(MailScriptPhpTest, ForeignRedirectsAndHeaderInjectionAreRefused) {
  ASSERT_TRUE(EntryFormFiles::writeText(
      QDir(site).filePath(QStringLiteral("s.php")),
      MailScripts::PHPscript(QStringLiteral("pm@pool.example"), QStringLiteral("https://pool.example/"))));
  const QList<std::pair<QString, QString>> base{
      {"field0", "Ann"}, {"field1", "ann@example.com"}, {"picks", "1,2,3"}};
  auto with = [&](const QString &key, const QString &value) {
    auto form = base;
    form.append({key, value});
    return form;
  };
  Reply r = request(QStringLiteral("s.php"),
                    with(QStringLiteral("redirect"), QStringLiteral("https://pool.example.evil.org/")));
  EXPECT_FALSE(r.headers.contains(QStringLiteral("Location:")));
  r = request(QStringLiteral("s.php"),
              with(QStringLiteral("redirect"), QStringLiteral("https://pool.example/ok\r\nSet-Cookie: a=b")));
  EXPECT_FALSE(r.headers.contains(QStringLiteral("Set-Cookie")));
  const int mailed = static_cast<int>(sentMails().size());
  r = request(QStringLiteral("s.php"),
              with(QStringLiteral("pool_title"), QStringLiteral("Pool\r\nBcc: all@evil.example")));
  EXPECT_TRUE(r.body.contains(QStringLiteral("Entry not sent")));
  EXPECT_EQ(sentMails().size(), mailed);
  for (const QString &m : sentMails())
    EXPECT_FALSE(m.contains(QStringLiteral("Bcc:")));
}

TEST_F(MailScriptPhpTest, SharedPhpFormEchoesNoQueryValueAsMarkup) {
  WebFormState state = WebFormState::fromPool(doc);
  QString error;
  const QStringList written = EntryFormFiles::writePhpShared(doc, state, site, true, &error);
  ASSERT_EQ(written.size(), 2) << error.toStdString();
  EXPECT_TRUE(written.at(1).endsWith(QStringLiteral("_ff.php")));
  const QStringList corpus{
      QStringLiteral("'><script>alert(1)</script>"), QStringLiteral("\"><img src=x onerror=alert(1)>"),
      QStringLiteral("</title><svg onload=alert(1)>"), QStringLiteral("x'onmouseover='alert(1)")};
  for (const QString &attack : corpus) {
    const QString enc = QString::fromLatin1(QUrl::toPercentEncoding(attack));
    const QString query = QStringLiteral("?title=%1&email=%1&url=%1&tie=%1&key=%1").arg(enc);
    for (const QString &file : written) {
      const Reply r = request(QFileInfo(file).fileName() + query);
      ASSERT_TRUE(r.headers.contains(QStringLiteral("200 OK"))) << r.headers.toStdString();
      EXPECT_FALSE(r.body.contains(attack)) << attack.toStdString();
      EXPECT_FALSE(r.body.contains(QStringLiteral("alert(1)</script>")));
      EXPECT_FALSE(r.body.contains(QStringLiteral("<img src=x")));
      EXPECT_FALSE(r.body.contains(QStringLiteral("<svg")));
      EXPECT_TRUE(r.body.contains(
          QStringLiteral("name='poolMgrKey' value='%1'").arg(MailScripts::missingKeyMarker())));
    }
  }
}

} // namespace

namespace {

// The whole road in a browser: the generated form, filled and submitted in Chromium, posts to
// the generated script, whose mail the import reads back as the bracket the page picked.
TEST_F(MailScriptPhpTest, FormSubmittedInChromiumArrivesAsTheBracketItPicked) {
  WebFormState state = WebFormState::fromPool(doc);
  state.method = WebFormState::Advanced;
  state.database = WebFormState::NoDatabase;
  state.scriptType = WebFormState::Php;
  state.phpActionPath = QStringLiteral("SendMail_WebEntry.php");
  state.email = QStringLiteral("pm@pool.example");
  state.redirect = QStringLiteral("http://127.0.0.1:%1/thanks.html").arg(port);
  state.tiebreakerValue = 1;
  state.include[2] = true;
  QString page = EntryFormPage(doc, state).WebEntryFormContents(EntryFormPage::OwnForm);
  ASSERT_FALSE(page.isEmpty());
  page.replace(
      QStringLiteral("</body>"),
      QStringLiteral(
          "<script>var f=document.forms['Web_Entry'];"
          "f.field0.value='Ann Lee'; f.field1.value='ann@example.com'; f.field2.value='Hawks';"
          "f.tiebreaker.value='141'; pickFavorites(); if (checkForm()) f.submit();</script></body>"));
  ASSERT_TRUE(EntryFormFiles::writeText(QDir(site).filePath(QStringLiteral("form.html")), page));
  ASSERT_TRUE(
      EntryFormFiles::writeText(QDir(site).filePath(QStringLiteral("SendMail_WebEntry.php")),
                                MailScripts::PHPscript(state.email, MailScripts::siteOf(state.redirect))));
  ASSERT_TRUE(EntryFormFiles::writeText(QDir(site).filePath(QStringLiteral("thanks.html")),
                                        QStringLiteral("<html><body data-result=\"thanks\"></body></html>")));
  const QString dom =
      HeadlessChromium::renderedUrl(QStringLiteral("http://127.0.0.1:%1/form.html").arg(port), 10000);
  EXPECT_EQ(HeadlessChromium::result(dom), QStringLiteral("thanks"));
  const QStringList sent = sentMails();
  ASSERT_EQ(sent.size(), 1);
  const QList<EntryClass> imported = importMail(sent.first());
  ASSERT_EQ(imported.size(), 1);
  const EntryClass &added = imported.first();
  EXPECT_EQ(added.name, QStringLiteral("Ann Lee"));
  EXPECT_EQ(added.info.value(0), QStringLiteral("Hawks"));
  EXPECT_EQ(added.tie, QStringLiteral("141"));
  // Favourites: every first-round game went to a team, and the final has a winner.
  for (int g : {1, 32, 63})
    EXPECT_GT(added.picks(g), 0) << g;
}

} // namespace

namespace {

// One post is one entry under the name typed, whatever its fields hold: no value carries a
// marker or a record end into the mail, also once the import has decoded the mail's escapes.
TEST_F(MailScriptPhpTest, OnePostImportsAsOneEntryWhateverItsFieldsHold) {
  writeScript(QStringLiteral("pm@pool.example"));
  const QString picks = picksOf(entry(2));
  const QString kelvin(QChar(0x212A));
  struct Case {
    QString name, info, wantName, wantInfo;
  };
  const Case cases[] = {
      // ":END" hidden inside itself; further records started in the name and the info field.
      {"Alice:E:ENDND JavaName:Bob Impersonated", "x:E:ENDND JavaName:Carol Fake", "Alice :Bob Impersonated",
       "x :Carol Fake"},
      // A marker's name at the end of a value, which its own ":END" would complete.
      {"Ann javaNAME", "Hawks JavaInfo2", "Ann", "Hawks"},
      // Escapes the import decodes, and a character it drops.
      {"Java=4Eame=3ABob",
       QStringLiteral("Java\x03"
                      "Data:5,5,5"),
       "Java4Eame3ABob", "Java Data:5,5,5"},
      // Picks and a tiebreaker ahead of the real ones; the import reads the Kelvin sign as K.
      {"Ann", "JavaData:5,5,5 JavaTiebrea" + kelvin + "er:999", "Ann", ":5,5,5 :999"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const Reply reply = request(QStringLiteral("SendMail_WebEntry.php"), {{"field0", c.name},
                                                                          {"field1", "ann@example.com"},
                                                                          {"field2", c.info},
                                                                          {"tiebreaker", "141"},
                                                                          {"picks", picks}});
    expectPlainPage(reply);
    const QStringList sent = takeMails();
    ASSERT_EQ(sent.size(), 1) << reply.body.toStdString();
    const QList<EntryClass> added = importMail(sent.first());
    EXPECT_EQ(added.size(), 1);
    if (added.size() != 1)
      continue;
    EXPECT_EQ(added[0].name, c.wantName);
    EXPECT_EQ(added[0].email, QStringLiteral("ann@example.com"));
    EXPECT_EQ(added[0].info.value(0), c.wantInfo);
    EXPECT_EQ(added[0].tie, QStringLiteral("141"));
    EXPECT_EQ(picksOf(added[0]), picks);
  }
}

// Mail takes lines of at most 998 bytes. The longest values a form may send, in characters of
// two, three and four bytes, still give a mail whose every line, headers and body, keeps within
// that, and the import reads each value back whole.
TEST_F(MailScriptPhpTest, EveryLineOfTheMailKeepsWithinMailsLimitAndImportsWhole) {
  writeScript(QStringLiteral("pm@pool.example"));
  const QString picks = picksOf(entry(2));
  const QString emoji = QString::fromUcs4(U"\U0001F3C0");
  const QString euro(QChar(0x20AC));
  const QString name = QString(200, QChar(0xE9));
  const QList<QString> info{QString(2000, QChar(0xE9)), euro.repeated(2000), emoji.repeated(1000),
                            QString(2000, u'a'), QStringLiteral("x=z,").repeated(500)};
  QList<std::pair<QString, QString>> form{{"pool_title", euro.repeated(200)},
                                          {"field0", name},
                                          {"field1", "ann@example.com"},
                                          {"tiebreaker", "141"},
                                          {"picks", picks}};
  for (int i = 0; i < info.size(); ++i)
    form.append({QStringLiteral("field%1").arg(i + 2), info[i]});
  const Reply reply = request(QStringLiteral("SendMail_WebEntry.php"), form);
  expectPlainPage(reply);
  EXPECT_TRUE(reply.body.contains(QStringLiteral("Your bracket has been sent")))
      << reply.body.left(2000).toStdString();
  const QStringList sent = takeMails();
  ASSERT_EQ(sent.size(), 1);
  const QByteArray bytes = sent.first().toUtf8();
  EXPECT_GT(bytes.size(), 20000) << "every value was mailed";
  int longest = 0;
  for (const QByteArray &line : bytes.split('\n'))
    longest = std::max(longest, static_cast<int>(line.size() - (line.endsWith('\r') ? 1 : 0)));
  EXPECT_LE(longest, 998);

  const QList<EntryClass> added = importMail(sent.first());
  ASSERT_EQ(added.size(), 1);
  EXPECT_EQ(added[0].name, name);
  EXPECT_EQ(added[0].info, info);
  EXPECT_EQ(added[0].tie, QStringLiteral("141"));
  EXPECT_EQ(picksOf(added[0]), picks);
}

// The address page allows two send-to addresses; the script mails the entry to both.
TEST_F(MailScriptPhpTest, TwoSendToAddressesBothReceiveTheEntry) {
  writeScript(QStringLiteral("pm@pool.example, co-manager@pool.example"));
  const Reply reply =
      request(QStringLiteral("SendMail_WebEntry.php"), {{"redirect", "https://pool.example/thanks.html"},
                                                        {"field0", "Ann Lee"},
                                                        {"field1", "ann@example.com"},
                                                        {"picks", picksOf(entry(2))}});
  EXPECT_TRUE(reply.headers.contains(QStringLiteral("Location: https://pool.example/thanks.html")))
      << reply.body.toStdString();
  const QStringList sent = takeMails();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent.first().contains(QStringLiteral("To: pm@pool.example, co-manager@pool.example")));
}

// Requests the scripts do not expect get a plain page that says what happened, with errors
// displayed by the server; nothing is mailed unless the page says it was sent.
TEST_F(MailScriptPhpTest, OddRequestsGetAPlainPageThatSaysWhatHappened) {
  writeScript(QStringLiteral("pm@pool.example"));
  QString error;
  const QStringList shared =
      EntryFormFiles::writePhpShared(doc, WebFormState::fromPool(doc), site, false, &error);
  ASSERT_EQ(shared.size(), 1) << error.toStdString();
  const QString script = QStringLiteral("SendMail_WebEntry.php");
  const QList<std::pair<QString, QString>> entryForm{
      {"field0", "Ann Lee"}, {"field1", "ann@example.com"}, {"picks", picksOf(entry(2))}};
  auto with = [&](const QString &key, const QString &value) {
    auto form = entryForm;
    form.append({key, value});
    return form;
  };
  const QString nul(QChar(0));
  struct Case {
    const char *what;
    QString path;
    QList<std::pair<QString, QString>> form;
    QString says;     // in the page
    QString imported; // the name the mail imports as; empty when nothing may be mailed
  };
  const Case cases[] = {
      {"array query values",
       QFileInfo(shared.first()).fileName() + "?title[]=x&email[]=y&url[]=z&key[]=k&tie[]=1",
       {},
       "name='pool_title' value='Kestrova'",
       {}},
      {"NUL in fields",
       script,
       {{"field0", "Ann" + nul + "Lee"},
        {"field1", "ann@example.com" + nul},
        {"field2", nul},
        {"tiebreaker", "141" + nul},
        {"picks", picksOf(entry(2)) + nul}},
       "Your bracket has been sent",
       "Ann Lee"},
      {"line break in the redirect",
       script,
       with("redirect", "https://pool.example/ok\r\nSet-Cookie: a=b"),
       "Entry not sent",
       {}},
      {"NUL in the redirect",
       script,
       with("redirect", "https://pool.example/ok" + nul),
       "Entry not sent",
       {}},
      {"10 MB post",
       script,
       with("field2", QString(10 * 1024 * 1024, QLatin1Char('x'))),
       "larger than this server accepts",
       {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Reply reply = request(c.path, c.form);
    expectPlainPage(reply);
    EXPECT_TRUE(reply.body.contains(c.says)) << reply.body.left(2000).toStdString();
    const QStringList sent = takeMails();
    if (c.imported.isEmpty()) {
      EXPECT_TRUE(sent.isEmpty());
      continue;
    }
    EXPECT_EQ(sent.size(), 1);
    const QList<EntryClass> added = importMail(sent.value(0));
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(added.value(0).name, c.imported);
  }
}

// The ASP script cannot run here: its text does what the PHP script's does, with the same
// clean-up of record values, repeated until nothing changes, and the same two addresses.
TEST_F(MailScriptPhpTest, AspScriptCleansValuesAndTakesAddressesAsThePhpScriptDoes) {
  const auto asp = MailScripts::ASPscript(QStringLiteral("smtp.pool.example"),
                                          QStringLiteral("pm@pool.example, co@pool.example"),
                                          QStringLiteral("https://pool.example/"));
  ASSERT_TRUE(asp);
  const QString php = MailScripts::PHPscript(QStringLiteral("pm@pool.example"), {});
  EXPECT_TRUE(
      asp->contains(QStringLiteral("Const ALLOWED_RECIPIENTS = \"pm@pool.example,co@pool.example\"")));
  EXPECT_TRUE(asp->contains(QStringLiteral("Split(ALLOWED_RECIPIENTS, \",\")")));
  // The marker pattern of each script: the one regular expression that names "Java(?:".
  auto pattern = [](const QString &text, const QString &open, const QString &close) {
    const qsizetype at = text.indexOf(QStringLiteral("Java(?:"));
    const qsizetype from = text.lastIndexOf(open, at) + open.size();
    return text.mid(from, text.indexOf(close, at) - from);
  };
  const QString phpPattern = pattern(php, QStringLiteral("'/"), QStringLiteral("/i'"));
  EXPECT_TRUE(phpPattern.startsWith(QStringLiteral(":END|"))) << phpPattern.toStdString();
  EXPECT_EQ(pattern(*asp, QStringLiteral("re.Pattern = \""), QStringLiteral("\"")), phpPattern);
  const qsizetype fn = asp->indexOf(QStringLiteral("Function RecordValue"));
  const QString recordValue = asp->mid(fn, asp->indexOf(QStringLiteral("End Function"), fn) - fn);
  for (const char *step : {"re.IgnoreCase = True", "re.Pattern = \"[\\x00-\\x1F\\x7F]+\"",
                           "Replace(v, ChrW(&H212A), \"K\")", "Loop While v <> before"})
    EXPECT_TRUE(recordValue.contains(QLatin1String(step))) << step;
  // The redirect is checked before the entry goes, as the title is.
  EXPECT_LT(asp->indexOf(QStringLiteral("redirect = HeaderValue(")),
            asp->indexOf(QStringLiteral("msg.Send")));
}

} // namespace

namespace {

// The longest value the import takes for each field, as each script states it.
QMap<QString, int> limitsIn(const QString &text, const QString &start, const QString &end,
                            const QString &entry) {
  const qsizetype from = text.indexOf(start) + start.size();
  const QString table = text.mid(from, text.indexOf(end, from) - from);
  QMap<QString, int> limits;
  const QRegularExpression pattern(entry);
  for (auto it = pattern.globalMatch(table); it.hasNext();) {
    const auto match = it.next();
    limits.insert(match.captured(1), match.captured(2).toInt());
  }
  return limits;
}

// A field longer than the import takes is refused before the script cleans it of markers, work
// that grows faster than the value's length: the longest value nested as deep as it goes is
// still mailed within php's low time limit, and a much longer one is refused, not left to run.
TEST_F(MailScriptPhpTest, FieldsLongerThanTheImportTakesAreRefusedBeforeTheyAreCleaned) {
  writeScript(QStringLiteral("pm@pool.example"));
  const QString picks = picksOf(entry(2));
  // "x", k times ":E", k times "ND", "y": each pass of the clean-up finds only the innermost
  // ":END", and taking it out joins the next one.
  auto nested = [](qsizetype length) {
    const qsizetype k = (length - 2) / 4;
    return QStringLiteral("x") + QStringLiteral(":E").repeated(k) + QStringLiteral("ND").repeated(k) +
           QStringLiteral("y").repeated(length - 1 - 4 * k);
  };
  const QString emoji = QString::fromUcs4(U"\U0001F3C0"); // two UTF-16 units, as the import counts
  const QString address = QStringLiteral("@example.com");
  struct Case {
    const char *what;
    QString field, value;
    QString imported; // the value the import reads back; empty when the post is refused
  };
  const Case cases[] = {
      {"name at the limit", "field0", QString(200, u'a'), QString(200, u'a')},
      {"name of 200 accented letters", "field0", QString(200, QChar(0xE9)), QString(200, QChar(0xE9))},
      {"name over the limit", "field0", QString(201, u'a'), {}},
      {"name over the limit in UTF-16 units", "field0", emoji.repeated(101), {}},
      {"e-mail address at the limit", "field1", QString(254 - address.size(), u'a') + address,
       QString(254 - address.size(), u'a') + address},
      {"e-mail address over the limit", "field1", QString(255 - address.size(), u'a') + address, {}},
      {"information field nested at the limit", "field2", nested(2000), "xyyy"},
      {"information field over the limit", "field6", QString(2001, u'a'), {}},
      {"information field nested, 192 KB", "field2", nested(192 * 1024), {}},
      {"information field of 7 MB", "field4", QString(7 * 1024 * 1024, u'a'), {}},
      {"tiebreaker at the limit", "tiebreaker", QString(20, u'1'), QString(20, u'1')},
      {"tiebreaker over the limit", "tiebreaker", QString(21, u'1'), {}},
      {"picks over the limit", "picks", picks + u',' + QString(1000 - picks.size(), u'0'), {}},
      {"pool title over the limit", "pool_title", QString(201, u'a'), {}},
      {"pool title of 7 MB", "pool_title", QString(7 * 1024 * 1024, u'a'), {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QList<std::pair<QString, QString>> form{
        {"field0", "Ann Lee"}, {"field1", "ann@example.com"}, {"field2", "Hawks"}, {"picks", picks}};
    bool replaced = false;
    for (auto &[key, value] : form)
      if (key == c.field) {
        value = c.value;
        replaced = true;
      }
    if (!replaced)
      form.append({c.field, c.value});
    const Reply reply = request(QStringLiteral("SendMail_WebEntry.php"), form);
    expectPlainPage(reply);
    const QStringList sent = takeMails();
    if (c.imported.isEmpty()) {
      EXPECT_TRUE(reply.body.contains(QStringLiteral("Entry not sent")))
          << reply.body.left(2000).toStdString();
      EXPECT_TRUE(reply.body.contains(QStringLiteral("longer than"))) << reply.body.left(2000).toStdString();
      EXPECT_TRUE(sent.isEmpty());
      continue;
    }
    EXPECT_TRUE(reply.body.contains(QStringLiteral("Your bracket has been sent")))
        << reply.headers.toStdString() << reply.body.left(2000).toStdString();
    ASSERT_EQ(sent.size(), 1);
    const QList<EntryClass> added = importMail(sent.first());
    ASSERT_EQ(added.size(), 1);
    const EntryClass &e = added.first();
    const QString got = c.field == QLatin1String("field0")   ? e.name
                        : c.field == QLatin1String("field1") ? e.email
                        : c.field == QLatin1String("field2") ? e.info.value(0)
                                                             : e.tie;
    EXPECT_EQ(got, c.imported);
  }
}

// The ASP script cannot run here: it refuses the same fields at the same lengths as the PHP
// script, and those are the import's own: a record with a value at the limit imports, one a
// character longer does not.
TEST_F(MailScriptPhpTest, BothScriptsRefuseWhatTheImportRefusesAndNothingItTakes) {
  const QString php = MailScripts::PHPscript(QStringLiteral("pm@pool.example"), {});
  const auto asp =
      MailScripts::ASPscript(QStringLiteral("smtp.pool.example"), QStringLiteral("pm@pool.example"),
                             QStringLiteral("https://pool.example/"));
  ASSERT_TRUE(asp);
  const QMap<QString, int> phpLimits = limitsIn(php, QStringLiteral("$FIELD_LIMITS = array("),
                                                QStringLiteral(");"), QStringLiteral("'(\\w+)' => (\\d+)"));
  const QMap<QString, int> aspLimits = limitsIn(*asp, QStringLiteral("Const FIELD_LIMITS = \""),
                                                QStringLiteral("\""), QStringLiteral("(\\w+)=(\\d+)"));
  EXPECT_EQ(phpLimits.keys(), (QStringList{"field0", "field1", "field2", "field3", "field4", "field5",
                                           "field6", "picks", "tiebreaker"}));
  EXPECT_EQ(aspLimits, phpLimits);
  // Each script checks before it cleans the first value.
  EXPECT_LT(php.indexOf(QStringLiteral("foreach ($FIELD_LIMITS")),
            php.indexOf(QStringLiteral("$name = kv_record_value(")));
  EXPECT_LT(asp->indexOf(QStringLiteral("For Each item In Split(FIELD_LIMITS")),
            asp->indexOf(QStringLiteral("name = RecordValue(")));

  const QString picks = picksOf(entry(2));
  auto record = [&](const QString &field, const QString &value) {
    QMap<QString, QString> values{{"field0", "Ann"}, {"field1", "ann@example.com"}, {"picks", picks}};
    values.insert(field, value);
    QString text = "JavaName:" + values["field0"] + ":END\r\nJavaEmail:" + values["field1"] + ":END\r\n";
    for (int i = 1; i <= 5; ++i)
      text += QStringLiteral("JavaInfo%1:").arg(i) + values.value(QStringLiteral("field%1").arg(i + 1)) +
              ":END\r\n";
    text +=
        "JavaTiebreaker:" + values.value("tiebreaker") + ":END\r\nJavaData:" + values["picks"] + ":END\r\n";
    return text;
  };
  for (auto it = phpLimits.cbegin(); it != phpLimits.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    // A value of that length that the field may hold: digits, or letters before a picks list's end.
    auto value = [&](int length) {
      if (it.key() == QLatin1String("picks"))
        return picks + u',' + QString(length - picks.size() - 1, u'0');
      if (it.key() == QLatin1String("tiebreaker"))
        return QString(length, u'1');
      return QString(length, u'a');
    };
    EXPECT_EQ(WebEntryRecord::Import_Java_File(doc, record(it.key(), value(it.value()))), 1);
    EXPECT_EQ(WebEntryRecord::Import_Java_File(doc, record(it.key(), value(it.value() + 1))), 0);
  }
}

} // namespace
