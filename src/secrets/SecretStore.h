#pragma once

#include <QString>
#include <QStringList>

class FileClass;

// Passwords of the pool's services (SMTP, FTP, online database). They live in the desktop
// keyring (a Secret Service on the session bus); where none answers, in a file only the user
// can read (0600) inside a private folder of the user's data folder. A keyring that once did not
// answer is not asked again until the program starts anew. What the file took meanwhile is newer
// than the keyring's: it is what is read, and it moves into the keyring once that answers again.
// They never go into a pool document and are never logged.
class SecretStore {
public:
  // True when stored; an error text (no secret in it) otherwise.
  static bool write(const QString &name, const QString &secret, QString *error = nullptr);
  // The secret, or an empty text when none is stored.
  static QString read(const QString &name);
  static void remove(const QString &name);
  // Gives `to` the secret of `from`. While the keyring is out of reach, a secret it holds is
  // copied once it answers again. False, with an error text, when the copy cannot be promised.
  static bool copy(const QString &from, const QString &to, QString *error = nullptr);

  // Where the file kept when no keyring answers lies.
  static QString fallbackFolder();
};

// The secrets of one pool, found through a random identifier kept in the pool document.
// A password still stored in the document under its old key is moved to the secret store and
// blanked in the document the first time it is read.
namespace PoolSecrets {
QString read(FileClass &pool, const QString &key);
bool write(FileClass &pool, const QString &key, const QString &secret, QString *error = nullptr);
// Gives the pool a link of its own, its secrets copied from the one it shared (a pool saved as a
// copy of another); the keys whose secrets could not be copied.
QStringList separate(FileClass &pool, const QStringList &keys);
} // namespace PoolSecrets
