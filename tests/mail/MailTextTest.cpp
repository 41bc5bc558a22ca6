// The address and header texts of the e-mail page: recipients, collected addresses, their
// count, the mail program's link, header lines that participants' texts cannot break, and a
// typed message that stays text in its HTML body.
#include "common/HeadlessChromium.h"
#include "mail/MailAddresses.h"
#include "mail/MailBody.h"
#include "mail/MailHeaders.h"
#include "mail/MailMessage.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

TEST(MailAddresses, RecipientsSplitAtCommasLineEndsAndTheDelimiterAndSkipEmptyFields) {
  struct Case {
    QString to, delimiter;
    QStringList expected;
  } cases[] = {
      {"a@x.org,b@x.org", ",", {"a@x.org", "b@x.org"}},
      {"a@x.org, b@x.org ,", ",", {"a@x.org", "b@x.org"}},
      {"a@x.org\r\nb@x.org\rc@x.org\nd@x.org", ",", {"a@x.org", "b@x.org", "c@x.org", "d@x.org"}},
      {"a@x.org; b@x.org", ";", {"a@x.org", "b@x.org"}},
      {" , ,\r\n", ",", {}},
      {"a@x.org", "", {"a@x.org"}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(MailAddresses::recipients(c.to, c.delimiter), c.expected) << c.to.toStdString();
}

TEST(MailAddresses, CollectSortsDropsDuplicatesOfAnyCaseAndTextsWithoutAt) {
  EXPECT_EQ(
      MailAddresses::collect({"zed@x.org", "Amy@X.org", "", "no-address", "amy@x.org", "bob@x.org"}, ","),
      QStringLiteral("Amy@X.org,bob@x.org,zed@x.org"));
  EXPECT_EQ(MailAddresses::collect({"b@x.org", "a@x.org"}, ";"), QStringLiteral("a@x.org;b@x.org"));
  EXPECT_TRUE(MailAddresses::collect({}, ",").isEmpty());
}

// Unlike recipients(), the count looks at the given delimiter alone: a line break between two
// addresses still counts as 1 here, where recipients() returns two.
TEST(MailAddresses, CountFollowsTheDelimiter) {
  EXPECT_EQ(MailAddresses::count("", ","), 0);
  EXPECT_EQ(MailAddresses::count("a@x.org", ","), 1);
  EXPECT_EQ(MailAddresses::count("a@x.org,b@x.org", ","), 2);
  EXPECT_EQ(MailAddresses::count("a@x.org,b@x.org", ";"), 1);
  EXPECT_EQ(MailAddresses::count("a@x.org\r\nb@x.org", ","), 1);
}

TEST(MailAddresses, MailtoLinkEncodesEveryComponent) {
  // With false the recipients form the link's path and the sender's address does not appear. The
  // plus becomes %2B, and the subject's line break becomes %0D%0A, so "Bcc:" remains subject text.
  const QString link = MailAddresses::mailtoLink(false, "me@x.org", "a@x.org, b+c@x.org",
                                                 "Pool & picks?\r\nBcc: evil@x.org", ",");
  EXPECT_EQ(link, QStringLiteral(
                      "mailto:a@x.org,b%2Bc@x.org?subject=Pool%20%26%20picks%3F%0D%0ABcc%3A%20evil%40x.org"));
  // With true the sender's address is the path and the recipients move to the bcc field. The & and
  // = inside the recipient must be encoded, or its "cc=" would become a field of the link.
  const QString bcc = MailAddresses::mailtoLink(true, "me@x.org", "a@x.org&cc=evil@x.org", "Hi", ",");
  EXPECT_EQ(bcc, QStringLiteral("mailto:me@x.org?bcc=a@x.org%26cc%3Devil@x.org&subject=Hi"));
  const QUrl url = QUrl::fromEncoded(bcc.toLatin1(), QUrl::StrictMode);
  EXPECT_TRUE(url.isValid());
  // The fully encoded form keeps %26 as it is, so "&cc=" could match only a real field separator.
  EXPECT_FALSE(url.query(QUrl::FullyEncoded).contains(QLatin1String("&cc=")));
}

TEST(MailHeaders, AddressesWithSeparatorsOrLineBreaksAreRefused) {
  for (const char *good : {"a@x.org", "first.last+tag@sub.example.com"})
    EXPECT_TRUE(MailHeaders::isValidAddress(QString::fromLatin1(good))) << good;
  // Besides missing parts and a second @, these hold characters with a meaning of their own in a
  // header or an SMTP command: spaces, line ends, angle brackets, list separators and quotes.
  for (const char *bad : {"", "a", "@x.org", "a@", "a@b@x.org", "a b@x.org", "a@x.org\r\nRCPT TO:<e@x.org>",
                          "<a@x.org>", "a@x.org,b@x.org", "a@x.org;", "a\"@x.org"})
    EXPECT_FALSE(MailHeaders::isValidAddress(QString::fromLatin1(bad))) << bad;
}

TEST(MailHeaders, NoTextOfTheMessageStartsAHeaderOfItsOwn) {
  MailMessage message;
  message.fromAddress = "pool@x.org";
  message.fromName = "Eve \"the\" Keeper\r\nBcc: evil@x.org";
  message.subject = "Standings\r\nX-Injected: 1\nContent-Type: text/html";
  message.to = QStringList{"a@x.org", "b@x.org"};
  message.mailer = "Kestrova Application";
  const QList<QByteArray> lines = MailHeaders::lines(message, "Sat, 12 Dec 2026 20:00:00 +0000");
  // The fixed count catches a header added as a line of its own, the loop below one hidden inside
  // a line. The line at index 3 is held to the loop's check only.
  ASSERT_EQ(lines.size(), 5);
  for (const QByteArray &line : lines) {
    EXPECT_FALSE(line.contains('\r') || line.contains('\n')) << line.constData();
  }
  // Each CR and each LF turns into one space, so a CR LF pair leaves two, and quotes in the name
  // are escaped because the name is itself quoted.
  EXPECT_EQ(lines[0], QByteArray("From: \"Eve \\\"the\\\" Keeper  Bcc: evil@x.org\" <pool@x.org>"));
  EXPECT_EQ(lines[1], QByteArray("To: a@x.org, b@x.org"));
  EXPECT_EQ(lines[2], QByteArray("Subject: Standings  X-Injected: 1 Content-Type: text/html"));
  EXPECT_EQ(lines[4], QByteArray("X-Mailer: Kestrova Application"));
}

TEST(MailHeaders, TextsOutsideAsciiGoAsShortEncodedWords) {
  // The subject takes 78 bytes in UTF-8. A word of 75 characters has 63 left for Base64, which
  // holds at most 45 bytes, so this text needs more than one word.
  const QString subject =
      QStringLiteral("Résultats du tournoi — semaine %1 ✓").arg(QString(40, QLatin1Char('x')));
  const QByteArray encoded = MailHeaders::encodeText(subject);
  QString decoded;
  for (const QByteArray &word : encoded.split(' ')) {
    ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.constData();
    EXPECT_LE(word.size(), 75);
    // The 10 characters of the prefix and the 2 of the ending are cut off. Each word is decoded by
    // itself, so a character split across two words would not come back whole. The words are
    // joined without a space, as mail readers join adjacent encoded words.
    decoded += QString::fromUtf8(QByteArray::fromBase64(word.mid(10, word.size() - 12)));
  }
  EXPECT_EQ(decoded, subject);
  EXPECT_EQ(MailHeaders::mailbox(QStringLiteral("Zoë"), "z@x.org"),
            QByteArray("=?UTF-8?B?Wm/Dqw==?= <z@x.org>"));
  EXPECT_EQ(MailHeaders::mailbox({}, "z@x.org"), QByteArray("z@x.org"));
}

// The typed message in its HTML body is text wherever HTML takes text, as Chromium reads it: as an
// element's content and as an attribute's value, quoted or not. Each message here would otherwise
// end an attribute or a tag there and make mark-up of the rest.
TEST(MailBody, TypedMarkUpStaysTextInAnElementAndInAnAttribute) {
  const QStringList typed = {
      QStringLiteral("Duke\"onmouseover=\"alert(1)"), // ends a quoted attribute
      QStringLiteral("UNC>Duke<b>won</b>"),           // ends a tag from an unquoted attribute
      QStringLiteral("x\"><i>picks</i>"),             // ends both
      QStringLiteral("Tom&amp;Jerry&lt;3&"),          // would read as references
  };
  QString page = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>");
  for (qsizetype i = 0; i < typed.size(); ++i) {
    const QString body = MailBody::html(typed[i]);
    // Both values go in through one arg() call, which does not search the inserted text for place
    // markers, so a typed percent sign and digit would stay as they are.
    page += QStringLiteral("<div id=c%1><p>%2</p><p title=\"%2\"></p><p title=%2></p></div>")
                .arg(QString::number(i), body);
  }
  // Per message: the element's text, each attribute's value, and the attributes and elements made.
  page += QStringLiteral(
              "<script>var out = [];"
              "for (var i = 0; i < %1; ++i) {"
              "  var p = document.getElementById('c' + i).getElementsByTagName('p');"
              "  out.push([p[0].textContent, p[1].getAttribute('title'), p[2].getAttribute('title'),"
              "            p[1].attributes.length + p[2].attributes.length,"
              "            document.getElementById('c' + i).getElementsByTagName('*').length]);"
              "}"
              "document.body.setAttribute('data-result', encodeURIComponent(JSON.stringify(out)));</script>"
              "</body></html>")
              .arg(typed.size());
  // The script percent-encodes its JSON, so quotes and ampersands in it survive being written out
  // as an attribute of the page; this undoes that.
  const QString result =
      QUrl::fromPercentEncoding(HeadlessChromium::result(HeadlessChromium::renderedDom(page)).toUtf8());
  const QJsonArray read = QJsonDocument::fromJson(result.toUtf8()).array();
  // Output that is not JSON parses to an empty array, so this stops the test before the rows are
  // indexed.
  ASSERT_EQ(read.size(), typed.size()) << result.toStdString();
  for (qsizetype i = 0; i < typed.size(); ++i) {
    SCOPED_TRACE(typed[i].toStdString());
    const QJsonArray row = read[i].toArray();
    EXPECT_EQ(row[0].toString().toStdString(), typed[i].toStdString()) << "as an element's content";
    EXPECT_EQ(row[1].toString().toStdString(), typed[i].toStdString()) << "as a quoted attribute";
    EXPECT_EQ(row[2].toString().toStdString(), typed[i].toStdString()) << "as an unquoted attribute";
    // One title on each of two paragraphs makes 2; an onmouseover that broke out of its value
    // would raise the sum.
    EXPECT_EQ(row[3].toInt(), 2) << "attributes of their own";
    // The three paragraphs are the only elements expected in the div, so a typed b or i element
    // that became real would make it at least 4.
    EXPECT_EQ(row[4].toInt(), 3) << "elements of their own";
  }
}

} // namespace
