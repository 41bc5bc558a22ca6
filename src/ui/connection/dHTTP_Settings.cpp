#include "ui/connection/dHTTP_Settings.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "ui/connection/ccHTTPSettings.h"

dHTTP_Settings::dHTTP_Settings(QWidget *mainWindow, FileClass &pool)
    : SaveCancelDialog(mainWindow, QStringLiteral("Connection Settings"), QSize(390, 210)) {
  ccSettings_ = place(new ccHTTPSettings(this), "ccSettings", 0, 0, 390, 160);
  placeButtons(ccSettings_, 198, 290, 170);
  ccSettings_->Initialize(pool);
}

bool dHTTP_Settings::saveValues() {
  return ccSettings_->SaveSettings();
}

bool dHTTP_Settings::checkFirstUse(QWidget *mainWindow, FileClass &pool, bool *changed) {
  if (changed)
    *changed = false;
  if (PoolSettings::kProxyConnectionType.get(pool, -1) != -1)
    return true;
  dHTTP_Settings dialog(mainWindow, pool);
  dialog.ShowModal();
  dialog.Close();
  if (dialog.cancelled)
    return false;
  if (changed)
    *changed = true;
  return true;
}
