// Passwords across runs of the program, against one keyring of the test's own (SessionKeyring). The store
// gives up a keyring that does not answer for the rest of its run, so each run below is a new run of this
// program (a death test's): it finds the keyring, or a session bus that leads nowhere, through its
// environment, and the user's data folder (with the store's own file) is the same for every run.
#include "InsideTheWait.h"
#include "SessionKeyring.h"

#include "../mainwindow/PoolFiles.h"
#include "common/FreshProcess.h"
#include "common/ScriptedFeedback.h"
#include "common/ThreadsLabel.h"
#include "document/PoolDocument.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "secrets/SecretStore.h"
#include "store/WriteFailure.h"
#include "ui/richtext/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QString kFtp = PoolSettings::kFTPLoginPassword.name();
const QString kSmtp = PoolSettings::kSMTPPassword.name();

enum class Keyring { Answers, GivenUp };

// What one run of the program does and finds, for the secrets of its row.
class Stage {
public:
  explicit Stage(const QString &row)
      : row_(row), pools_(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/pools/") + row) {}

  // The row's own secret.
  QString name() const { return row_ + QStringLiteral("/FTP Login Password"); }
  bool write(const QString &secret) { return SecretStore::write(name(), secret); }
  QString read() { return SecretStore::read(name()); }
  void remove() { SecretStore::remove(name()); }

  QString inKeyring() const { return SessionKeyring::lookedUp(name()); }
  static QString fallbackFile() { return SecretStore::fallbackFolder() + QStringLiteral("/secrets.json"); }
  // Whether the store's file holds anything for the row's secret.
  bool inFile() const {
    QFile file(fallbackFile());
    return file.open(QIODevice::ReadOnly) &&
           QJsonDocument::fromJson(file.readAll()).object().contains(name());
  }
  // Another run of the program writing the file while this one waits for the keyring.
  void fileTakes(const QString &secret) const {
    ASSERT_TRUE(QDir().mkpath(SecretStore::fallbackFolder()));
    QFile file(fallbackFile());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QJsonObject all = QJsonDocument::fromJson(file.readAll()).object();
    all.insert(name(), secret);
    ASSERT_TRUE(file.resize(0));
    file.write(QJsonDocument(all).toJson());
  }

  // A pool of the row's own, its FTP and SMTP passwords stored as the settings store them.
  QString pool(const char *file) const {
    EXPECT_TRUE(QDir().mkpath(pools_));
    return pools_ + QLatin1Char('/') + QLatin1String(file) + QStringLiteral(".kvl");
  }
  void makePool(const char *file) {
    ASSERT_TRUE(PoolFiles::writeEnciphered(pool(file), PoolFiles::documentText(PoolFiles::generate(2))));
    const auto doc = open(file);
    ASSERT_TRUE(PoolSecrets::write(*doc->fc(), kFtp, QStringLiteral("ftp of ") + row_));
    ASSERT_TRUE(PoolSecrets::write(*doc->fc(), kSmtp, QStringLiteral("smtp of ") + row_));
    ASSERT_TRUE(doc->SaveFile(pool(file)));
  }
  // Save As of `from` to `to` (and on to `andThen`, from the copy, when given): what the user was told.
  QStringList saveAs(const char *from, const char *to, const char *andThen = nullptr) {
    const auto doc = open(from);
    const qsizetype before = feedback_.notices.size();
    for (const char *copy : {to, andThen}) {
      if (!copy)
        continue;
      view_.choice = pool(copy);
      EXPECT_TRUE(doc->SaveFileAs());
      EXPECT_EQ(doc->file(), pool(copy));
    }
    return feedback_.notices.mid(before) + feedback_.noticeExplanations.mid(before);
  }
  QString poolSecret(const char *file, const QString &key) {
    return PoolSecrets::read(*open(file)->fc(), key);
  }
  // The pool's settings page saved with `secret` in its field.
  void poolSaves(const char *file, const QString &key, const QString &secret) {
    EXPECT_TRUE(PoolSecrets::write(*open(file)->fc(), key, secret));
  }
  QString poolKeyring(const char *file, const QString &key) {
    const QString id = open(file)->fc()->GetString(PoolSettings::kSecretStoreID.name(), QString());
    return SessionKeyring::lookedUp(id + u'/' + key);
  }

private:
  struct SaveDialog : PoolDocumentView {
    QString choice;
    QString chooseSaveFile(const QString &, const QString &, const QString &) override { return choice; }
  };

  std::unique_ptr<PoolDocument> open(const char *file) {
    auto doc = std::make_unique<PoolDocument>();
    doc->setView(&view_);
    EXPECT_TRUE(doc->OpenFileData(pool(file))) << file;
    return doc;
  }

  QString row_;
  // Pools stay where the run started, whatever data folder it turns to.
  QString pools_;
  ScriptedFeedback feedback_;
  SaveDialog view_;
};

struct ProgramRun {
  Keyring keyring;
  std::function<void(Stage &)> steps;
};

struct Row {
  const char *name;
  std::vector<ProgramRun> runs;
};
void PrintTo(const Row &row, std::ostream *out) {
  *out << row.name;
}

class KeyringRuns : public ::testing::TestWithParam<Row> {
protected:
  static void SetUpTestSuite() {
    // A run finds the keyring this program started through the environment it was given.
    if (ThreadsLabel::inDeathTest())
      return;
    keyring_ = new SessionKeyring;
    ASSERT_NO_FATAL_FAILURE(keyring_->start());
  }
  static void TearDownTestSuite() {
    delete keyring_;
    keyring_ = nullptr;
  }

  static void inRun(const ProgramRun &run, const QString &row) {
    inFreshProcess([&] {
      QTemporaryDir nowhere;
      if (run.keyring == Keyring::GivenUp)
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(nowhere.filePath("bus")));
      FileClass prefs{QFileInfo(nowhere.filePath(QStringLiteral("prefs.txt")))};
      KestrovaGlobals::setSystemPrefs(&prefs);
      {
        Stage stage(row);
        run.steps(stage);
      }
      KestrovaGlobals::setSystemPrefs(nullptr);
      // The run's own failures, where the case that started it shows them.
      const ::testing::TestResult &result =
          *::testing::UnitTest::GetInstance()->current_test_info()->result();
      for (int i = 0; i < result.total_part_count(); ++i)
        if (result.GetTestPartResult(i).failed())
          std::fprintf(stderr, "%s:%d: %s\n", result.GetTestPartResult(i).file_name(),
                       result.GetTestPartResult(i).line_number(), result.GetTestPartResult(i).message());
    });
  }

  static inline SessionKeyring *keyring_ = nullptr;
};

constexpr Keyring Up = Keyring::Answers;
constexpr Keyring Off = Keyring::GivenUp;

TEST_P(KeyringRuns, NoPasswordIsLostOrReplacedByAnOlderOne) {
  const Row &row = GetParam();
  for (std::size_t i = 0; i < row.runs.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "run " << i + 1);
    inRun(row.runs[i], QString::fromLatin1(row.name));
  }
}

const Row kRows[] = {
    // Saved while the keyring was given up: the file's copy is newer than the keyring's.
    {"SavedWhileGivenUpIsReadAndMovedAtTheNextStart",
     {{Up, [](Stage &s) { ASSERT_TRUE(s.write("old")); }},
      {Off, [](Stage &s) { ASSERT_TRUE(s.write("new")); }},
      {Up,
       [](Stage &s) {
         EXPECT_EQ(s.read(), "new");
         EXPECT_EQ(s.inKeyring(), "new");
         EXPECT_FALSE(s.inFile()) << "the keyring took it";
       }}}},
    {"SavedWhileGivenUpIsReadWhileStillGivenUp",
     {{Up, [](Stage &s) { ASSERT_TRUE(s.write("old")); }},
      {Off, [](Stage &s) { ASSERT_TRUE(s.write("new")); }},
      {Off,
       [](Stage &s) {
         EXPECT_EQ(s.read(), "new");
         EXPECT_TRUE(s.inFile());
       }}}},
    {"WrittenAgainOnceTheKeyringAnswers",
     {{Up, [](Stage &s) { ASSERT_TRUE(s.write("old")); }},
      {Off, [](Stage &s) { ASSERT_TRUE(s.write("new")); }},
      {Up,
       [](Stage &s) {
         ASSERT_TRUE(s.write("newer"));
         EXPECT_EQ(s.read(), "newer");
         EXPECT_EQ(s.inKeyring(), "newer");
         EXPECT_FALSE(s.inFile());
       }}}},
    // Saved with the keyring up, out of reach at the next start: the page shows no password, and
    // saving it so clears nothing.
    {"SavedWithTheKeyringUpSurvivesARunWithoutIt",
     {{Up, [](Stage &s) { ASSERT_TRUE(s.write("old")); }},
      {Off,
       [](Stage &s) {
         EXPECT_EQ(s.read(), "");
         s.remove();
       }},
      {Up,
       [](Stage &s) {
         EXPECT_EQ(s.read(), "old");
         EXPECT_EQ(s.inKeyring(), "old");
       }}}},
    // The user cleared the password the page showed: the keyring's older one does not come back.
    {"ClearedWhileGivenUpStaysCleared",
     {{Up, [](Stage &s) { ASSERT_TRUE(s.write("old")); }},
      {Off,
       [](Stage &s) {
         ASSERT_TRUE(s.write("new"));
         s.remove();
         EXPECT_EQ(s.read(), "");
       }},
      {Up,
       [](Stage &s) {
         EXPECT_EQ(s.read(), "");
         EXPECT_EQ(s.inKeyring(), "");
         EXPECT_FALSE(s.inFile());
       }}}},
    // The keyring takes a new password but the file, which holds an older one, cannot be
    // rewritten: the write is not reported done while the older one would still be read.
    {"AWriteTheFileCannotFollowIsNotReportedDone",
     {{Up, [](Stage &s) { ASSERT_TRUE(s.write("old")); }},
      {Off, [](Stage &s) { ASSERT_TRUE(s.write("new")); }},
      {Up,
       [](Stage &s) {
         bool done = false;
         {
           const WriteFailure full(1);
           done = s.write("newer");
         }
         EXPECT_EQ(s.read(), done ? "newer" : "new");
       }}}},
    // Another run of the program writes the file while this one waits for the keyring: what the
    // keyring did not take stays.
    {"AKeyringWriteKeepsACopyItDidNotCarry",
     {{Up,
       [](Stage &s) {
         InsideTheWait wait([&] { s.fileTakes("from another run"); });
         ASSERT_TRUE(s.write("this run"));
         ASSERT_TRUE(wait.stop());
         EXPECT_EQ(s.read(), "from another run");
         EXPECT_EQ(s.inKeyring(), "from another run");
       }}}},
    {"AMoveIntoTheKeyringKeepsACopyItDidNotCarry",
     {{Off, [](Stage &s) { ASSERT_TRUE(s.write("kept while given up")); }},
      {Up,
       [](Stage &s) {
         InsideTheWait wait([&] { s.fileTakes("from another run"); });
         EXPECT_EQ(s.read(), "kept while given up");
         ASSERT_TRUE(wait.stop());
         EXPECT_TRUE(s.inFile());
         EXPECT_EQ(s.read(), "from another run");
         EXPECT_EQ(s.inKeyring(), "from another run");
       }}}},

    // Save As: the copy gets a secret link of its own and the original's passwords.
    {"SaveAsWithTheKeyringUp",
     {{Up,
       [](Stage &s) {
         s.makePool("Pool");
         EXPECT_EQ(s.saveAs("Pool", "Copy"), QStringList());
         EXPECT_EQ(s.poolSecret("Copy", kFtp), "ftp of SaveAsWithTheKeyringUp");
         EXPECT_EQ(s.poolKeyring("Copy", kSmtp), "smtp of SaveAsWithTheKeyringUp");
       }}}},
    {"SaveAsWhileGivenUpKeepsTheKeyringsPasswords",
     {{Up, [](Stage &s) { s.makePool("Pool"); }},
      {Off, [](Stage &s) { EXPECT_EQ(s.saveAs("Pool", "Copy"), QStringList()); }},
      {Up,
       [](Stage &s) {
         EXPECT_EQ(s.poolSecret("Copy", kFtp), "ftp of SaveAsWhileGivenUpKeepsTheKeyringsPasswords");
         EXPECT_EQ(s.poolSecret("Copy", kSmtp), "smtp of SaveAsWhileGivenUpKeepsTheKeyringsPasswords");
         EXPECT_EQ(s.poolKeyring("Copy", kFtp), "ftp of SaveAsWhileGivenUpKeepsTheKeyringsPasswords");
         EXPECT_EQ(s.poolSecret("Pool", kFtp), "ftp of SaveAsWhileGivenUpKeepsTheKeyringsPasswords");
       }}}},
    {"SaveAsWhileGivenUpAfterAPasswordWasTyped",
     {{Up, [](Stage &s) { s.makePool("Pool"); }},
      {Off,
       [](Stage &s) {
         s.poolSaves("Pool", kFtp, "typed while given up");
         EXPECT_EQ(s.saveAs("Pool", "Copy"), QStringList());
         EXPECT_EQ(s.poolSecret("Copy", kFtp), "typed while given up");
       }},
      {Up,
       [](Stage &s) {
         EXPECT_EQ(s.poolSecret("Copy", kFtp), "typed while given up");
         EXPECT_EQ(s.poolSecret("Copy", kSmtp), "smtp of SaveAsWhileGivenUpAfterAPasswordWasTyped");
         EXPECT_EQ(s.poolSecret("Pool", kFtp), "typed while given up");
       }}}},
    // The copy holds the original's passwords as they were when it was made.
    {"OriginalChangedAfterACopyWhileGivenUp",
     {{Up, [](Stage &s) { s.makePool("Pool"); }},
      {Off,
       [](Stage &s) {
         EXPECT_EQ(s.saveAs("Pool", "Copy"), QStringList());
         s.poolSaves("Pool", kFtp, "changed after the copy");
       }},
      {Up,
       [](Stage &s) {
         EXPECT_EQ(s.poolSecret("Pool", kFtp), "changed after the copy");
         EXPECT_EQ(s.poolSecret("Copy", kFtp), "ftp of OriginalChangedAfterACopyWhileGivenUp");
       }}}},
    {"CopyOfACopyWhileGivenUp",
     {{Up, [](Stage &s) { s.makePool("Pool"); }},
      {Off, [](Stage &s) { EXPECT_EQ(s.saveAs("Pool", "Copy", "Copy of Copy"), QStringList()); }},
      {Up,
       [](Stage &s) {
         EXPECT_EQ(s.poolSecret("Copy of Copy", kFtp), "ftp of CopyOfACopyWhileGivenUp");
         EXPECT_EQ(s.poolSecret("Copy", kSmtp), "smtp of CopyOfACopyWhileGivenUp");
       }}}},
    // The copy's page, saved while it shows no password, clears nothing.
    {"CopySavedShowingNoPasswordWhileGivenUp",
     {{Up, [](Stage &s) { s.makePool("Pool"); }},
      {Off,
       [](Stage &s) {
         EXPECT_EQ(s.saveAs("Pool", "Copy"), QStringList());
         EXPECT_EQ(s.poolSecret("Copy", kFtp), "");
         s.poolSaves("Copy", kFtp, "");
       }},
      {Up,
       [](Stage &s) {
         EXPECT_EQ(s.poolSecret("Copy", kFtp), "ftp of CopySavedShowingNoPasswordWhileGivenUp");
       }}}},
    // Nowhere to keep what the copy is to take from the keyring: the user is told which.
    {"SaveAsThatCannotCarryThePasswordsSaysWhich",
     {{Up, [](Stage &s) { s.makePool("Pool"); }},
      {Off,
       [](Stage &s) {
         // A file stands where the store's folder goes, in a data folder of the run's own.
         QTemporaryDir data;
         qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
         ASSERT_TRUE(QDir().mkpath(QFileInfo(SecretStore::fallbackFolder()).path()));
         QFile blocker(SecretStore::fallbackFolder());
         ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         blocker.close();
         EXPECT_EQ(s.saveAs("Pool", "Copy"),
                   QStringList({"The copy could not keep some of its passwords.",
                                "Enter them again in the copy's settings: FTP password, SMTP password, "
                                "online database security code."}));
       }}}},
};

INSTANTIATE_TEST_SUITE_P(States, KeyringRuns, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row> &info) {
                           return std::string(info.param.name);
                         });

} // namespace
