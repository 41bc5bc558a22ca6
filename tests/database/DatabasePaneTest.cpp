// The online database pane and its account window in a pool window, against the test HTTP
// stub on the loopback with canned and hostile replies: download, import (all, selected, new
// only), deletion, and the account settings.
#include "MainWindowFixture.h"
#include "common/HttpStub.h"
#include "common/LayoutChecks.h"
#include "common/TestPaths.h"
#include "database/DatabaseImport.h"
#include "database/DatabaseService.h"
#include "database/pane/ccDatabase.h"
#include "database/pane/wDatabaseSettings.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "secrets/SecretStore.h"
#include "ui/controls/buttons/SmallControls.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

using Keys = QList<std::pair<QString, QString>>;

QString record(const QString &name) {
  return QStringLiteral("JavaName:%1:END JavaEmail:%2@x.org:END JavaTiebreaker:120:END JavaData:1,2,3:END")
      .arg(name, name.toLower());
}

// The ID goes in first, then name and data together, so text in the data that looks like a marker
// is not replaced. Both are put in unescaped, which lets a case pass markup as a name. The fixed 7
// and 3 are the pool manager ID and file ID of kAccount.
QString row(int id, const QString &name, const QString &data) {
  return QStringLiteral("<row><rowID>%1</rowID><poolMgrID>7</poolMgrID><poolFileID>3</poolFileID>"
                        "<bracketName>%2</bracketName><bracketEmail>p@x.org</bracketEmail>"
                        "<bracketData>%3</bracketData><time>t</time></row>\n")
      .arg(id)
      .arg(name, data);
}

// Each case runs against its own stub server, which answers from the files in `replies` and logs
// there what it was sent. The service finds the stub through the "Web Site Address" in `prefs`, so
// serve() picks the next answer by changing that address. A case checks stub->ready(), opens the
// pane, serves a reply, clicks, and then reads the pane, the document or the log.
class DatabasePaneTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(replies.isValid());
    // Until serve() puts the stub's address here, requests are aimed at port 1 of the loopback, so
    // a case that forgets to serve cannot reach an outside host.
    prefs.SetString(QStringLiteral("Web Site Address"), QStringLiteral("https://127.0.0.1:1/"));
    previousPrefs = KestrovaGlobals::SystemPrefs();
    KestrovaGlobals::setSystemPrefs(&prefs);
    // The check reads `online` at each call, so a case can go offline halfway through. It captures
    // this fixture, which is why TearDown has to take it out again.
    DatabaseService::setNetworkCheck([this] { return online; });
  }
  // The network check and the system preferences are global and point into this fixture, so both
  // are put back before its members are destroyed; otherwise the next case would use dangling
  // pointers.
  void TearDown() override {
    DatabaseService::setNetworkCheck({});
    KestrovaGlobals::setSystemPrefs(previousPrefs);
    MainWindowFixture::TearDown();
  }
  // Returns null when the window does not open or its database pane is of another type, so cases
  // assert on the result before they use `pane`. `keys` is a copy, and the proxy setting added
  // here does not reach kAccount.
  ccDatabase *openPane(Keys keys = {}) {
    keys.append(std::pair<QString, QString>("Proxy Connection Type", "0"));
    window = open(3, keys);
    if (!window)
      return nullptr;
    pane = qobject_cast<ccDatabase *>(window->cclDatabase());
    // Starting from a saved document lets a later Saved() check show what the case itself changed.
    window->document().SetSaved(true);
    return pane;
  }
  // The service answers with the canned file `name` (none: 404).
  void serve(const QString &name, const QString &reply = {}) {
    // A null reply, the default, only changes the address and leaves the files as they are, while
    // an empty but non-null one still writes an empty file. The file object ends with this block,
    // so the bytes are on disk before a request can ask for them.
    if (!reply.isNull()) {
      QFile file(replies.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(reply.toUtf8());
    }
    // The service appends its own path to this address: after serve("rows") the download asks for
    // /canned/rows/php/database/getKestrovaBrackets.php.
    prefs.SetString(QStringLiteral("Web Site Address"),
                    stub->url(QStringLiteral("/canned/%1/").arg(name)).toString());
  }
  // One entry for each request so far in this case, oldest first. The log adds up over downloads
  // and deletions, and a log that does not exist yet counts as no requests.
  QStringList requests() const {
    QFile log(replies.filePath("requests.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts)
                                         : QStringList();
  }
  // Column 3 holds the bracket name, after the row ID, pool manager ID and file ID. The names are
  // read from the model the view shows, in the order shown.
  QStringList names() const {
    QStringList list;
    const QAbstractItemModel *shown = pane->lbDatabase()->model();
    for (int i = 0; i < shown->rowCount(); ++i)
      list.append(shown->index(i, 3).data().toString());
    return list;
  }
  // Adds the whole row to the selection without clearing it, so select(0) followed by select(2)
  // leaves both rows selected.
  void select(int row) {
    pane->lbDatabase()->selectionModel()->select(pane->lbDatabase()->model()->index(row, 0),
                                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  // The highest row number the document records as imported, or 0 when it has none.
  int lastRow() { return window->document().fc()->GetInteger(PoolSettings::kLastRowIDImported2015.name(), 0); }
  // Callers check the list right after this, so they count on the click returning only once the
  // reply has been handled. The address stays on "rows" afterwards; a case that goes on to delete
  // has to serve another name first.
  void download(const QString &reply) {
    serve("rows", reply);
    pane->bLoad()->click();
  }

  // Declared before `stub`, which takes its path: members are built in this order and destroyed in
  // reverse, so the server is gone before its directory is removed.
  QTemporaryDir replies;
  std::unique_ptr<StubServer> stub = std::make_unique<StubServer>("db", false, replies.path());
  FileClass prefs;
  FileClass *previousPrefs = nullptr;
  bool online = true;
  MainWindow *window = nullptr;
  ccDatabase *pane = nullptr;
};

const Keys kAccount = {{"DB password", "code1234"},
                       {"DB poolFileID", "3"},
                       {"DB poolMgrID", "7"},
                       {"DB poolMgrKey", "keeper@x.org"}};

TEST_F(DatabasePaneTest, DownloadsRowsAndSendsTheAccount) {
  ASSERT_TRUE(stub->ready());
  ASSERT_NE(openPane(kAccount), nullptr);
  EXPECT_FALSE(pane->bImportData()->isEnabled());
  EXPECT_EQ(pane->bImportData()->text(), "Import All");
  // Only Amy's row is plain. Bob's has markup inside the name and the third has an unknown
  // element, which gives the one available and two unreadable records of the status.
  download("Kestrova Brackets Query\n" + row(12, "Amy", record("Amy")) +
           row(15, "<b>Bob</b>", record("Bob")) + "<row><rowID>16</rowID><evil>1</evil></row>");
  EXPECT_EQ(names(), QStringList({"Amy"})) << "rows with unexpected tags are left out";
  EXPECT_EQ(pane->stStatus()->text(), "1 record(s) available for import (2 unreadable record(s) left out)");
  EXPECT_TRUE(pane->bImportData()->isEnabled() && pane->bClear()->isEnabled());
  const QStringList sent = requests();
  ASSERT_EQ(sent.size(), 1);
  // A log line holds the request's path, a tab, and then the parameters that were sent.
  EXPECT_TRUE(sent[0].startsWith("/canned/rows/php/database/getKestrovaBrackets.php\t"));
  EXPECT_TRUE(sent[0].contains("poolMgrID=7&poolFileID=3&password=code1234&poolMgrKey=keeper%40x.org"));
  EXPECT_TRUE(window->document().Saved());

  // The captions follow the selection and the box.
  select(0);
  EXPECT_EQ(pane->bImportData()->text(), "Import Selected");
  EXPECT_EQ(pane->bClear()->text(), "Delete Selected...");
  // Ticking the box changes the caption and is written to the document at once, without an import.
  pane->cbImportNew()->click();
  EXPECT_EQ(pane->bImportData()->text(), "Import Selected (New)");
  EXPECT_TRUE(window->document().fc()->GetBoolean("cbImportNew Value", false));
}

TEST_F(DatabasePaneTest, OtherOutcomesLeaveTheListAsItWas) {
  ASSERT_TRUE(stub->ready());
  ASSERT_NE(openPane(kAccount), nullptr);
  // Fills the list first, so that a failed download that cleared or replaced it would show.
  download("Kestrova Brackets Query\n" + row(1, "Amy", record("Amy")));
  struct Case {
    QString reply, status;
  } cases[] = {
      {"Database Access denied.", "Database Access denied. Check your Database settings and try again."},
      {"No Pool Manager Account",
       "No pool manager account exists for the Pool Manager Key \"keeper@x.org\"."},
      {"<html>Server error</html>",
       "Server or connection problem: Database access returned an invalid response."},
      {"", "Server or connection problem: Database access returned an invalid response."},
      {"Kestrova Brackets Query", "No records were found for File ID: 3"},
  };
  // The key and the file ID quoted in the expected messages come from kAccount. Amy has to outlast
  // every one of these replies, not just the first.
  for (const Case &c : cases) {
    download(c.reply);
    EXPECT_EQ(pane->stStatus()->text(), c.status);
    EXPECT_EQ(names(), QStringList({"Amy"}));
  }
  online = false;
  pane->bLoad()->click();
  // Being offline is reported in a message box, not in the status line as the replies above are.
  EXPECT_EQ(feedback.questions.last().message, DatabaseService::kNoNetworkMessage);
}

// "Clear" without a selection deletes every row on the service, so a list must never come from
// a reply that the service cut off.
TEST_F(DatabasePaneTest, ACutOffReplyIsNotTakenForTheList) {
  ASSERT_TRUE(stub->ready());
  ASSERT_NE(openPane(kAccount), nullptr);
  download("Kestrova Brackets Query\n" + row(1, "Amy", record("Amy")));
  QString ten = "Kestrova Brackets Query\n";
  for (int id = 1; id <= 10; ++id)
    ten += row(id, QString("P%1").arg(id), record(QString("P%1").arg(id)));
  // The first call writes ten complete rows to the file "rows"; the second writes nothing and only
  // moves the address to "cut-rows". Had the shortened reply been accepted, some of P1 to P10
  // would stand in the list instead of Amy.
  serve("rows", ten);
  serve("cut-rows");
  pane->bLoad()->click();
  EXPECT_EQ(pane->stStatus()->text(),
            "Server or connection problem: Database access returned an invalid response.");
  EXPECT_EQ(names(), QStringList({"Amy"}));
}

// A server that fails may still send a page that reads like an answer (a stale copy, a proxy's
// page): neither the list nor the account settings are taken from it.
TEST_F(DatabasePaneTest, AnErrorPageIsNotAnAnswer) {
  ASSERT_TRUE(stub->ready());
  ASSERT_NE(openPane(kAccount), nullptr);
  download("Kestrova Brackets Query\n" + row(1, "Amy", record("Amy")));
  // The page sent with the error holds a well-formed row for Bob, so only the failure itself can
  // keep him out of the list.
  serve("rows", "Kestrova Brackets Query\n" + row(2, "Bob", record("Bob")));
  serve("status500-rows");
  pane->bLoad()->click();
  EXPECT_EQ(pane->stStatus()->text(),
            "Server or connection problem: Database access returned an invalid response.");
  EXPECT_EQ(names(), QStringList({"Amy"}));

  wDatabaseSettings settings(window, *window->document().fc());
  // The same check for the account: the body carries a valid ID, 4711, yet the stored 7 has to
  // stay and UserAction has to remain 0, the value of a dialog that saved nothing.
  serve("id", "<Pool Manager ID>4711</Pool Manager ID>");
  serve("status500-id");
  settings.efPassword()->setText("new-code");
  settings.bSave()->click();
  EXPECT_EQ(settings.stStatusMessage()->text(), "Invalid response from database. Password could not be set.");
  EXPECT_EQ(settings.UserAction, 0);
  EXPECT_EQ(window->document().fc()->GetString("DB poolMgrID", {}), "7");
}

TEST_F(DatabasePaneTest, ImportsNewRowsAndRetriesUnreadableOnes) {
  ASSERT_TRUE(stub->ready());
  Keys keys = kAccount;
  keys.append(std::pair<QString, QString>("lastRowIDImported2015", "20"));
  keys.append(std::pair<QString, QString>("cbImportNew Value", "True"));
  ASSERT_NE(openPane(keys), nullptr);
  // Has fields that record() writes too, but the name comes last and there is no tiebreaker.
  const QString unreadable = QStringLiteral("JavaEmail:x@x.org:END JavaData:1:END JavaName:Late:END");
  // With 20 stored and only new rows wanted, 23 and 25 come in, while 15 and 20 are passed over
  // without a word. That leaves 18, whose data is no record at all, and 22 for the two counts in
  // the message.
  download("Kestrova Brackets Query\n" + row(15, "Old", record("Old")) + row(20, "Same", record("Same")) +
           row(25, "New", record("New")) + row(22, "Broken", unreadable) + row(23, "Later", record("Later")) +
           row(18, "NoRecord", "hello"));
  const qsizetype before = window->document().poolEntries().size();
  pane->bImportData()->click();
  EXPECT_EQ(window->document().poolEntries().size(), before + 2);
  EXPECT_EQ(feedback.questions.last().message,
            "2 Brackets were added to this file. 1 Brackets could not be added because they were not valid "
            "entries. 1 Brackets could not be read; they will be tried again at the next import.");
  // Row 25 came in, yet the number stays at 20, below the unreadable row 22. At 25, the next
  // import of new rows would skip 22 for good.
  EXPECT_EQ(lastRow(), 20) << "the number never passes a row that could not be read";
  EXPECT_EQ(pane->lbDatabase()->selectionModel()->selectedRows().size(), 6)
      << "no selection imports every row";
  EXPECT_FALSE(window->document().Saved());
  EXPECT_EQ(window->ppWindow()->currentIndex(), 0);

  // Rows above the stored number, in any order, come in; the number ends at the highest.
  download("Kestrova Brackets Query\n" + row(25, "P", record("P")) + row(22, "Q", record("Q")) +
           row(20, "R", record("R")));
  // Because the number stayed at 20, row 25 is added a second time here along with 22, and 20 is
  // skipped. With nothing unreadable left, the number moves to 25.
  pane->bImportData()->click();
  // The trailing space is part of the message: the sentences about rows left out would follow it.
  EXPECT_EQ(feedback.questions.last().message, "2 Brackets were added to this file. ");
  EXPECT_EQ(lastRow(), 25);
}

TEST_F(DatabasePaneTest, ClearingResetsTheCounterOnlyWhenTheServiceDeleted) {
  ASSERT_TRUE(stub->ready());
  Keys keys = kAccount;
  keys.append(std::pair<QString, QString>("lastRowIDImported2015", "20"));
  ASSERT_NE(openPane(keys), nullptr);
  const QString rows = "Kestrova Brackets Query\n" + row(12, "A", record("A")) + row(15, "B", record("B")) +
                       row(20, "C", record("C"));

  // "No" sends nothing.
  download(rows);
  feedback.answers = {Feedback::kCancel};
  pane->bClear()->click();
  // The one request is the download; the refused deletion added none.
  EXPECT_EQ(requests().size(), 1);

  // A failed request leaves the counter, empties the list and says so.
  serve("gone");
  // No file "gone" was ever written, so the stub answers 404. The number must stay at 20, as
  // nothing shows that the service deleted a row.
  pane->bClear()->click();
  EXPECT_EQ(lastRow(), 20);
  EXPECT_EQ(pane->lbDatabase()->model()->rowCount(), 0);
  EXPECT_FALSE(pane->bClear()->isEnabled());
  EXPECT_TRUE(pane->stStatus()->text().startsWith("The brackets could not be deleted"));

  // Selected rows go last first; the counter stays.
  download(rows);
  select(0);
  select(2);
  serve("deleted", "<b>2 rows deleted</b>");
  pane->bClear()->click();
  // List rows 0 and 2 are IDs 12 and 20. They are sent as 20,12, with the comma encoded as %2C.
  EXPECT_TRUE(requests().last().endsWith("rowsToDelete=20%2C12"));
  EXPECT_EQ(pane->stStatus()->text(), "<b>2 rows deleted</b>") << "the reply shows as text";
  EXPECT_EQ(lastRow(), 20);

  download(rows);
  // The download moved the address back to "rows", so it has to be set again; the file written
  // above still holds the reply. The new list has no selection, which makes the request ALL, and
  // only then does the number return to 0.
  serve("deleted");
  pane->bClear()->click();
  EXPECT_TRUE(requests().last().endsWith("rowsToDelete=ALL"));
  EXPECT_EQ(lastRow(), 0);
}

class DatabaseSettingsTest : public DatabasePaneTest {
protected:
  // Works on the open document, so openPane() has to come first. The dialog is a child of the
  // window, and the caller's pointer destroys it before the fixture lets go of the window.
  std::unique_ptr<wDatabaseSettings> dialog() {
    return std::make_unique<wDatabaseSettings>(window, *window->document().fc());
  }
};

TEST_F(DatabaseSettingsTest, LoadsMasksAndKeepsTheStoredKey) {
  ASSERT_TRUE(stub->ready());
  ASSERT_NE(openPane(kAccount), nullptr);
  auto d = dialog();
  EXPECT_EQ(d->efpoolMgrKey()->text(), "keeper@x.org");
  EXPECT_EQ(d->efPassword()->text(), "code1234");
  EXPECT_EQ(d->efPassword()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(d->bbShow()->text(), "Show");
  d->bbShow()->click();
  EXPECT_EQ(d->efPassword()->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(d->bbShow()->text(), "Hide");
  EXPECT_FALSE(d->advancedShown());

  // The ID is picked out from between its tags, whatever page surrounds them.
  serve("id", "<html><Pool Manager ID>4711</Pool Manager ID></html>");
  d->efPassword()->setText("new-code");
  d->bSave()->click();
  EXPECT_EQ(d->UserAction, 1);
  FileClass &fc = *window->document().fc();
  EXPECT_EQ(fc.GetString("DB poolMgrID", {}), "4711");
  EXPECT_EQ(fc.GetString("DB poolMgrKey", {}), "keeper@x.org") << "Save keeps the stored key";
  EXPECT_TRUE(fc.GetString("DB password", {}).isEmpty()) << "the code is never in the document";
  // The new code is read back through PoolSecrets, with the document passed in to say whose code
  // it is.
  EXPECT_EQ(PoolSecrets::read(fc, "DB password"), "new-code");
  EXPECT_TRUE(requests().last().contains("poolMgrKey=keeper%40x.org&password=new-code&MacAppStore=False"));
}

TEST_F(DatabaseSettingsTest, RefusalsStoreNothing) {
  ASSERT_TRUE(stub->ready());
  ASSERT_NE(openPane(kAccount), nullptr);
  // The first two cases come with a valid reply, so only the input can be what is refused. The
  // last two have valid input and a reply with no closing tag or with markup in the ID.
  struct Case {
    QString code, index, reply, status;
  } cases[] = {
      {"abc", "3", "<Pool Manager ID>1</Pool Manager ID>", "Security code must be at least four characters."},
      {"abcd", "", "<Pool Manager ID>1</Pool Manager ID>", "A file index is required."},
      {"abcd", "3", "<Pool Manager ID>1", "Invalid response from database. Password could not be set."},
      {"abcd", "3", "<Pool Manager ID>\"><script></Pool Manager ID>",
       "Invalid response from database. Password could not be set."},
  };
  for (const Case &c : cases) {
    // A new dialog for each case keeps the text and status of the one before out of the check.
    auto d = dialog();
    serve("reply", c.reply);
    d->efPassword()->setText(c.code);
    d->efFileIndex()->setText(c.index);
    d->bSave()->click();
    EXPECT_EQ(d->stStatusMessage()->text(), c.status);
    EXPECT_EQ(d->UserAction, 0);
  }
  // Checked once after all four cases: a single one that stored its ID or code would show here.
  EXPECT_EQ(window->document().fc()->GetString("DB poolMgrID", {}), "7");
  EXPECT_EQ(PoolSecrets::read(*window->document().fc(), "DB password"), "code1234");
  online = false;
  auto d = dialog();
  // The dialog still holds the stored code, long enough to pass, so the missing network is what
  // stops the save.
  d->bSave()->click();
  EXPECT_EQ(d->stStatusMessage()->text(), DatabaseService::kNoNetworkMessage);
}

TEST_F(DatabaseSettingsTest, ABadOwnServerPathCanBeFixed) {
  ASSERT_TRUE(stub->ready());
  Keys keys = kAccount;
  keys.append(std::pair<QString, QString>("DB Store Files on my Server", "True"));
  keys.append(std::pair<QString, QString>("DB Server Path", "http://pool.example.org/db/"));
  ASSERT_NE(openPane(keys), nullptr);
  auto d = dialog();
  EXPECT_TRUE(d->advancedShown()) << "the stored path is in view";
  EXPECT_TRUE(d->efPath()->isEnabled());
  d->bSave()->click();
  EXPECT_EQ(d->stStatusMessage()->text(), DatabaseService::kHttpsRequiredMessage);
  d->efPath()->setText("https://pool.example.org/db/");
  d->bSave()->click();
  EXPECT_EQ(d->UserAction, 1);
  // With an own server no ID is fetched: the stored 7 is replaced by 0.
  EXPECT_EQ(window->document().fc()->GetString("DB poolMgrID", {}), "0");
  EXPECT_TRUE(requests().isEmpty()) << "nothing goes to the service for an own server";

  // Unticking the option takes the path out of use again.
  d->cbMyServer()->setChecked(false);
  EXPECT_FALSE(d->efPath()->isEnabled());
}

TEST_F(DatabasePaneTest, SettingsButtonReportsWhatTheDialogDid) {
  ASSERT_NE(openPane(kAccount), nullptr);
  bool answer = false;
  // The callback stands in for the dialog, and its result tells the pane whether settings were
  // saved. No request is made, so this case does not wait for the stub.
  window->databaseSettingsDialog = [&] { return answer; };
  pane->bbSettings()->click();
  EXPECT_EQ(pane->stStatus()->text(), "No changes were made to database settings");
  EXPECT_TRUE(window->document().Saved());
  answer = true;
  pane->bbSettings()->click();
  EXPECT_EQ(pane->stStatus()->text(), "Password and ID have been set.");
  EXPECT_FALSE(window->document().Saved());
}

} // namespace
