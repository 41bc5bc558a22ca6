#pragma once

#include "ftp/engine/FTPListItem.h"
#include "ftp/engine/FTPListing.h"

#include <QAbstractTableModel>

// The FTP pane's file list: name, size, date and type of each entry of the folder on show, as
// the server listed it. Folders show in bold, links in italics. A new listing replaces them all.
class FtpListingModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;

  // Takes the listing's entries whose names are safe to use; nothing of the others.
  void setListing(const FTPListing &listing);
  void clear();
  // The entry of a row; nullptr outside the rows.
  FTPListItemPtr entry(int row) const { return entries_.value(row); }

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
  QVariant text(const FTPListItem &entry, int column) const;

  QList<FTPListItemPtr> entries_;
};
