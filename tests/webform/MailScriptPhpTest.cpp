#include "../exchange/ExchangeFixture.h"

#include "common/HeadlessChromium.h"
#include "common/TestPaths.h"
#include "exchange/WebEntryRecord.h"
#include "webform/EntryFormFiles.h"
#include "webform/EntryFormPage.h"
#include "webform/MailScripts.h"
#include "webform/WebFormState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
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
    php.start(QStringLiteral("php"),
              {QStringLiteral("-d"), QStringLiteral("sendmail_path=") + capture, QStringLiteral("-S"),
               QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("-t"), site});
    ASSERT_TRUE(php.waitForStarted()) << "php-cli is missing";
    for (int i = 0; i < 100; ++i) {
      QTcpSocket probe;
      probe.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
      if (probe.waitForConnected(100))
        return;
      QThread::msleep(50);
    }
    FAIL() << "php -S did not start";
  }
  void TearDown() override {
    php.terminate();
    php.waitForFinished(5000);
    ExchangeFixture::TearDown();
  }

  Reply request(const QString &path, const QList<std::pair<QString, QString>> &form = {}) {
    QStringList args{QStringLiteral("-s"), QStringLiteral("-D"), QStringLiteral("-")};
    for (const auto &[key, value] : form)
      args << QStringLiteral("--data-urlencode") << key + QLatin1Char('=') + value;
    args << QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(path);
    QProcess curl;
    curl.start(QStringLiteral("curl"), args);
    EXPECT_TRUE(curl.waitForFinished(20000));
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

  const int before = entryCount();
  ASSERT_EQ(WebEntryRecord::Import_Java_File(doc, sent.first()), 1);
  const EntryClass &added = entry(before + 1);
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
  const int before = entryCount();
  ASSERT_EQ(WebEntryRecord::Import_Java_File(doc, sent.first()), 1);
  const EntryClass &added = entry(before + 1);
  EXPECT_EQ(added.name, QStringLiteral("Ann Lee"));
  EXPECT_EQ(added.info.value(0), QStringLiteral("Hawks"));
  EXPECT_EQ(added.tie, QStringLiteral("141"));
  // Favourites: every first-round game went to a team, and the final has a winner.
  for (int g : {1, 32, 63})
    EXPECT_GT(added.picks(g), 0) << g;
}

} // namespace
