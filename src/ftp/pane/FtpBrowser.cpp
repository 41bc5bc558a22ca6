/*
 * Shows one server folder as a list and turns clicks, popup choices and drops into requests.
 * Navigation only asks the connection for a listing; path, popup and rows change when the answer
 * reaches mySocket_ListReceived, so myPath is the last folder received, not the last one asked
 * for. Opening a file and dropping a local item are not handled here but passed on as signals.
 * While the session logs in automatically, listings update the path alone.
 */
#include "ftp/pane/FtpBrowser.h"

#include "base/ResourcePaths.h"
#include "ftp/engine/FTPModule.h"
#include "ftp/engine/FTPSocket.h"
#include "ftp/pane/FtpListingModel.h"
#include "ftp/pane/FtpPaneText.h"
#include "ftp/pane/FtpSession.h"
#include "ui/controls/buttons/AutoButton.h"
#include "ui/dialogs/ModalDialog.h"

#include <QComboBox>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A picture button whose pressed look is drawn a good deal darker than the default.
AutoButton *pictureButton(const char *name, const QString &picture, QSize size, QWidget *parent) {
  auto *button = Form::smallNamed(new AutoButton(parent), name);
  button->setBackdrop(BundlePictures::get(picture));
  button->setFixedSize(size);
  // The pressed icon is made again from the enabled one so that it takes on the new darkness; with
  // no enabled icon there is nothing to make it from. The button is also the context of the
  // connection, so the captured pointer cannot outlive it.
  QObject::connect(button, &AutoButton::open, button, [button] {
    button->darknessValue = 0.3;
    if (button->enabledIcon)
      button->pressedIcon = button->makePressedIcon(*button->enabledIcon);
  });
  return button;
}

} // namespace

FtpBrowser::FtpBrowser(FtpSession &session, QWidget *parent)
    : QWidget(parent), session_(session), socket_(session.socket()) {
  setObjectName(QStringLiteral("ftpBrowser"));
  auto *box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addLayout(buildBar());
  box->addWidget(buildList(), 1);
  stPath_ = Form::smallNamed(new QLabel(this), "stPath");
  stPath_->setMinimumHeight(22);
  stPath_->setTextFormat(Qt::PlainText); // the server's path as it sent it
  box->addWidget(stPath_);
  // Comes last because it connects controls, the model and the selection model that buildBar and
  // buildList have to create first.
  connectControls();
}

QHBoxLayout *FtpBrowser::buildBar() {
  auto *bar = new QHBoxLayout;
  cSetButton_ = pictureButton("cSetButton", QStringLiteral("popupmenuIcon.png"), {51, 22}, this);
  upLevelButton_ = pictureButton("UpLevelButton", QStringLiteral("ftpUpLevel.png"), {37, 22}, this);
  pmListPath_ = new QComboBox(this);
  pmListPath_->setObjectName(QStringLiteral("pmListPath"));
  pmListPath_->setMinimumWidth(250);
  bTest_ = Form::smallNamed(new QPushButton(QStringLiteral("Test Auto Upload"), this), "bTest");
  bTest_->hide();
  bar->addWidget(cSetButton_);
  bar->addWidget(upLevelButton_);
  bar->addWidget(pmListPath_);
  bar->addStretch(1);
  bar->addWidget(bTest_);
  return bar;
}

QTreeView *FtpBrowser::buildList() {
  listing_ = new FtpListingModel(this);
  fileList_ = Form::smallNamed(new QTreeView(this), "FileList");
  // Setting a model gives the view a new selection model. connectControls listens to that one, so
  // a later setModel would leave its connections on the old selection model.
  fileList_->setModel(listing_);
  fileList_->setRootIsDecorated(false);
  fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fileList_->setSortingEnabled(false);
  fileList_->setAlternatingRowColors(true);
  // Even rows striped light blue, odd rows plain; selected rows keep the selection colour.
  QPalette stripes = fileList_->palette();
  stripes.setColor(QPalette::Base, QColor(237, 243, 254));
  stripes.setColor(QPalette::AlternateBase, Qt::white);
  fileList_->setPalette(stripes);
  fileList_->header()->setSectionResizeMode(QHeaderView::Interactive);
  fileList_->setMinimumSize(300, 200);
  // Local files and folders dropped on the list are uploaded into the folder on show.
  fileList_->setAcceptDrops(true);
  fileList_->setDragDropMode(QAbstractItemView::DropOnly);
  // Drag and drop events of an item view arrive at its viewport, so the filter sits there and not
  // on the view itself.
  fileList_->viewport()->installEventFilter(this);
  fileList_->setContextMenuPolicy(Qt::CustomContextMenu);
  for (auto [column, width] : {std::pair{0, 200}, {1, 100}, {2, 250}, {3, 100}})
    fileList_->setColumnWidth(column, width);
  return fileList_;
}

void FtpBrowser::connectControls() {
  connect(socket_, &FTPSocket::ListReceived, this, &FtpBrowser::mySocket_ListReceived);
  // Uploads and queues change the folder on show: the list is read again.
  connect(socket_, &FTPSocket::FileComplete, this,
          [this](const QString &, const QString &, const QByteArray &, bool, bool, bool upload, bool) {
            if (upload)
              Refresh();
          });
  connect(socket_, &FTPSocket::DirectoryComplete, this,
          [this](const QString &, const QString &, bool, bool, bool upload) {
            if (upload)
              Refresh();
          });
  // The handler does not ask what the queue did, so a finished queue of downloads lists the folder
  // again too.
  connect(socket_, &FTPSocket::QueueCompleted, this, [this] {
    if (!session_.autoLogin())
      Refresh();
  });
  connect(&session_, &FtpSession::ended, this, &FtpBrowser::clear);
  connect(upLevelButton_, &AutoButton::Action, this, &FtpBrowser::UpLevelButton_Action);
  connect(pmListPath_, &QComboBox::activated, this, &FtpBrowser::pmListPath_Change);
  connect(fileList_, &QTreeView::doubleClicked, this, &FtpBrowser::FileList_DoubleClick);
  // With several rows selected, activation does nothing, since it would be unclear which of them
  // to open.
  connect(fileList_, &QTreeView::activated, this, [this] {
    if (fileList_->selectionModel()->selectedRows().size() == 1)
      FileList_DoubleClick();
  });
  connect(fileList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &FtpBrowser::selectionChanged);
  // A new listing drops the selection without a word from the selection model.
  connect(listing_, &QAbstractItemModel::modelReset, this, &FtpBrowser::selectionChanged);
}

void FtpBrowser::mySocket_ListReceived(const FTPListingPtr &listing) {
  if (!listing)
    return;
  const FTPListingPtr visible = listing->VisibleFiles();
  stPath_->setText(socket_->Host() + listing->Path());
  // Kept even during an automatic login, before the early return below, because Refresh and
  // uploads take their folder from it. The popup and the rows keep their earlier content in that
  // case.
  myPath = listing->Path();
  if (session_.autoLogin())
    return; // the automatic upload takes over from here
  LoadPopupPath(myPath);
  listing_->setListing(*visible);
}

// Empties the popup and the rows only; myPath and the path label keep the last folder.
void FtpBrowser::clear() {
  listing_->clear();
  pmListPath_->clear();
}

FTPListItemPtr FtpBrowser::entryAt(int row) const {
  return listing_->entry(row);
}

// Walks the rows from top to bottom, so the entries come in list order whatever order they were
// clicked in. Column 0 stands for its whole row.
QList<FTPListItemPtr> FtpBrowser::selectedEntries() const {
  QList<FTPListItemPtr> selected;
  for (int row = 0; row < listing_->rowCount(); ++row)
    if (fileList_->selectionModel()->isSelected(listing_->index(row, 0)))
      if (const FTPListItemPtr entry = entryAt(row))
        selected.append(entry);
  return selected;
}

bool FtpBrowser::hasSelection() const {
  return fileList_->selectionModel()->hasSelection();
}

void FtpBrowser::Refresh() {
  socket_->ListFiles(myPath, false);
}

void FtpBrowser::LoadPopupPath(const QString &path) {
  const QStringList segments = FtpPaneText::PopupSegments(path);
  // While this is set, pmListPath_Change returns at once, so filling the popup cannot be taken for
  // a choice and ask for another listing.
  LoadingPopup = true;
  pmListPath_->clear();
  pmListPath_->addItems(segments);
  if (!segments.isEmpty())
    pmListPath_->setCurrentIndex(0);
  LoadingPopup = false;
}

void FtpBrowser::pmListPath_Change(int row) {
  if (!socket_->IsConnected() || LoadingPopup || row < 0)
    return;
  // The path is put together from the popup's own rows and the chosen row, so the rows must still
  // be as LoadPopupPath filled them.
  QStringList rows;
  for (int index = 0; index < pmListPath_->count(); ++index)
    rows.append(pmListPath_->itemText(index));
  socket_->ListFiles(FtpPaneText::PathFromRows(rows, row), false);
}

void FtpBrowser::UpLevelButton_Action() {
  if (socket_->IsConnected())
    socket_->ListFiles(FTPModule::ParentDirectory(myPath, QStringLiteral("/")), false);
}

void FtpBrowser::FileList_DoubleClick() {
  const QModelIndexList selected = fileList_->selectionModel()->selectedRows();
  if (selected.isEmpty())
    return;
  // selectedRows promises no order, so the topmost row is searched for. The start value lies one
  // past the last row: with 10 rows and 5, 2 and 7 selected, it goes from 10 to 5 to 2 and stays
  // there.
  int first = listing_->rowCount();
  for (const QModelIndex &index : selected)
    first = std::min(first, index.row());
  if (const FTPListItemPtr entry = entryAt(first))
    TakeAction(entry);
}

// The name comes from the server, and a download builds a local path from it, so an entry whose
// name fails the check is neither opened nor passed on. A null entry is ignored.
void FtpBrowser::TakeAction(const FTPListItemPtr &entry) {
  if (!entry || !FtpPaneText::IsSafeName(entry->Name()))
    return;
  if (entry->IsFile())
    emit fileOpened(entry);
  else
    socket_->ListFiles(entry->Path(), true);
}

bool FtpBrowser::FileList_DropObject(const QMimeData *data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty())
    return false;
  // Only the first item of a drag is uploaded, and only when it is a local file or folder.
  const QUrl first = data->urls().constFirst();
  if (!first.isLocalFile() || !QFileInfo::exists(first.toLocalFile()))
    return false;
  // True only says that the item was passed on, not that an upload has started.
  emit itemDropped(first.toLocalFile());
  return true;
}

bool FtpBrowser::eventFilter(QObject *watched, QEvent *event) {
  if (watched != fileList_->viewport())
    return QWidget::eventFilter(watched, event);
  switch (event->type()) {
  case QEvent::DragEnter:
  case QEvent::DragMove: {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both event types.
    auto *drag = static_cast<QDragMoveEvent *>(event);
    const QMimeData *data = drag->mimeData();
    // Existence is not tested while hovering, only in FileList_DropObject, so a drag may be
    // accepted here and its drop still be refused.
    const bool local =
        data && data->hasUrls() && !data->urls().isEmpty() && data->urls().constFirst().isLocalFile();
    if (local)
      drag->acceptProposedAction();
    else
      drag->ignore();
    // Returning true ends the event here; the tree view's own drag handling never sees it and
    // cannot override the answer.
    return true;
  }
  case QEvent::Drop: {
    auto *drop = static_cast<QDropEvent *>(event);
    if (FileList_DropObject(drop->mimeData()))
      drop->acceptProposedAction();
    else
      drop->ignore();
    return true;
  }
  default:
    return QWidget::eventFilter(watched, event);
  }
}
