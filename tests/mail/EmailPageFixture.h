#pragma once

#include "MainWindowFixture.h"
#include "common/WaitUntil.h"
#include "mail/SmtpClient.h"
#include "mail/pane/ccEmailManager.h"
#include "model/EntryClass.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

// A pool window whose e-mail page is under test; the SMTP settings dialog is scripted.
using Keys = QList<std::pair<QString, QString>>;

class EmailPageTest : public MainWindowFixture {
protected:
  // The pool carries the program's built-in reports: the standings it mails are those of a
  // pool the program made.
  ccEmailManager *openPage(int entries, Keys keys = {}) {
    GeneratedPool pool = PoolFiles::generate(entries);
    pool.reports.clear();
    const QString file = dir.filePath(QStringLiteral("Mail Pool.kvl"));
    window = PoolFiles::writeEnciphered(file, PoolFiles::documentText(pool, keys))
                 ? MainWindow::openFile(file)
                 : nullptr;
    if (!window)
      return nullptr;
    page = qobject_cast<ccEmailManager *>(window->cclEmailManager());
    if (page)
      page->smtpSettingsDialog = [this] {
        ++settingsDialogs;
        return false;
      };
    window->document().SetSaved(true);
    return page;
  }
  EntryClass &entry(int i) { return *window->document().poolEntries()[i]; }
  QStringList column(int c) const {
    QStringList texts;
    const QAbstractItemModel *shown = page->lb_entries()->model();
    for (int row = 0; row < shown->rowCount(); ++row)
      texts.append(shown->index(row, c).data().toString());
    return texts;
  }
  void select(const QList<int> &rows) {
    page->lb_entries()->clearSelection();
    for (int row : rows)
      page->lb_entries()->selectionModel()->select(page->lb_entries()->model()->index(row, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
  FileClass &fc() { return *window->document().fc(); }
  // Participants 1..count get addresses of their own, in entry order; the one at `late` (none
  // at 0) one that the test server holds its message for. The addresses, in that order.
  QStringList numberAddresses(int count, int late = 0) {
    QStringList addresses;
    for (int i = 1; i <= count; ++i) {
      entry(i).email = (i == late ? QStringLiteral("late%1@x.org") : QStringLiteral("p%1@x.org")).arg(i);
      addresses << entry(i).email;
    }
    return addresses;
  }
  bool sendAndWait() {
    page->bSend()->click();
    return TestWait::runUntil(
        [this] { return !page->SocketEmailSSL()->sending() && page->ProgressBar1()->isHidden(); });
  }

  MainWindow *window = nullptr;
  ccEmailManager *page = nullptr;
  int settingsDialogs = 0;
};
