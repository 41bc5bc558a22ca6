// Command keys typed in a pool window's fields, as the window system hands them in: text fields
// claim some command keys for their own editing before the menus see them (on Linux a line edit
// deletes its line on Ctrl+U and goes to its end on Ctrl+E).
#include "MainWindowFixture.h"
#include "common/WaitUntil.h"
#include "ui/window/MenuBars.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <xcb/xcb.h>

// Last: it brings Xlib's macros.
#include "common/BellListener.h"

namespace {

// One kind of field, made inside a panel of the window with the text given; it returns the
// widget that has the keyboard focus once it shows.
struct FieldKind {
  const char *kind;
  std::function<QWidget *(QWidget &panel, const QString &text)> make;
};

QWidget *focused(QWidget *field) {
  field->setFocus();
  return field;
}

const FieldKind kFields[] = {
    {"a line edit", [](QWidget &panel, const QString &text) { return focused(new QLineEdit(text, &panel)); }},
    {"a text edit", [](QWidget &panel, const QString &text) { return focused(new QTextEdit(text, &panel)); }},
    {"a plain text edit",
     [](QWidget &panel, const QString &text) { return focused(new QPlainTextEdit(text, &panel)); }},
    {"a spin box",
     [](QWidget &panel, const QString &text) {
       auto *box = new QSpinBox(&panel);
       box->setRange(0, 100000);
       box->setValue(text.toInt());
       return focused(box);
     }},
    {"an editable combo box",
     [](QWidget &panel, const QString &text) {
       auto *box = new QComboBox(&panel);
       box->setEditable(true);
       box->addItems({text, QStringLiteral("Other")});
       return focused(box);
     }},
    {"a table cell's editor",
     [](QWidget &panel, const QString &text) {
       auto *table = new QTableWidget(1, 1, &panel);
       table->setItem(0, 0, new QTableWidgetItem(text));
       table->setFocus();
       table->editItem(table->item(0, 0));
       return QApplication::focusWidget();
     }},
};

// What a key could change in a field: its text, the cursor and the selection.
QString stateOf(QWidget *field) {
  if (auto *edit = qobject_cast<QTextEdit *>(field))
    return edit->toPlainText() + u'|' + QString::number(edit->textCursor().position()) + u'|' +
           edit->textCursor().selectedText();
  if (auto *edit = qobject_cast<QPlainTextEdit *>(field))
    return edit->toPlainText() + u'|' + QString::number(edit->textCursor().position()) + u'|' +
           edit->textCursor().selectedText();
  auto *line = qobject_cast<QLineEdit *>(field);
  if (!line && field)
    line = field->findChild<QLineEdit *>();
  if (!line)
    return QStringLiteral("(no text)");
  return line->text() + u'|' + QString::number(line->cursorPosition()) + u'|' + line->selectedText();
}

QString textOf(QWidget *field) {
  return stateOf(field).section(u'|', 0, 0);
}

// The program's window the X server gives the keys to now, asked of the server itself; null when
// it is none of them.
QWidget *windowHoldingTheKeys() {
  xcb_connection_t *x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr);
  const xcb_window_t focus = reply ? reply->focus : xcb_window_t(XCB_NONE);
  std::free(reply);
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->internalWinId() == focus)
      return window;
  return nullptr;
}

QString titleOf(const QWidget *window) {
  return window ? QLatin1Char('"') + window->windowTitle() + QLatin1Char('"')
                : QStringLiteral("none of the program's windows");
}

// Where the keys go, as the X server has them and as the toolkit has seen it.
QString keysHeldBy() {
  return QStringLiteral("the X server gives the keys to %1, the toolkit to %2")
      .arg(titleOf(windowHoldingTheKeys()), titleOf(QApplication::activeWindow()));
}

// The items with a key, and the submenus they are in.
void collectShortcutItems(const QList<QAction *> &actions, QList<QAction *> &out,
                          QList<QAction *> &submenus) {
  for (QAction *action : actions) {
    if (action->menu()) {
      submenus.append(action);
      collectShortcutItems(action->menu()->actions(), out, submenus);
    } else if (!action->shortcut().isEmpty()) {
      out.append(action);
    }
  }
}

// The items whose keys act on the field rather than on the pool.
bool isEditingItem(const QString &name) {
  for (const CommandId editing : {Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste, Cmd::EditSelectAll})
    if (name == editing)
      return true;
  return false;
}

// Records each item a key reached. Quit and Minimize are carried out by the bar and the window
// themselves, not by the window's commands: their keys are taken here, where they arrive, so that
// the program goes on and the window stays in front.
class ItemsReached : public QObject {
public:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::Shortcut)
      return false;
    reached.append(watched->objectName());
    return watched->objectName() == Cmd::FileQuit || watched->objectName() == Cmd::WindowMinimize;
  }
  QStringList reached;
};

class CommandKeysTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    window = open(6);
    ASSERT_NE(window, nullptr);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, TestWait::kHangBoundMs));
    QList<QAction *> top;
    for (QMenu *menu : Menu::instance().menus())
      top.append(menu->menuAction());
    QList<QAction *> submenus;
    collectShortcutItems(top, items, submenus);
    for (QAction *submenu : std::as_const(submenus))
      if (!top.contains(submenu))
        enable(submenu->objectName(), [] {});
    ASSERT_GE(items.size(), 30) << "the menus show fewer keys than they should";
    // Every command of an item with a key is the test's own, enabled: the key's arrival is
    // recorded, and nothing opens a box or leaves the page.
    for (QAction *item : std::as_const(items)) {
      item->installEventFilter(&reachedItems);
      enable(item->objectName(), [this, name = item->objectName()] { ran.append(name); });
    }
    window->updateMenuItems();
  }
  void TearDown() override {
    panel.reset();
    MainWindowFixture::TearDown();
  }

  // The window's command of the item: the one given, and enabled.
  void enable(const QString &item, std::function<void()> command) {
    names.push_back(item.toLatin1());
    window->addCommand({CommandId(names.back().constData()), std::move(command), [] { return true; }});
  }

  // A panel over the window's content holding one field of the kind, which has the focus.
  QWidget *showField(const FieldKind &kind, const QString &text) {
    panel = std::make_unique<QWidget>(window);
    panel->setAutoFillBackground(true);
    panel->setGeometry(40, 140, 420, 220);
    new QVBoxLayout(panel.get());
    panel->show();
    panel->raise();
    QWidget *field = kind.make(*panel, text);
    if (field && field->parentWidget() == panel.get())
      panel->layout()->addWidget(field);
    QCoreApplication::processEvents();
    return field;
  }

  void type(const QKeySequence &keys) {
    const QKeyCombination combination = keys[0];
    QTest::keyClick(window->windowHandle(), combination.key(), combination.keyboardModifiers());
  }

  MainWindow *window = nullptr;
  QList<QAction *> items;
  std::deque<QByteArray> names;
  ItemsReached reachedItems;
  QStringList ran;
  std::unique_ptr<QWidget> panel;
};

} // namespace

// Every key the menus show, typed in every kind of field, reaches its item and the window's
// command for it, and leaves the field as it was: text, cursor and selection.
TEST_F(CommandKeysTest, EveryMenuKeyReachesItsCommandFromEveryKindOfField) {
  for (const FieldKind &kind : kFields) {
    SCOPED_TRACE(kind.kind);
    QWidget *field = showField(kind, QStringLiteral("1234"));
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), field);
    for (QAction *item : std::as_const(items)) {
      const QString name = item->objectName();
      if (isEditingItem(name))
        continue;
      SCOPED_TRACE(name.toStdString() + " " + item->shortcut().toString().toStdString());
      // The cursor somewhere in the middle, nothing selected: a key that moved it or deleted
      // text would show.
      if (auto *line = qobject_cast<QLineEdit *>(field) ? qobject_cast<QLineEdit *>(field)
                                                        : field->findChild<QLineEdit *>())
        line->setCursorPosition(2);
      const QString before = stateOf(field);
      reachedItems.reached.clear();
      ran.clear();
      type(item->shortcut());
      EXPECT_EQ(reachedItems.reached.join(u',').toStdString(), name.toStdString());
      if (name != Cmd::FileQuit && name != Cmd::WindowMinimize) {
        EXPECT_EQ(ran.join(u',').toStdString(), name.toStdString());
      }
      EXPECT_EQ(stateOf(field).toStdString(), before.toStdString()) << "the field took the key";
      ASSERT_EQ(QApplication::focusWidget(), field);
    }
    panel.reset();
  }
}

// The pool's own fields where the keys were lost: the FTP page's server, a bracket's name.
TEST_F(CommandKeysTest, UploadAndEnterResultsKeysReachTheirCommandsFromThePoolsOwnFields) {
  const struct {
    int page;
    const char *field;
  } cases[] = {{5, "ServerField"}, {0, "efName"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.field);
    window->GoToPanel(c.page);
    // A bracket's fields take keys once a bracket shows.
    if (auto *list = window->ppWindow()->widget(c.page)->findChild<QTableView *>())
      list->selectRow(1);
    auto *field = window->ppWindow()->widget(c.page)->findChild<QLineEdit *>(QLatin1String(c.field));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("ftp.example.org"));
    field->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    for (const CommandId command : {Cmd::FTPUploadReports, Cmd::BracketsEnterResults}) {
      field->setCursorPosition(3);
      ran.clear();
      type(Menu::instance().findItem(command)->shortcut());
      EXPECT_EQ(ran.join(u',').toStdString(), command.latin1());
      EXPECT_EQ(field->text().toStdString(), "ftp.example.org");
      EXPECT_EQ(field->cursorPosition(), 3);
    }
  }
}

// The editing keys the menus name act on the field they are typed in, in every kind of field:
// Select All, Copy, Cut, Paste, and Undo.
TEST_F(CommandKeysTest, TheEditingKeysActOnTheField) {
  for (const FieldKind &kind : kFields) {
    SCOPED_TRACE(kind.kind);
    const QString text = QStringLiteral("4321");
    QWidget *field = showField(kind, text);
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(QApplication::focusWidget(), field);
    QApplication::clipboard()->clear();
    ran.clear();
    type(QKeySequence::SelectAll);
    EXPECT_TRUE(stateOf(field).endsWith(u'|' + text)) << stateOf(field).toStdString();
    type(QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), text.toStdString());
    type(QKeySequence::Cut);
    EXPECT_EQ(textOf(field).toStdString(), "");
    type(QKeySequence::Paste);
    EXPECT_EQ(textOf(field).toStdString(), text.toStdString());
    type(QKeySequence::Undo);
    EXPECT_EQ(textOf(field).toStdString(), "");
    EXPECT_EQ(ran.join(u',').toStdString(), "") << "an editing key ran a command of the pool";
    panel.reset();
  }
}

// A box about another pool's window holds that window alone: a key typed in this pool's window
// meanwhile acts here at once.
TEST_F(CommandKeysTest, AKeyTypedWhileABoxHoldsAnotherPoolsWindowActsInThisOne) {
  QWidget other;
  other.setWindowTitle(QStringLiteral("Another pool"));
  other.setGeometry(700, 100, 300, 200);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, TestWait::kHangBoundMs));
  QMessageBox box(QMessageBox::Question, QStringLiteral("Question"), QStringLiteral("Go on?"),
                  QMessageBox::Yes | QMessageBox::No, &other);
  box.setWindowModality(Qt::WindowModal);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box, TestWait::kHangBoundMs));
  // A modal box asks the X server for the keys as it comes up, and the toolkit hears where they
  // went only later. This window asks for them back once the toolkit has caught up with the
  // server: asked while the toolkit still counted it the active window, it would ask nothing, and
  // the keys would stay with the box.
  const QString server = titleOf(windowHoldingTheKeys());
  ASSERT_TRUE(TestWait::untilEqual(
      "the window the toolkit gives the keys to", [] { return titleOf(QApplication::activeWindow()); },
      server));
  window->activateWindow();
  const QString here = titleOf(window);
  ASSERT_TRUE(
      TestWait::untilEqual("where the keys go", keysHeldBy,
                           QStringLiteral("the X server gives the keys to %1, the toolkit to %1").arg(here)));
  ran.clear();
  type(Menu::instance().findItem(Cmd::ShowReports)->shortcut());
  EXPECT_EQ(ran.join(u',').toStdString(), "ShowReports") << "typed where " << keysHeldBy().toStdString();
  box.hide();
}

// A key whose item cannot act now (disabled: no upload without a site, no results while locked;
// or in a submenu that cannot act, as Pick Favorites while no bracket shows) is still the item's:
// the field it is typed in stays as it was, the command does not run, and the bell says the key
// went nowhere.
TEST_F(CommandKeysTest, TheKeyOfAnItemThatCannotActNowLeavesTheFieldAsItWas) {
  BellListener bell;
  ASSERT_TRUE(bell.listening()) << "no XKB on the X server";
  for (const CommandId command :
       {Cmd::FTPUploadReports, Cmd::BracketsEnterResults, Cmd::BracketsPickFavorites})
    window->addCommand({command, [this, command] { ran.append(command); }, [] { return false; }});
  window->updateMenuItems();
  QCoreApplication::processEvents(); // the menus follow in a later turn
  for (const CommandId command :
       {Cmd::FTPUploadReports, Cmd::BracketsEnterResults, Cmd::BracketsPickFavorites})
    ASSERT_FALSE(Menu::instance().findItem(command)->isEnabled()) << command.latin1();
  // The submenu's item itself is enabled: only its submenu keeps it from acting.
  ASSERT_TRUE(Menu::instance().findItem(Cmd::PickFavoritesAll)->isEnabled());
  QWidget *field = showField(kFields[0], QStringLiteral("ftp.example.org"));
  ASSERT_EQ(QApplication::focusWidget(), field);
  auto *line = qobject_cast<QLineEdit *>(field);
  for (const CommandId command : {Cmd::FTPUploadReports, Cmd::BracketsEnterResults, Cmd::PickFavoritesAll}) {
    SCOPED_TRACE(command.latin1());
    line->setCursorPosition(3);
    bell.rings();
    type(Menu::instance().findItem(command)->shortcut());
    EXPECT_EQ(bell.rings(), 1);
    EXPECT_EQ(line->text().toStdString(), "ftp.example.org");
    EXPECT_EQ(line->cursorPosition(), 3);
  }
  EXPECT_EQ(ran.join(u',').toStdString(), "");
}
