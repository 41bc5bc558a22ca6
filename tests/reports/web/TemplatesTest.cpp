/*
 * Checks where ReportGlobals finds the texts of templates and style sheets. GetTemplate picks a
 * built-in text by name, and settings in the given store choose between the vertical and
 * horizontal layouts; the tests that use it start from a fresh FileClass, where the vertical ones
 * are expected. ConvertTemplate instead reads a file from a folder under XDG_DATA_HOME, which the
 * last test points at a temporary folder so that the result does not depend on the user's own
 * data.
 */
#include "base/BundleText.h"
#include "common/ScriptedFeedback.h"
#include "model/FileClass.h"
#include "reports/engine/ReportGlobals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(Templates, BuiltInTextsByNameInAnyCase) {
  FileClass store;
  struct Case {
    const char *name;
    const QString &text;
  } cases[] = {
      {"MasterStyles.css", Bundle::MasterStyles1()},
      {"masterstyles.css", Bundle::MasterStyles1()},
      {"MASTERSTYLES.CSS", Bundle::MasterStyles1()},
      {"BracketStyles.css", Bundle::BracketStyles1()},
      {"ReportTemplate.htm", Bundle::ReportTemplate()},
      {"bracketjavatemplate_HORZ.htm", Bundle::BracketJavaTemplate_horz()},
      {"KV_WebEntryForm_Template_2015_No_Submit.html",
       Bundle::KV_WebEntryForm_Template_2015_Vert_no_submit()},
      {"BracketTemplate.htm", Bundle::BracketTemplate_vert()},
      {"BracketJavaTemplate.htm", Bundle::BracketJavaTemplate_vert()},
      {"WebEntryTemplate.htm", Bundle::KV_WebEntryForm_Template_2015_Vert()},
  };
  for (const Case &c : cases) {
    // An unknown name gives an empty text too, so without this check a text lacking in the bundle
    // would pass the comparison below.
    ASSERT_FALSE(c.text.isEmpty()) << c.name << ": the bundle lacks it";
    EXPECT_EQ(ReportGlobals::GetTemplate(QLatin1String(c.name), store), c.text) << c.name;
  }
  // Case is ignored but the rest of the name has to match: ReportTemplate.html finds nothing
  // because of its one extra letter.
  for (const char *none :
       {"", "ReportTemplate.html", "KV_WebEntryForm_Template_2015_Vert_no_submit.html", "x.css"})
    EXPECT_TRUE(ReportGlobals::GetTemplate(QLatin1String(none), store).isEmpty()) << none;
}

TEST(Templates, LayoutNamesFollowTheirOwnSetting) {
  FileClass store;
  store.SetBoolean(QStringLiteral("Use Horizontal Brackets"), true);
  EXPECT_EQ(ReportGlobals::GetTemplate(QStringLiteral("BracketTemplate.htm"), store),
            Bundle::BracketTemplate_horz());
  EXPECT_EQ(ReportGlobals::GetTemplate(QStringLiteral("bracketjavatemplate.htm"), store),
            Bundle::BracketJavaTemplate_horz());
  // The entry form has a setting of its own.
  EXPECT_EQ(ReportGlobals::GetTemplate(QStringLiteral("WebEntryTemplate.htm"), store),
            Bundle::KV_WebEntryForm_Template_2015_Vert());
  // The bracket setting is still on here, so only this second setting can account for the change
  // of the entry form.
  store.SetBoolean(QStringLiteral("Web Entry Form Template Horizontal"), true);
  EXPECT_EQ(ReportGlobals::GetTemplate(QStringLiteral("WebEntryTemplate.htm"), store),
            Bundle::KV_WebEntryForm_Template_2015_Horz());
}

TEST(Templates, PreviousEditionSheetsAreReadFromItsFolderOnly) {
  ScriptedFeedback feedback;
  QTemporaryDir home;
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  const QString folder = ReportGlobals::previousEditionFolder();
  EXPECT_EQ(folder, QDir(home.path()).filePath(QStringLiteral("Kestrova 2013")));

  // Never had the 2013 edition: empty, nothing created.
  EXPECT_TRUE(ReportGlobals::ConvertTemplate(QStringLiteral("MasterStyles.css")).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(folder));

  ASSERT_TRUE(QDir().mkpath(folder));
  QFile sheet(QDir(folder).filePath(QStringLiteral("MasterStyles.css")));
  ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
  sheet.write("body { color: red; }");
  sheet.close();
  // Opening for writing is enough to create a file of zero bytes, and the temporary QFile closes
  // it at once.
  QFile(QDir(folder).filePath(QStringLiteral("Empty.css"))).open(QIODevice::WriteOnly);
  QFile outside(QDir(home.path()).filePath(QStringLiteral("secret.css")));
  ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
  outside.write("outside");
  outside.close();

  EXPECT_EQ(ReportGlobals::ConvertTemplate(QStringLiteral("MasterStyles.css")),
            QStringLiteral("body { color: red; }"));
  EXPECT_TRUE(ReportGlobals::ConvertTemplate(QStringLiteral("Empty.css")).isEmpty());
  EXPECT_TRUE(ReportGlobals::ConvertTemplate(QStringLiteral("BracketStyles.css")).isEmpty());
  // From the edition's folder this name leads to the secret.css written above, which exists and
  // has content, so an empty result means the name was refused, not that no file was there.
  EXPECT_TRUE(ReportGlobals::ConvertTemplate(QStringLiteral("../secret.css")).isEmpty());
  EXPECT_TRUE(feedback.questions.isEmpty());
  // qgetenv gives an empty value for an unset variable as well, so both cases end with it unset.
  if (saved.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", saved);
}
