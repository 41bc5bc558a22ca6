/*
 * Serves one server folder to a Qt view as a flat table. setListing filters the listing into the
 * single list that the counts and cells are read from, so a row number is an index into that
 * filtered list, not into the listing. Both ways of changing the list reset the model, which drops
 * a view's selection and persistent indexes.
 */
#include "ftp/pane/FtpListingModel.h"

#include "ftp/engine/FTPModule.h"
#include "ftp/pane/FtpPaneText.h"

#include <QFont>
#include <QLocale>

namespace {
// These values are the model's column numbers, and the captions in headerData must keep the same
// order; kColumnCount stays last so that it equals the number of columns.
enum Column { Name, Size, Modified, Type, kColumnCount };
} // namespace

void FtpListingModel::setListing(const FTPListing &listing) {
  beginResetModel();
  entries_.clear();
  for (int index = 0; index < listing.Count(); ++index) {
    const FTPListItemPtr entry = listing.Item(index);
    // A name that could climb out of its folder never reaches a path or a command.
    if (entry && FtpPaneText::IsSafeName(entry->Name()))
      entries_.append(entry);
  }
  endResetModel();
}

void FtpListingModel::clear() {
  beginResetModel();
  entries_.clear();
  endResetModel();
}

int FtpListingModel::rowCount(const QModelIndex &parent) const {
  // A valid parent is a cell, and cells have no children; answering 0 keeps the table flat.
  return parent.isValid() ? 0 : int(entries_.size());
}

int FtpListingModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant FtpListingModel::text(const FTPListItem &entry, int column) const {
  switch (column) {
  case Name:
    return entry.Name();
  case Size:
    return FTPModule::FormatBytes(entry.Size());
  case Modified: {
    const QLocale locale;
    const QDateTime when = entry.LastModified();
    return locale.toString(when.date(), QLocale::LongFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), QLocale::ShortFormat);
  }
  default:
    return entry.Type();
  }
}

QVariant FtpListingModel::data(const QModelIndex &index, int role) const {
  // Refuses an index of another model or one outside the current rows and columns, so the at()
  // below stays in range.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid))
    return {};
  const FTPListItem &entry = *entries_.at(index.row());
  if (role == Qt::DisplayRole)
    return text(entry, index.column());
  if (role != Qt::FontRole || index.column() != Name)
    return {};
  // Only these two are set: the rest of the font is the list's own.
  QFont font;
  font.setBold(entry.IsDirectory());
  // A link that is also a directory shows in bold only.
  font.setItalic(!entry.IsDirectory() && entry.IsLink());
  return font;
}

QVariant FtpListingModel::headerData(int section, Qt::Orientation orientation, int role) const {
  static const QStringList captions{QStringLiteral("Filename"), QStringLiteral("Size"),
                                    QStringLiteral("Modified"), QStringLiteral("Type")};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
    return captions.at(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags FtpListingModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}
