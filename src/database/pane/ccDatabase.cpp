/*
 * Downloads brackets from the database service into a sortable list and imports or deletes the
 * ones the user picks. A download fills rows_, which the view shows through the sorted_ proxy, so
 * a selected position has to be mapped back before its row is read. Import and deletion work on
 * the last download, and both take an empty selection to mean everything. Initialize has to run
 * first: until it sets wb_ and doc_, the button handlers return without doing anything.
 */
#include "database/pane/ccDatabase.h"

#include "base/BundlePictures.h"
#include "base/IrreversibleQuestion.h"
#include "database/BracketQueryReply.h"
#include "database/DatabaseImport.h"
#include "database/DatabaseService.h"
#include "database/pane/DatabaseRowsModel.h"
#include "database/pane/wDatabaseSettings.h"
#include "document/PoolDocument.h"
#include "document/PoolWindow.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "secrets/SecretStore.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace {
// A reply shown to the user is cut to what a status line can carry.
constexpr qsizetype kStatusLength = 500;

QPushButton *smallButton(const QString &caption, const char *name, QWidget *parent) {
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  button->setFont(Form::smallSystemFont());
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}
} // namespace

ccDatabase::ccDatabase(QWidget *parent) : PoolPane(parent) {
  buildControls();
}

void ccDatabase::buildControls() {
  bLoad_ = smallButton(QStringLiteral("Download Brackets"), "bLoad", this);
  // The picture may be missing or empty; the button then keeps its caption alone.
  if (QImage *icon = Bundle::download(); icon && !icon->isNull())
    bLoad_->setIcon(QIcon(QPixmap::fromImage(*icon)));
  bImportData_ = smallButton(QStringLiteral("Import Selected"), "bImportData", this);
  bImportData_->setEnabled(false);
  cbImportNew_ = new QCheckBox(QStringLiteral("Import New Only"), this);
  cbImportNew_->setObjectName(QStringLiteral("cbImportNew"));
  cbImportNew_->setFont(Form::smallSystemFont());
  bClear_ = smallButton(QStringLiteral("Clear Database..."), "bClear", this);
  bClear_->setEnabled(false);
  rows_ = new DatabaseRowsModel(this);
  sorted_ = new QSortFilterProxyModel(this);
  sorted_->setSourceModel(rows_);
  lbDatabase_ = new QTreeView(this);
  lbDatabase_->setObjectName(QStringLiteral("lbDatabase"));
  lbDatabase_->setFont(Form::smallSystemFont());
  lbDatabase_->setRootIsDecorated(false);
  lbDatabase_->setModel(sorted_);
  lbDatabase_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbDatabase_->setSortingEnabled(true);
  // Enabling sorting sorts the view at once. Column -1 undoes that, so the rows stand in the order
  // the service sent them until the user clicks a header.
  lbDatabase_->sortByColumn(-1, Qt::AscendingOrder);
  // Only File Idx, Name and Email stay in view. The hidden columns remain in the model, and
  // selectedRows relies on column 0 being there.
  for (int column : {0, 1, 5, 6})
    lbDatabase_->setColumnHidden(column, true);
  lbDatabase_->setColumnWidth(2, 50);
  lbDatabase_->setColumnWidth(3, 180);
  stStatus_ = new QLabel(this);
  stStatus_->setObjectName(QStringLiteral("stStatus"));
  stStatus_->setFont(Form::smallSystemFont());
  stStatus_->setWordWrap(true);
  // Replies of the service are shown as text, never as markup.
  stStatus_->setTextFormat(Qt::PlainText);
  stStatus_->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
  stStatus_->setMinimumHeight(29);
  bbSettings_ = smallButton(QStringLiteral("Settings..."), "bbSettings", this);

  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(12, 12, 12, 11);
  top_ = new QGridLayout;
  grid->addLayout(top_, 0, 0, 1, 2);
  arrangeTop(true);
  grid->addWidget(lbDatabase_, 1, 0, 1, 2);
  grid->addWidget(stStatus_, 2, 0);
  grid->addWidget(bbSettings_, 2, 1, Qt::AlignTop);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(0, 1);
  // The box beside the e-mail import may be narrow: the buttons then stand in a column.
  setMinimumWidth(180);

  // This has to follow setModel, which gives the view a new selection model; a later setModel call
  // would leave this connection on the old one.
  connect(lbDatabase_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ccDatabase::updateCaptions);
  // doc_ is still null before Initialize, so a toggle then changes the captions but stores
  // nothing.
  connect(cbImportNew_, &QCheckBox::toggled, this, [this](bool on) {
    if (doc_)
      doc_->setSetting(PoolSettings::kCbImportNewValue, on);
    updateCaptions();
  });
  connect(bbSettings_, &QPushButton::clicked, this, &ccDatabase::bbSettings_Action);
  connect(bLoad_, &QPushButton::clicked, this, &ccDatabase::bLoad_Action);
  connect(bImportData_, &QPushButton::clicked, this, &ccDatabase::bImportData_Action);
  connect(bClear_, &QPushButton::clicked, this, &ccDatabase::bClear_Action);
}

void ccDatabase::arrangeTop(bool oneRow) {
  oneRow_ = oneRow;
  // removeWidget takes a control out of the layout but leaves it a child of the pane, so it can be
  // added again in another cell.
  for (QWidget *control : {static_cast<QWidget *>(bLoad_), static_cast<QWidget *>(bImportData_),
                           static_cast<QWidget *>(cbImportNew_), static_cast<QWidget *>(bClear_)})
    top_->removeWidget(control);
  // In one row as designed; where the box is narrow, one under the other.
  top_->addWidget(bLoad_, 0, 0, Qt::AlignLeft);
  top_->addWidget(bImportData_, oneRow ? 0 : 1, oneRow ? 1 : 0, Qt::AlignLeft);
  top_->addWidget(cbImportNew_, oneRow ? 0 : 2, oneRow ? 2 : 0, Qt::AlignLeft);
  // In one row this button stands in column 4, past the empty stretching column 3, which pushes it
  // to the right edge.
  top_->addWidget(bClear_, oneRow ? 0 : 3, oneRow ? 4 : 0, Qt::AlignLeft);
  top_->setColumnStretch(3, 1);
}

void ccDatabase::resizeEvent(QResizeEvent *event) {
  const QMargins margins = layout()->contentsMargins();
  const int spacing = top_->horizontalSpacing();
  const int oneRowWidth = bLoad_->sizeHint().width() + bImportData_->sizeHint().width() +
                          cbImportNew_->sizeHint().width() + bClear_->sizeHint().width() + 4 * spacing +
                          margins.left() + margins.right();
  // Rearranges only when the fitting layout differs from the present one, not at each resize. If
  // one row needs 420 pixels and the pane shrinks to 400 with oneRow_ true, false differs from
  // true and arrangeTop(false) runs.
  if ((width() >= oneRowWidth) != oneRow_)
    arrangeTop(!oneRow_);
  PoolPane::resizeEvent(event);
}

// Ties the pane to its window and gives that window the function that runs the settings dialog.
// The function looks up the document's pool anew at each call, and returns true only if the dialog
// ended through Save (UserAction 1).
void ccDatabase::Initialize(PoolWindow &window) {
  PoolPane::Initialize(window);
  wb_ = &window;
  doc_ = &window.document();
  window.databaseSettingsDialog = [&window] {
    PoolDocument &doc = window.document();
    if (!doc.fc())
      return false;
    wDatabaseSettings dialog(&window.widget(), *doc.fc());
    dialog.ShowModalWithin(&window.widget());
    const bool saved = dialog.UserAction == 1;
    dialog.Close();
    return saved;
  };
  if (doc_->fc()) {
    // Without the blocker, showing the stored value would fire toggled and write it back to the
    // document as if the user had changed it. As the signal is held back, updateCaptions is called
    // by hand below.
    const QSignalBlocker blocker(cbImportNew_);
    cbImportNew_->setChecked(PoolSettings::kCbImportNewValue.get(*doc_->fc()));
  }
  updateCaptions();
}

void ccDatabase::updateCaptions() {
  // The captions tell the user what the buttons will act on: without a selection they act on
  // everything, so they read "Import All" and "Clear Database...".
  const bool selected = lbDatabase_->selectionModel()->hasSelection();
  const bool newOnly = cbImportNew_->isChecked();
  bImportData_->setText(QLatin1String(selected ? "Import Selected" : "Import All") +
                        QLatin1String(newOnly ? " (New)" : ""));
  bClear_->setText(selected ? QStringLiteral("Delete Selected...") : QStringLiteral("Clear Database..."));
}

void ccDatabase::setStatus(const QString &text) {
  // A text of 620 characters is shown as its first 500 followed by "...".
  stStatus_->setText(text.size() > kStatusLength ? text.left(kStatusLength) + QStringLiteral("...") : text);
}

void ccDatabase::bbSettings_Action() {
  if (!wb_)
    return;
  setStatus(wb_->SetDatabaseSettings() ? QStringLiteral("Password and ID have been set.")
                                       : QStringLiteral("No changes were made to database settings"));
}

bool ccDatabase::readyToAsk() {
  if (!DatabaseService::networkAvailable()) {
    KestrovaGlobals::MsgBoxZr(DatabaseService::kNoNetworkMessage);
    return false;
  }
  return true;
}

// Asks the service for the pool's brackets and shows the outcome. The checks run from cheap to
// costly, and the request goes out only after the network, the account data, the HTTP settings and
// the folder have passed.
void ccDatabase::SelectBracketsFromDatabase() {
  if (!wb_ || !doc_->fc() || !readyToAsk())
    return;
  FileClass &fc = *doc_->fc();
  // The settings dialog opens only if the security code or the file ID is missing; leaving it
  // without saving ends the download.
  if ((PoolSecrets::read(fc, PoolSettings::kDBPassword).isEmpty() ||
       PoolSettings::kDBPoolFileID.get(fc).isEmpty()) &&
      !wb_->SetDatabaseSettings())
    return;
  if (!wb_->CheckHTTPSettings())
    return;
  // Read after the dialog may have run, because saving there can change which server the pool
  // uses.
  const QString base = DatabaseService::requestBase(fc, KestrovaGlobals::SystemPrefs());
  if (PoolSettings::kDBStoreFilesOnMyServer.get(fc)) {
    // An older pool may still name a plain http folder: the security code does not go there.
    if (const QString problem = DatabaseService::ownServerPathProblem(base); !problem.isEmpty()) {
      setStatus(problem);
      return;
    }
  }
  const HttpResult result =
      DatabaseService::post(fc, KestrovaGlobals::SystemPrefs(), base,
                            QStringLiteral("getKestrovaBrackets.php"), DatabaseService::accountFields(fc));
  // Only a reply that came whole is read: the list it gives is what "Clear" deletes without a
  // selection, so part of one taken for all of it would lose brackets the user never saw.
  const QString text = result.ok ? QString::fromUtf8(result.body) : QString();
  const BracketQueryReply reply = BracketQueryReply::parse(text);
  // Only the Rows outcome touches the list. The others change the status line alone, so the rows
  // of an earlier download stay in place with their buttons.
  switch (reply.outcome) {
  case BracketQueryReply::Outcome::Refused:
    setStatus(text + QStringLiteral(" Check your Database settings and try again."));
    break;
  case BracketQueryReply::Outcome::NoAccount:
    setStatus(QStringLiteral("No pool manager account exists for the Pool Manager Key \"") +
              PoolSettings::kDBPoolMgrKey.get(fc) + QStringLiteral("\"."));
    break;
  case BracketQueryReply::Outcome::Invalid:
    setStatus(QStringLiteral("Server or connection problem: Database access returned an invalid response."));
    break;
  case BracketQueryReply::Outcome::NoRows:
    setStatus(QStringLiteral("No records were found for File ID: ") + PoolSettings::kDBPoolFileID.get(fc));
    break;
  case BracketQueryReply::Outcome::Rows:
    populateListbox(reply);
    break;
  }
}

// Replaces the list with the rows of the reply and reports how many could be read. With 12 good
// rows and 2 rejected ones the line reads "12 record(s) available for import (2 unreadable
// record(s) left out)".
void ccDatabase::populateListbox(const BracketQueryReply &reply) {
  rows_->setRows(reply.rows);
  QString status = QString::number(reply.rows.size()) + QStringLiteral(" record(s) available for import");
  if (reply.rejectedRows > 0)
    status += QStringLiteral(" (%1 unreadable record(s) left out)").arg(reply.rejectedRows);
  setStatus(status);
  bImportData_->setEnabled(true);
  bClear_->setEnabled(true);
  // A model reset clears the selection without emitting selectionChanged, so the captions have to
  // be refreshed here.
  updateCaptions();
}

void ccDatabase::bImportData_Action() {
  if (!doc_ || !doc_->fc())
    return;
  try {
    // Import All is done by selecting everything first, so that selectedRows below serves both
    // cases and the user sees what was taken.
    if (!lbDatabase_->selectionModel()->hasSelection())
      lbDatabase_->selectAll();
    QList<DatabaseImport::Row> rows;
    for (int row : selectedRows())
      rows.append({rows_->row(row).rowID, rows_->row(row).bracketData});
    // Index of the last entry before the import, needed afterwards to find the new ones: with 10
    // entries it is 9, and with none it is -1. It must be taken before importRows adds to the
    // list.
    const int lastOldEntry = static_cast<int>(doc_->poolEntries().size()) - 1;
    const DatabaseImport::Counts counts = DatabaseImport::importRows(*doc_, rows, cbImportNew_->isChecked());
    if (counts.added > 0 && wb_) {
      wb_->selectEntriesAddedAfter(lastOldEntry);
      wb_->GotoBracket();
    }
    KestrovaGlobals::MsgBoxZr(DatabaseImport::message(counts));
  } catch (const std::exception &) {
    KestrovaGlobals::MsgBoxZr(
        QStringLiteral("ERROR: Kestrova encountered a problem during the database import."));
  }
}

// Deletes the selected brackets, or all of them, on the service. The user confirms before anything
// is sent, and a return before the request leaves the list as it was.
void ccDatabase::bClear_Action() {
  if (!wb_ || !doc_->fc())
    return;
  if (!ConfirmIrreversible(QStringLiteral("Are you sure you want to delete the brackets in the database?"),
                           QStringLiteral(" This can not be undone.")))
    return;
  if (!readyToAsk() || !wb_->CheckHTTPSettings())
    return;
  FileClass &fc = *doc_->fc();
  QStringList selected;
  // The service is given the row IDs it sent, not positions in the list, which change with
  // sorting.
  for (int row : selectedRows())
    selected.append(QString::number(rows_->row(row).rowID));
  // An empty selection turns into "ALL" here, so selected must really mirror the view; a failure
  // to collect rows would widen the deletion.
  const QString rows = DatabaseService::rowsToDelete(selected);
  const QString base = DatabaseService::requestBase(fc, KestrovaGlobals::SystemPrefs());
  if (PoolSettings::kDBStoreFilesOnMyServer.get(fc)) {
    if (const QString problem = DatabaseService::ownServerPathProblem(base); !problem.isEmpty()) {
      setStatus(problem);
      return;
    }
  }
  FormFields fields = DatabaseService::accountFields(fc);
  fields.append({QStringLiteral("rowsToDelete"), rows});
  const HttpResult result = DatabaseService::post(fc, KestrovaGlobals::SystemPrefs(), base,
                                                  QStringLiteral("deleteBrackets.php"), fields);
  if (result.ok) {
    // Only a deletion the service confirmed empties the record of what was imported.
    if (selected.isEmpty() && PoolSettings::kLastRowIDImported2015.get(fc) != 0) {
      doc_->setSetting(PoolSettings::kLastRowIDImported2015, 0);
    }
    setStatus(QString::fromUtf8(result.body));
  } else {
    setStatus(QStringLiteral("The brackets could not be deleted: ") +
              (result.error.isEmpty() ? QStringLiteral("no answer from the server") : result.error));
  }
  // The list is emptied after a failed request too: it may no longer match what the service holds.
  // Both buttons go off with it, so a fresh download must come before the next import or deletion.
  emptyList();
}

// Walks the proxy from top to bottom, so the result follows the order on screen, and returns row
// numbers of rows_. If sorting puts source row 4 at the top and the user picks that line, the
// result is 4, not 0.
QList<int> ccDatabase::selectedRows() const {
  QList<int> rows;
  const QItemSelectionModel *selection = lbDatabase_->selectionModel();
  for (int shown = 0; shown < sorted_->rowCount(); ++shown)
    if (selection->isSelected(sorted_->index(shown, 0)))
      rows.append(sorted_->mapToSource(sorted_->index(shown, 0)).row());
  return rows;
}

void ccDatabase::emptyList() {
  rows_->clear();
  bImportData_->setEnabled(false);
  bClear_->setEnabled(false);
  updateCaptions();
}
