#include "model/PoolSettings.h"

#include "model/KestrovaGlobals.h"

namespace PoolSettings {

QString plainWebExtension(const QString &extension) {
  return KestrovaGlobals::IsPlainWebExtension(extension) ? extension : kWebReportsExtension.defaultText();
}

} // namespace PoolSettings
