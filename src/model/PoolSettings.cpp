#include "model/PoolSettings.h"

#include "model/KestrovaGlobals.h"

#include <QSet>

namespace PoolSettings {

QString plainWebExtension(const QString &extension) {
  return KestrovaGlobals::IsPlainWebExtension(extension) ? extension : kWebReportsExtension.defaultText();
}

bool looksOnly(const QString &key) {
  static const QSet<QString> keys{
      kMasterStylesCss.name(),
      kBracketStylesCss.name(),
      kReportsHeaderStyledText.name(),
      kReportsFooterStyledText.name(),
      kPrintHeaderMargin.name(),
      kPrintFooterMargin.name(),
      kDisplayReportTitle.name(),
      kDisplayReportDate.name(),
      kDisplayPageNumbers.name(),
      kShowEmailOnBracket.name(),
      kSplitterBracketPosition.name(),
      kSplitterCSSPosition.name(),
      kSplitterDatabasePosition.name(),
      kSplitterEmailPosition.name(),
      kSsReportsHorz.name(),
      kSsReportsVert.name(),
      kPrinterSettings.name(),
      kCSSUseColorPicker.name(),
  };
  return keys.contains(key);
}

bool figureKeptSaved(const QString &key) {
  return key == kReportUPImageURLV2.name() || key == kReportDOWNImageURLV2.name();
}

} // namespace PoolSettings
