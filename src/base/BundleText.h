#pragma once

#include <QString>
#include <QStringList>

// Text items: data files of the bundle's resources folder, each reached by an accessor named
// after the file. An item marks itself loaded before its first read, so a file that is
// missing at the first call gives the empty text for the rest of the run and is not retried;
// every reader of an item shares the one kept text.

// accessor, file name
#define KESTROVA_BUNDLE_TEXT_ITEMS(X)                                                                        \
  X(ReportTemplate, "ReportTemplate.htm")                                                                    \
  X(BracketTemplate_horz, "BracketTemplate_horz.htm")                                                        \
  X(BracketTemplate_vert, "BracketTemplate_vert.htm")                                                        \
  X(BracketJavaTemplate_horz, "BracketJavaTemplate_horz.htm")                                                \
  X(BracketJavaTemplate_vert, "BracketJavaTemplate_vert.htm")                                                \
  X(BracketJavaScript, "BracketJavaScript.htm")                                                              \
  X(SortTable, "SortTable.js")                                                                               \
  X(MasterStyles1, "MasterStyles1.css")                                                                      \
  X(BracketStyles1, "BracketStyles1.css")                                                                    \
  X(cssthemes, "css themes")                                                                                 \
  X(SampleReport, "SampleReport.html")                                                                       \
  X(SampleBracket, "SampleBracket.html")                                                                     \
  X(KV_WebEntryForm_Template_2015_Horz, "KV_WebEntryForm_Template_2015_Horz.html")                           \
  X(KV_WebEntryForm_Template_2015_Vert, "KV_WebEntryForm_Template_2015_Vert.html")                           \
  X(KV_WebEntryForm_Template_2015_Vert_no_submit, "KV_WebEntryForm_Template_2015_Vert_no_submit.html")       \
  X(KV_SendMail_WebEntry_Template, "KV_SendMail_WebEntry_Template.asp")                                      \
  X(PHP_SendMail_WebEntry_Template, "PHP_SendMail_WebEntry_Template.php")                                    \
  X(WebFormHelp, "WebFormHelp.txt")                                                                          \
  X(EmailHelp, "EmailHelp.htm")                                                                              \
  X(ScoringOptions, "ScoringOptions.htm")                                                                    \
  X(FTPManagerTips, "FTPManagerTips.txt")                                                                    \
  X(KestrovaTips, "KestrovaTips.txt")                                                                        \
  X(DefaultPreferences, "DefaultPreferences.txt")                                                            \
  X(ReportsList, "ReportsList.txt")                                                                          \
  X(Teams_2014_Men, "Teams_2014_Men.tms")                                                                    \
  X(Teams_2014_Men_FF, "Teams_2014_Men_FF.tms")                                                              \
  X(Teams_2014_Men_NIT, "Teams_2014_Men_NIT.tms")                                                            \
  X(Teams_2014_Women, "Teams_2014_Women.tms")                                                                \
  X(Teams_2013_Men, "Teams_2013_Men.tms")                                                                    \
  X(Teams_2013_Men_FF, "Teams_2013_Men_FF.tms")                                                              \
  X(Teams_2013_Men_NIT, "Teams_2013_Men_NIT.tms")                                                            \
  X(Teams_2013_Women, "Teams_2013_Women.tms")                                                                \
  X(Teams_2012_Men, "Teams_2012_Men.tms")                                                                    \
  X(Teams_2012_Men_FF, "Teams_2012_Men_FF.tms")                                                              \
  X(Teams_2012_Men_NIT, "Teams_2012_Men_NIT.tms")                                                            \
  X(Teams_2012_Women, "Teams_2012_Women.tms")                                                                \
  X(Teams_2011_Men, "Teams_2011_Men.tms")                                                                    \
  X(Teams_2011_Men_FF, "Teams_2011_Men_FF.tms")                                                              \
  X(Teams_2011_Men_NIT, "Teams_2011_Men_NIT.tms")                                                            \
  X(Teams_2011_Women, "Teams_2011_Women.tms")                                                                \
  X(Teams_2010_Men, "Teams_2010_Men.tms")                                                                    \
  X(Teams_2009_Men, "Teams_2009_Men.tms")                                                                    \
  X(Teams_2008_Men, "Teams_2008_Men.tms")                                                                    \
  X(Teams_2007_Men, "Teams_2007_Men.tms")                                                                    \
  X(Teams_2006_Men, "Teams_2006_Men.tms")

namespace Bundle {

#define KESTROVA_DECLARE_TEXT_ITEM(accessor, file) const QString &accessor();
KESTROVA_BUNDLE_TEXT_ITEMS(KESTROVA_DECLARE_TEXT_ITEM)
#undef KESTROVA_DECLARE_TEXT_ITEM

// Every text item's file name, in the order above.
QStringList textItemFiles();
// The item kept for a file name (as an accessor would return it), or the empty text for a
// name that is no text item.
const QString &textItem(const QString &fileName);

// The wizard's team popup: one row per bundle team list, newest first.
struct TeamListRow {
  const char *rowText;
  const QString &(*accessor)();
};
int teamListRowCount();
// Row 0 to 20; nullptr outside.
const TeamListRow *teamListRow(int row);

// At quit the kept texts are released; the loaded flags stay set.
void releaseTexts();

} // namespace Bundle
