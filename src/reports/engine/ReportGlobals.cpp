/*
 * Looks up template and style sheet texts by file name. GetTemplate tries the names with one fixed
 * text first, then those whose text depends on a pool setting. ConvertTemplate instead reads a
 * file from the previous edition's folder. In both, an empty string means that nothing was found,
 * so a caller cannot tell an empty file from a missing one.
 */
#include "reports/engine/ReportGlobals.h"

#include "base/AppFolders.h"
#include "base/BundleText.h"
#include "base/FileNames.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace ReportGlobals {

namespace {

using Accessor = const QString &(*)();

// Keys in lower case: names are matched without regard to case.
const QHash<QString, Accessor> &fixedTexts() {
  // The table is built at the first lookup and holds function pointers, so a text is fetched only
  // when its name is asked for. A key with a capital letter would never match, since GetTemplate
  // searches in lower case.
  static const QHash<QString, Accessor> kFixed = {
      {QStringLiteral("masterstyles.css"), &Bundle::MasterStyles1},
      {QStringLiteral("bracketstyles.css"), &Bundle::BracketStyles1},
      {QStringLiteral("reporttemplate.htm"), &Bundle::ReportTemplate},
      {QStringLiteral("brackettemplate_horz.htm"), &Bundle::BracketTemplate_horz},
      {QStringLiteral("brackettemplate_vert.htm"), &Bundle::BracketTemplate_vert},
      {QStringLiteral("bracketjavatemplate_horz.htm"), &Bundle::BracketJavaTemplate_horz},
      {QStringLiteral("bracketjavatemplate_vert.htm"), &Bundle::BracketJavaTemplate_vert},
      {QStringLiteral("kv_webentryform_template_2015_horz.html"),
       &Bundle::KV_WebEntryForm_Template_2015_Horz},
      {QStringLiteral("kv_webentryform_template_2015_vert.html"),
       &Bundle::KV_WebEntryForm_Template_2015_Vert},
      {QStringLiteral("kv_webentryform_template_2015_no_submit.html"),
       &Bundle::KV_WebEntryForm_Template_2015_Vert_no_submit},
  };
  return kFixed;
}

// Pairs a pool setting with the two texts it chooses between. The setting is pointed to, not
// copied, and is read from the given store at each lookup.
struct LayoutChoice {
  const Setting<bool> *setting;
  Accessor horizontal;
  Accessor vertical;
};

const QHash<QString, LayoutChoice> &layoutTexts() {
  static const QHash<QString, LayoutChoice> kByLayout = {
      {QStringLiteral("brackettemplate.htm"),
       {&PoolSettings::kUseHorizontalBrackets, &Bundle::BracketTemplate_horz, &Bundle::BracketTemplate_vert}},
      {QStringLiteral("bracketjavatemplate.htm"),
       {&PoolSettings::kUseHorizontalBrackets, &Bundle::BracketJavaTemplate_horz,
        &Bundle::BracketJavaTemplate_vert}},
      {QStringLiteral("webentrytemplate.htm"),
       {&PoolSettings::kWebEntryFormTemplateHorizontal, &Bundle::KV_WebEntryForm_Template_2015_Horz,
        &Bundle::KV_WebEntryForm_Template_2015_Vert}},
  };
  return kByLayout;
}

} // namespace

// "BracketTemplate.htm" is not among the fixed names, so kUseHorizontalBrackets decides: true
// gives the horizontal text, false the vertical one. "BracketTemplate_horz.htm" is a fixed name
// and ignores the setting.
QString GetTemplate(const QString &fileName, const FileClass &store) {
  const QString key = fileName.toLower();
  if (const auto it = fixedTexts().constFind(key); it != fixedTexts().constEnd())
    return (*it)();
  const auto choice = layoutTexts().constFind(key);
  if (choice == layoutTexts().constEnd())
    return {};
  const bool horizontal = choice->setting->get(store);
  return horizontal ? choice->horizontal() : choice->vertical();
}

QString previousEditionFolder() {
  // dir() gives the folder that contains the data folder: "/data/Current" leads to "/data/Kestrova
  // 2013". This relies on a path without a trailing slash, with which dir() would give the data
  // folder itself.
  return QFileInfo(AppFolders::dataFolder()).dir().filePath(QStringLiteral("Kestrova 2013"));
}

QString ConvertTemplate(const QString &fileName) {
  // The name comes from our own callers, but a separator or ".." would still lead out of the
  // folder: such a name has no file there.
  if (!FileNames::IsPlainFileName(fileName))
    return {};
  const QFileInfo folder(previousEditionFolder());
  if (!folder.isDir())
    return {};
  const QFileInfo file(QDir(folder.absoluteFilePath()).filePath(fileName));
  if (!file.exists() || file.isDir())
    return {};
  QFile in(file.absoluteFilePath());
  // A missing file is normal and stays silent; a file that exists but cannot be opened is
  // reported, and the result is empty as well.
  if (!in.open(QIODevice::ReadOnly)) {
    KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Occurred in ConvertTemplate."));
    return {};
  }
  return QString::fromUtf8(in.readAll());
}

} // namespace ReportGlobals
