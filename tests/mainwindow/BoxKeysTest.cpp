// Every box and dialog of the program answers the keys as a box does: Return presses its default
// button, Escape its cancel or close, and the focus it opens with is on no check box, where the
// Space meant for the box would tick a setting for good.
#include "MainWindowFixture.h"

#include "bracket/entries/wCompareSelect.h"
#include "bracket/entries/wEditTeam.h"
#include "bracket/entries/wQuikPik.h"
#include "bracket/entries/wRegion.h"
#include "database/pane/wDatabaseSettings.h"
#include "exchange/pane/wImportTeams.h"
#include "ftp/pane/ErrorWin.h"
#include "model/PoolSettings.h"
#include "printing/pane/dPrint.h"
#include "reports/pane/ccReports.h"
#include "reports/pane/wEditReport.h"
#include "reports/web/pane/StyleNameDialog.h"
#include "reports/web/pane/wAutoUpdate.h"
#include "reports/web/pane/wCSS.h"
#include "settings/pool/wPrefsWin.h"
#include "settings/wizard/wWizard.h"
#include "standings/pane/wBaselines.h"
#include "ui/connection/dHTTP_Settings.h"
#include "ui/connection/dSMTP_Server.h"
#include "ui/dialogs/dPromptUserSheet.h"
#include "ui/dialogs/wAbout.h"
#include "ui/dialogs/wFind.h"
#include "ui/dialogs/wMessage.h"
#include "ui/dialogs/wPromptForName.h"
#include "ui/dialogs/wTips.h"

#include "common/WaitUntil.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

struct Fixture {
  MainWindow &window;
  PoolDocument &document;
  FileClass &store;
};

struct BoxCase {
  const char *name;
  std::function<std::unique_ptr<QDialog>(Fixture &)> make;
  // The objectName of the button each key presses; Escape may instead reject the dialog
  // directly, as its cancel button does.
  const char *onReturn;
  const char *onEscape;
  // Return's answer closes the box; a wizard's goes on to the next page, and a settings window
  // checks what it holds first (the test's pool holds no server).
  bool returnCloses = true;
};

template <class D, class... Args> std::unique_ptr<QDialog> made(Args &&...args) {
  return std::make_unique<D>(std::forward<Args>(args)...);
}

const BoxCase kBoxes[] = {
    {"the teams warning", [](Fixture &f) { return made<wMessage>(&f.window, f.store); }, "PushButton1", ""},
    {"the about box", [](Fixture &) { return made<wAbout>(); }, "bClose", ""},
    {"the tips", [](Fixture &f) { return made<wTips>(f.store, QStringLiteral("One\r\rTwo")); }, "bClose", ""},
    {"the save prompt",
     [](Fixture &f) {
       auto sheet = std::make_unique<dPromptUserSheet>(f.window, true);
       sheet->cbDontShowAgain()->show();
       return std::unique_ptr<QDialog>(std::move(sheet));
     },
     "bAction", "bCancel"},
    {"the name prompt", [](Fixture &) { return made<wPromptForName>(); }, "bAction", "bCancel"},
    {"the find dialog", [](Fixture &) { return made<wFind>(); }, "bFind", "bCancel"},
    {"the connection settings", [](Fixture &f) { return made<dHTTP_Settings>(&f.window, f.store); }, "bSave",
     "bCancel"},
    {"the mail server", [](Fixture &f) { return made<dSMTP_Server>(&f.window, f.store); }, "bSave", "bCancel",
     false},
    {"the region names", [](Fixture &) { return made<wRegion>(); }, "bOK", "bCancel"},
    {"the team editor", [](Fixture &) { return made<wEditTeam>(); }, "bOK", "bCancel"},
    {"the QuikPik dialog", [](Fixture &) { return made<wQuikPik>(); }, "bCreate", "bCancel"},
    {"the compare dialog",
     [](Fixture &f) {
       auto dialog = made<wCompareSelect>(f.document);
       // Compare takes two brackets.
       auto *list = dialog->findChild<QAbstractItemView *>(QStringLiteral("lbEntries"));
       for (int row : {0, 1})
         list->selectionModel()->select(list->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
       return dialog;
     },
     "bCompare", "bCancel"},
    {"the teams import", [](Fixture &f) { return made<wImportTeams>(f.window); }, "bClose", "bClose"},
    {"the wizard", [](Fixture &f) { return made<wWizard>(f.window, &f.window); }, "bNext", "bCancel", false},
    {"the preferences", [](Fixture &f) { return made<wPrefsWin>(f.document, &f.window); }, "bOK", "bCancel",
     false},
    {"the baselines", [](Fixture &f) { return made<wBaselines>(f.document, &f.window); }, "bClose", ""},
    {"the print dialog",
     [](Fixture &f) {
       auto dialog = std::make_unique<dPrint>(&f.window);
       dialog->rbPrint(1)->setChecked(true); // as the print command opens it
       return std::unique_ptr<QDialog>(std::move(dialog));
     },
     "bOK", "bCancel"},
    {"the style name",
     [](Fixture &f) { return made<StyleNameDialog>(StyleNameDialog::Use::AddStyle, &f.window); }, "bOK",
     "bCancel"},
    {"the automatic update", [](Fixture &f) { return made<wAutoUpdate>(f.store, &f.window); }, "bStartScript",
     "bClose"},
    {"the style sheets",
     [](Fixture &f) {
       auto *pane = dynamic_cast<ccReports *>(f.window.cclReports());
       return pane ? made<wCSS>(f.document, pane->rc(), &f.window) : nullptr;
     },
     "bSave", "bCancel"},
    {"the report attributes", [](Fixture &f) { return made<wEditReport>(&f.window); }, "bOK", "bCancel"},
    {"the database settings", [](Fixture &f) { return made<wDatabaseSettings>(&f.window, f.store); }, "bSave",
     "bCancel", false},
    {"the FTP error", [](Fixture &f) { return made<ErrorWin>(&f.window); }, "OKButton", ""},
};

class BoxKeysTest : public MainWindowFixture, public ::testing::WithParamInterface<BoxCase> {};

// The buttons pressed while the box was up, by name.
struct Presses {
  explicit Presses(QDialog &dialog) {
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
      QObject::connect(button, &QPushButton::clicked, [this, name = button->objectName()] { names << name; });
  }
  QStringList names;
};

QList<bool> checkStates(const QDialog &dialog) {
  QList<bool> states;
  for (const QCheckBox *box : dialog.findChildren<QCheckBox *>())
    states << box->isChecked();
  return states;
}

} // namespace

TEST_P(BoxKeysTest, ReturnPressesTheDefaultAndEscapeTheCancelTouchingNoCheckBox) {
  const BoxCase &box = GetParam();
  MainWindow *window = open(3);
  ASSERT_NE(window, nullptr);
  Fixture fixture{*window, window->document(), *window->document().fc()};
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
    std::unique_ptr<QDialog> dialog = box.make(fixture);
    ASSERT_NE(dialog, nullptr);
    const Presses presses(*dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get(), TestWait::kHangBoundMs));
    // Space on the chosen one of a group of options changes nothing; on a check box it ticks it.
    QWidget *focus = dialog->focusWidget();
    const auto *option = qobject_cast<QRadioButton *>(focus);
    EXPECT_FALSE(qobject_cast<QCheckBox *>(focus) || (option && !option->isChecked()))
        << "the box opens with the focus on " << focus->objectName().toStdString()
        << ", where Space ticks it";
    const QList<bool> checked = checkStates(*dialog);
    QTest::keyClick(focus ? focus : dialog.get(), key);
    const QString expected = QLatin1String(key == Qt::Key_Return ? box.onReturn : box.onEscape);
    if (key == Qt::Key_Return) {
      EXPECT_EQ(presses.names, QStringList{expected});
      if (box.returnCloses) {
        EXPECT_FALSE(dialog->isVisible());
      }
    } else {
      // The cancel button pressed, or the dialog rejected as that button does.
      EXPECT_TRUE(presses.names == QStringList{expected} || presses.names.isEmpty())
          << presses.names.join(u',').toStdString();
      EXPECT_FALSE(dialog->isVisible());
      EXPECT_EQ(checkStates(*dialog), checked) << "Escape ticked a check box";
    }
    dialog->hide();
  }
  window->document().SetSaved(true);
}

INSTANTIATE_TEST_SUITE_P(EveryBox, BoxKeysTest, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<BoxCase> &info) {
                           QString name = QString::fromLatin1(info.param.name);
                           name.remove(u' ');
                           name.remove(u'\'');
                           return name.toStdString();
                         });
