// A keyring that takes each call and never answers (its daemon stopped): the session bus gives
// up on a call only after its time-out. A program run of its own, as what the store learns of
// the keyring lasts for the run.
#include "InsideTheWait.h"
#include "SessionKeyring.h"

#include "base/InputHold.h"
#include "secrets/SecretStore.h"

#include <QFile>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>

#include <signal.h>

namespace {

QByteArray fallbackBytes() {
  QFile file(SecretStore::fallbackFolder() + QStringLiteral("/secrets.json"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first call waits out the bus's time-out, holding the program, and keeps its secret in the
// user's own file. No later call of the run waits for the keyring again: each would hold the
// program, closes and Quit refused, as long again.
TEST(SilentKeyring, IsGivenUpOnceForTheRun) {
  SessionKeyring keyring;
  ASSERT_NO_FATAL_FAILURE(keyring.start());
  const auto daemon = static_cast<pid_t>(keyring.daemon.processId());
  ASSERT_EQ(::kill(daemon, SIGSTOP), 0);
  const auto resume = qScopeGuard([daemon] { ::kill(daemon, SIGCONT); });

  const QString first = QStringLiteral("5d2e/SMTP Password");
  const QString second = QStringLiteral("5d2e/FTP Login Password");
  bool held = false;
  InsideTheWait firstWait([&] { held = InputHold::active(); });
  EXPECT_TRUE(SecretStore::read(first).isEmpty());
  ASSERT_TRUE(firstWait.stop()) << "the first call did not wait for the keyring";
  EXPECT_TRUE(held) << "the program's input was not held while the keyring was waited for";

  const struct {
    const char *call;
    std::function<void()> run;
  } calls[] = {
      {"a write",
       [&] {
         ASSERT_TRUE(SecretStore::write(first, QStringLiteral("first secret")));
         EXPECT_TRUE(fallbackBytes().contains("first secret"));
       }},
      {"a read", [&] { EXPECT_EQ(SecretStore::read(first), QStringLiteral("first secret")); }},
      {"another write",
       [&] {
         ASSERT_TRUE(SecretStore::write(second, QStringLiteral("second secret")));
         EXPECT_TRUE(fallbackBytes().contains("second secret"));
       }},
      {"a removal",
       [&] {
         SecretStore::remove(first);
         EXPECT_FALSE(fallbackBytes().contains("first secret"));
       }},
      {"a read of a removed secret", [&] { EXPECT_TRUE(SecretStore::read(first).isEmpty()); }},
  };
  for (const auto &c : calls) {
    SCOPED_TRACE(c.call);
    // A call that waits again finds the keyring answering, so it fails without a time-out.
    InsideTheWait wait([daemon] { ::kill(daemon, SIGCONT); });
    c.run();
    EXPECT_FALSE(wait.stop()) << "the call waited for the keyring again";
  }
}

} // namespace
