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
#include <QJsonValue>
#include <QStandardPaths>
#include <QUuid>

#include <atomic>
#include <optional>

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

enum class Answer { Done, NotFound, Refused, NoKeyring };

// A keyring that did not answer (the bus gave up on it after its time-out) or is not there is
// not asked again while the program runs: each call would hold the program, every close and Quit
// refused, for the bus's whole time-out. The user-only file takes every secret from then on.
std::atomic<bool> keyringGivenUp{false};

bool keyringUnavailable(const QKeychain::Job &job) {
  return job.error() == QKeychain::NoBackendAvailable || job.error() == QKeychain::NotImplemented ||
         job.error() == QKeychain::OtherError;
}

// Runs a keychain job to its end.
Answer runJob(QKeychain::Job &job, QString *error = nullptr) {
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
  if (job.error() == QKeychain::EntryNotFound)
    return Answer::NotFound;
  if (!keyringUnavailable(job)) {
    if (error)
      *error = job.errorString();
    return Answer::Refused;
  }
  keyringGivenUp.store(true);
  return Answer::NoKeyring;
}

Answer keyringRead(const QString &name, QString *secret, QString *error = nullptr) {
  QKeychain::ReadPasswordJob job(kService);
  job.setKey(name);
  const Answer answer = runJob(job, error);
  if (answer == Answer::Done)
    *secret = job.textData();
  return answer;
}

Answer keyringWrite(const QString &name, const QString &secret, QString *error = nullptr) {
  QKeychain::WritePasswordJob job(kService);
  job.setKey(name);
  job.setTextData(secret);
  return runJob(job, error);
}

Answer keyringDelete(const QString &name) {
  QKeychain::DeletePasswordJob job(kService);
  job.setKey(name);
  return runJob(job);
}

// What the file holds for a name is what the keyring is to hold once it answers: a secret (text),
// a removal (null), or a copy of another name's keyring entry, made while the keyring could not
// be read (an object naming it). The file only takes a name that the keyring could not take, so
// its entry is newer than the keyring's, and it goes once the keyring has taken it.
const QString kCopyOf = QStringLiteral("copy of");

QString copySource(const QJsonValue &pending) {
  return pending.toObject().value(kCopyOf).toString();
}

// Sets the file's entry for a name; an undefined `now` takes it off. Given `was`, only while the
// entry is still that: what the keyring took goes from the file, never a newer entry that came
// meanwhile.
bool changeFile(const QString &name, const QJsonValue &now, QString *error = nullptr,
                const std::optional<QJsonValue> &was = std::nullopt) {
  QJsonObject all = readFallback();
  if (was && all.value(name) != *was)
    return true;
  if (now.isUndefined())
    all.remove(name);
  else
    all.insert(name, now);
  return writeFallback(all, error);
}

bool forgetIfUnchanged(const QString &name, const QJsonValue &was) {
  return changeFile(name, QJsonValue::Undefined, nullptr, was);
}

// Hands the keyring what the file holds for a name; the secret it stands for, as far as known.
QString settle(const QString &name, const QJsonValue &pending);

// A copy stands for the keyring's entry of its source as it was when the copy was made: each is
// settled before that entry changes.
void settleCopiesOf(const QString &source) {
  if (keyringGivenUp.load())
    return;
  const QJsonObject all = readFallback();
  for (auto it = all.begin(); it != all.end(); ++it)
    if (copySource(it.value()) == source)
      settle(it.key(), it.value());
}

QString settle(const QString &name, const QJsonValue &pending) {
  if (pending.isString()) {
    const QString secret = pending.toString();
    settleCopiesOf(name);
    if (keyringWrite(name, secret) == Answer::Done)
      forgetIfUnchanged(name, pending);
    return secret;
  }
  if (pending.isNull()) {
    settleCopiesOf(name);
    const Answer answer = keyringDelete(name);
    if (answer == Answer::Done || answer == Answer::NotFound)
      forgetIfUnchanged(name, pending);
    return {};
  }
  const QString source = copySource(pending);
  QString secret;
  switch (source.isEmpty() ? Answer::Refused : keyringRead(source, &secret)) {
  case Answer::Done:
    // Known now: should the keyring not take it, the file keeps the secret itself.
    if (keyringWrite(name, secret) == Answer::Done)
      forgetIfUnchanged(name, pending);
    else
      changeFile(name, secret, nullptr, pending);
    return secret;
  case Answer::NotFound:
    // The source had no secret: neither has the copy.
    forgetIfUnchanged(name, pending);
    return {};
  default:
    return {};
  }
}

} // namespace

QString SecretStore::fallbackFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secrets");
}

bool SecretStore::write(const QString &name, const QString &secret, QString *error) {
  const bool held = readFallback().contains(name);
  // The file's entry is newer than the keyring's: it takes the new secret first, so that whatever
  // fails on the way, neither place is left holding an older secret than the other.
  if (held && !changeFile(name, secret, error))
    return false;
  settleCopiesOf(name);
  QString refusal;
  switch (keyringWrite(name, secret, &refusal)) {
  case Answer::Done:
    if (held)
      forgetIfUnchanged(name, secret);
    return true;
  case Answer::NoKeyring:
    return held || changeFile(name, secret, error);
  default:
    // A name the file holds stays there until the keyring takes it.
    if (held)
      return true;
    if (error)
      *error = refusal;
    return false;
  }
}

QString SecretStore::read(const QString &name) {
  const QJsonValue pending = readFallback().value(name);
  if (!pending.isUndefined())
    return settle(name, pending);
  QString secret;
  return keyringRead(name, &secret) == Answer::Done ? secret : QString();
}

void SecretStore::remove(const QString &name) {
  const QJsonValue pending = readFallback().value(name);
  settleCopiesOf(name);
  switch (keyringDelete(name)) {
  case Answer::Done:
  case Answer::NotFound:
    if (!pending.isUndefined())
      forgetIfUnchanged(name, pending);
    return;
  case Answer::Refused:
    // The keyring keeps its older secret for now: the removal waits in the file.
    changeFile(name, QJsonValue::Null, nullptr, pending);
    return;
  case Answer::NoKeyring:
    // The keyring may still hold an older secret, which would come back at the next start. Where
    // the secret cleared was the file's, which the user saw, the removal waits in the file for
    // the keyring. Otherwise the user saw no secret (the keyring's out of reach, a copy not yet
    // made): an empty field says nothing, and what the keyring holds stays.
    if (pending.isString())
      changeFile(name, QJsonValue::Null, nullptr, pending);
    return;
  }
}

bool SecretStore::copy(const QString &from, const QString &to, QString *error) {
  const QJsonValue pending = readFallback().value(from);
  if (pending.isString())
    return write(to, pending.toString(), error);
  if (pending.isNull())
    return true;
  // The keyring's entry to copy: the original's own, or the one the original is a copy of.
  const QString source = pending.isUndefined() ? from : copySource(pending);
  if (source.isEmpty())
    return true;
  QString secret;
  switch (keyringRead(source, &secret, error)) {
  case Answer::Done:
    return write(to, secret, error);
  case Answer::NotFound:
    return true;
  case Answer::NoKeyring:
    // The copy takes the keyring's secret when the keyring answers again.
    return changeFile(to, QJsonObject{{kCopyOf, source}}, error);
  case Answer::Refused:
    return false;
  }
  return false;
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

QStringList separate(FileClass &pool, const QStringList &keys) {
  const QString shared = poolId(pool, false);
  if (shared.isEmpty())
    return {};
  pool.SetString(PoolSettings::kSecretStoreID.name(), QString());
  const QString own = poolId(pool, true);
  QStringList lost;
  for (const QString &key : keys) {
    // A secret still in the document goes to the store under the new link as the pool is saved.
    if (pool.GetString(key, QString()).isEmpty() &&
        !SecretStore::copy(secretName(shared, key), secretName(own, key)))
      lost.append(key);
  }
  return lost;
}

} // namespace PoolSecrets
