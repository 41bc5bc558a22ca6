#include "model/CellText.h"

#include "common/HeadlessChromium.h"

#include <gtest/gtest.h>

namespace {

const QChar kLineBreak(31);

bool holdsSeparator(const QString &text) {
  return text.contains(u'\t') || text.contains(u'\r') || text.contains(u'\n');
}

// Participants' and teams' texts: each TAB a blank; each line end, CR LF included, one blank or,
// where the cell keeps line breaks, one break.
TEST(CellText, SeparatorsInDataBecomeBlanksOrBreaks) {
  const struct {
    const char *text;
    QString plain, broken;
  } cases[] = {
      {"a\tb", "a b", "a b"},
      {"a\rb", "a b", QStringLiteral("a") + kLineBreak + "b"},
      {"a\nb", "a b", QStringLiteral("a") + kLineBreak + "b"},
      {"a\r\nb", "a b", QStringLiteral("a") + kLineBreak + "b"},
      {"a\n\rb", "a  b", QStringLiteral("a") + kLineBreak + kLineBreak + "b"},
      {"\t#lnk#\r\n", QStringLiteral(" #\u200Blnk# "), QStringLiteral(" #\u200Blnk#") + kLineBreak},
  };
  for (const auto &c : cases) {
    const QString text = QString::fromLatin1(c.text);
    SCOPED_TRACE(text.toUtf8().toPercentEncoding().toStdString());
    EXPECT_EQ(CellText::of(text).toStdString(), c.plain.toStdString());
    EXPECT_EQ(CellText::of(text, true).toStdString(), c.broken.toStdString());
    QString blanked = CellText::blanked(text);
    EXPECT_FALSE(holdsSeparator(blanked)) << blanked.toStdString();
    EXPECT_EQ(blanked.size(), text.size() - QString::fromLatin1(c.text).count(QStringLiteral("\r\n")));
  }
  EXPECT_EQ(CellText::blanked(QStringLiteral("#lnk#\t0")).toStdString(), "#lnk# 0") << "markers left alone";
}

// The movement pictures are mark-up a page shows as it is: a separator comes out as what the
// page would have read in its place.
TEST(CellText, MarkupKeepsItsMeaningWithoutSeparators) {
  const struct {
    const char *html, *expected;
  } cases[] = {
      {"<img src=\"up.png\">", "<img src=\"up.png\">"},
      {"<img\tsrc=\"up.png\"\r\nalt=up>", "<img src=\"up.png\" alt=up>"},
      {"<img src=up.png\ralt=up\n/>\t", "<img src=up.png alt=up />&#9;"},
      {"<img src=\"arrows/\tup.png\">", "<img src=\"arrows/&#9;up.png\">"},
      {"<img alt='one\r\ntwo' src=\"u\rp\">", "<img alt='one&#10;two' src=\"u&#10;p\">"},
      {"<img alt=\"a'b\tc\">", "<img alt=\"a'b&#9;c\">"},
      // A quote opens a value only after '='; elsewhere in a tag it is part of a name or value.
      {"<img alt=don't\tsrc=up.png>", "<img alt=don't src=up.png>"},
      {"<img alt = \"x\ty\">", "<img alt = \"x&#9;y\">"},
      // Text, and a '<' that opens no tag.
      {"up\t<b>it's\nup</b>", "up&#9;<b>it's&#10;up</b>"},
      {"1 < 2\t<\tb>", "1 < 2&#9;<&#9;b>"},
      {"<!--\t-->\r<p>x\ty</p>", "<!-- -->&#10;<p>x&#9;y</p>"},
      // A script reads no references: a line end there is one to JavaScript, U+2028.
      {"<script>// up\nvar a = 1;</script>", "<script>// up\u2028var a = 1;</script>"},
      {"<script>a = 1\r\nb = 2\t</script>\n", "<script>a = 1\u2028b = 2 </script>&#10;"},
      {"<script\ttype=\"text/javascript\">if (a <b)\rc()</script>",
       "<script type=\"text/javascript\">if (a <b)\u2028c()</script>"},
      {"<SCRIPT>x\n</Script\n>\n", "<SCRIPT>x\u2028</Script >&#10;"},
      {"<script>a\n</scripts>\nb</script>\n", "<script>a\u2028</scripts>\u2028b</script>&#10;"},
      {"<script-x>a\nb</script-x>", "<script-x>a&#10;b</script-x>"},
      // A style sheet, a comment and CDATA read a blank as they read a TAB or line end.
      {"<style>p {\n  color: red;\r}\t</style>\n", "<style>p {   color: red; } </style>&#10;"},
      {"<xmp>a\tb</xmp>\t", "<xmp>a b</xmp>&#9;"},
      {"<!-- a > b\n c='d\te' -->\n", "<!-- a > b  c='d e' -->&#10;"},
      {"<!-->\n<!--->\t", "<!-->&#10;<!--->&#9;"},
      {"<![CDATA[ x > y\n ]]>\n", "<![CDATA[ x > y  ]]>&#10;"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(QByteArray(c.html).toPercentEncoding("<>\"'=/ ").toStdString());
    QString out = QStringLiteral("[+2] #image#");
    CellText::appendMarkup(out, QString::fromLatin1(c.html));
    EXPECT_EQ(out.toStdString(), "[+2] #image#" + std::string(c.expected));
    EXPECT_FALSE(holdsSeparator(out));
  }
}

// A page's script runs as the manager wrote it: a "//" comment ends at its line, and statements
// on lines of their own need no semicolons.
TEST(CellText, ScriptInMarkupRunsAsWritten) {
  const QString script = QStringLiteral("<script>\r\n"
                                        "\tvar word = 'up' // the picture's word\r\n"
                                        "\tvar n = 2\n"
                                        "\tdocument.body.setAttribute('data-result', word + n)\n"
                                        "</script>");
  const auto result = [](const QString &markup) {
    return HeadlessChromium::result(HeadlessChromium::renderedDom(
                                        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                                       "</head><body>") +
                                        markup + QStringLiteral("</body></html>")))
        .toStdString();
  };
  ASSERT_EQ(result(script), "up2");
  QString inCell;
  CellText::appendMarkup(inCell, script);
  ASSERT_FALSE(holdsSeparator(inCell));
  EXPECT_EQ(result(inCell), "up2") << inCell.toStdString();
}

} // namespace
