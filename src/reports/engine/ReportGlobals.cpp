#include "reports/engine/ReportGlobals.h"

#include "app/resources/BundleText.h"
#include "store/FileClass.h"

#include <QHash>

namespace ReportGlobals {

QString GetTemplate(const QString &fileName, const FileClass &store) {
  using Accessor = const QString &(*)();
  static const QHash<QString, Accessor> kFixed = {
      {QStringLiteral("MasterStyles.css"), &Bundle::MasterStyles1},
      {QStringLiteral("BracketStyles.css"), &Bundle::BracketStyles1},
      {QStringLiteral("ReportTemplate.htm"), &Bundle::ReportTemplate},
      {QStringLiteral("BracketTemplate_horz.htm"), &Bundle::BracketTemplate_horz},
      {QStringLiteral("BracketTemplate_vert.htm"), &Bundle::BracketTemplate_vert},
      {QStringLiteral("BracketJavaTemplate_horz.htm"), &Bundle::BracketJavaTemplate_horz},
      {QStringLiteral("BracketJavaTemplate_vert.htm"), &Bundle::BracketJavaTemplate_vert},
      {QStringLiteral("KV_WebEntryForm_Template_2015_Horz.html"),
       &Bundle::KV_WebEntryForm_Template_2015_Horz},
      {QStringLiteral("KV_WebEntryForm_Template_2015_Vert.html"),
       &Bundle::KV_WebEntryForm_Template_2015_Vert},
      {QStringLiteral("KV_WebEntryForm_Template_2015_No_Submit.html"),
       &Bundle::KV_WebEntryForm_Template_2015_Vert_no_submit},
  };
  if (const auto it = kFixed.constFind(fileName); it != kFixed.constEnd())
    return (*it)();
  const bool horizontal = store.GetBoolean(QStringLiteral("Use Horizontal Brackets"), false);
  if (fileName == QLatin1String("BracketTemplate.htm"))
    return horizontal ? Bundle::BracketTemplate_horz() : Bundle::BracketTemplate_vert();
  if (fileName == QLatin1String("BracketJavaTemplate.htm"))
    return horizontal ? Bundle::BracketJavaTemplate_horz() : Bundle::BracketJavaTemplate_vert();
  if (fileName == QLatin1String("WebEntryTemplate.htm"))
    return store.GetBoolean(QStringLiteral("Web Entry Form Template Horizontal"), false)
               ? Bundle::KV_WebEntryForm_Template_2015_Horz()
               : Bundle::KV_WebEntryForm_Template_2015_Vert();
  return {};
}

} // namespace ReportGlobals
