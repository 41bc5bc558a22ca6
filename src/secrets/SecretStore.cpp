#include "secrets/SecretStore.h"

#include "base/AtomicFile.h"
#include "base/InputHold.h"
#include "model/FileClass.h"
#include "model/PoolSettings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QUuid>

#include <atomic>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Kestrova");

QString fallbackFile() {
  return SecretStore::fallbackFolder() + QStringLiteral("/secrets.json");
}

QJsonObject readFallback() {
  QFile file(fallbackFile());
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

bool writeFallback(const QJsonObject &all, QString *error) {
  const QString folder = SecretStore::fallbackFolder();
  if (!QDir().mkpath(folder)) {
    if (error)
      *error = QStringLiteral("Could not create the secrets folder.");
    return false;
  }
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  AtomicFile file(fallbackFile());
  const QByteArray bytes = QJsonDocument(all).toJson(QJsonDocument::Compact);
  // Restrict the file before anything secret is written into it.
  const bool written =
      file.open(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(bytes) && file.commit();
  if (!written && error)
    *error = QStringLiteral("Could not write the secrets file: ") + file.errorString();
  return written;
}

enum class Answer { Done, Refused, NoKeyring };

// A keyring that did not answer (the bus gave up on it after its time-out) or is not there is
// not asked again while the program runs: each call would hold the program, every close and Quit
// refused, for the bus's whole time-out. The user-only file takes every secret from then on.
std::atomic<bool> keyringGivenUp{false};

bool keyringUnavailable(const QKeychain::Job &job) {
  return job.error() == QKeychain::NoBackendAvailable || job.error() == QKeychain::NotImplemented ||
         job.error() == QKeychain::OtherError;
}

// Runs a keychain job to its end.
Answer runJob(QKeychain::Job &job) {
  if (keyringGivenUp.load())
    return Answer::NoKeyring;
  job.setAutoDelete(false);
  {
    // The keyring may ask its own question and take its time. Its caller holds a pool by
    // reference: input to this program is refused meanwhile (not kept for later), no pool
    // closes and no timer starts work on one.
    const InputHold held;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
  }
  if (job.error() == QKeychain::NoError)
    return Answer::Done;
  if (!keyringUnavailable(job))
    return Answer::Refused;
  keyringGivenUp.store(true);
  return Answer::NoKeyring;
}

} // namespace

QString SecretStore::fallbackFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secrets");
}

bool SecretStore::write(const QString &name, const QString &secret, QString *error) {
  QKeychain::WritePasswordJob job(kService);
  job.setKey(name);
  job.setTextData(secret);
  const Answer answer = runJob(job);
  if (answer == Answer::Done) {
    // A stale copy in the fallback file must not outlive the keyring entry.
    QJsonObject all = readFallback();
    if (all.contains(name)) {
      all.remove(name);
      writeFallback(all, nullptr);
    }
    return true;
  }
  if (answer == Answer::Refused) {
    if (error)
      *error = job.errorString();
    return false;
  }
  QJsonObject all = readFallback();
  all.insert(name, secret);
  return writeFallback(all, error);
}

QString SecretStore::read(const QString &name) {
  QKeychain::ReadPasswordJob job(kService);
  job.setKey(name);
  if (runJob(job) == Answer::Done)
    return job.textData();
  return readFallback().value(name).toString();
}

void SecretStore::remove(const QString &name) {
  QKeychain::DeletePasswordJob job(kService);
  job.setKey(name);
  runJob(job);
  QJsonObject all = readFallback();
  if (all.contains(name)) {
    all.remove(name);
    writeFallback(all, nullptr);
  }
}

namespace PoolSecrets {

namespace {
// The pool's link to its secrets; made only when a secret is first stored, so merely
// looking at a pool's settings does not change its document.
QString poolId(FileClass &pool, bool create) {
  const QString key = PoolSettings::kSecretStoreID.name();
  QString id = pool.GetString(key, QString());
  if (id.isEmpty() && create) {
    id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    pool.SetString(key, id);
  }
  return id;
}
QString secretName(const QString &id, const QString &key) {
  return id + QLatin1Char('/') + key;
}
} // namespace

QString read(FileClass &pool, const QString &key) {
  const QString legacy = pool.GetString(key, QString());
  if (!legacy.isEmpty()) {
    // Only blank the document's copy once the secret is safely stored elsewhere.
    if (SecretStore::write(secretName(poolId(pool, true), key), legacy))
      pool.SetString(key, QString());
    return legacy;
  }
  const QString id = poolId(pool, false);
  return id.isEmpty() ? QString() : SecretStore::read(secretName(id, key));
}

bool write(FileClass &pool, const QString &key, const QString &secret, QString *error) {
  if (secret.isEmpty()) {
    const QString id = poolId(pool, false);
    if (!id.isEmpty())
      SecretStore::remove(secretName(id, key));
  } else if (!SecretStore::write(secretName(poolId(pool, true), key), secret, error)) {
    return false;
  }
  if (pool.HasKey(key))
    pool.SetString(key, QString());
  return true;
}

} // namespace PoolSecrets
