#pragma once

#include <QString>

class FileClass;

// Passwords of the pool's services (SMTP, FTP, online database). They live in the desktop
// keyring (a Secret Service on the session bus); where none answers, in a file only the user
// can read (0600) inside a private folder of the user's data folder. A keyring that once did not
// answer is not asked again until the program starts anew. They never go into a pool document
// and are never logged.
class SecretStore {
public:
  // True when stored; an error text (no secret in it) otherwise.
  static bool write(const QString &name, const QString &secret, QString *error = nullptr);
  // The secret, or an empty text when none is stored.
  static QString read(const QString &name);
  static void remove(const QString &name);

  // Where the file kept when no keyring answers lies.
  static QString fallbackFolder();
};

// The secrets of one pool, found through a random identifier kept in the pool document.
// A password still stored in the document under its old key is moved to the secret store and
// blanked in the document the first time it is read.
namespace PoolSecrets {
QString read(FileClass &pool, const QString &key);
bool write(FileClass &pool, const QString &key, const QString &secret, QString *error = nullptr);
// The pool key that links the document to its secrets.
} // namespace PoolSecrets
