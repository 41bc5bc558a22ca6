#include "ui/dialogs/FolderDialog.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <memory>

namespace {

// Qt's own dialog follows a typed path by selecting the folder each keystroke names, and counts
// on its name field holding the application's focus to drop what the keystroke before selected
// and to leave the field's text alone. Keys can reach the field while its window is not the
// active one (typed into it while another program had the focus): the earlier matches then
// stay selected, their names are written over the typed path, and the first of them, a folder
// above the typed one, is what the dialog answers. An edit made so leaves the selection empty,
// so that the typed path alone answers, as it does when the field has the focus.
void keepTypedFolder(QFileDialog &dialog) {
  auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  // The list and the detail view share one selection.
  auto *view = dialog.findChild<QAbstractItemView *>(QStringLiteral("listView"));
  QItemSelectionModel *selection = view ? view->selectionModel() : nullptr;
  if (!name || !selection)
    return; // the platform's own dialog, which has neither
  // An edit's textEdited comes before its textChanged, to which the dialog follows the path.
  auto held = std::make_shared<bool>(false);
  QObject::connect(name, &QLineEdit::textEdited, &dialog, [name, selection, held] {
    if (name->hasFocus())
      return;
    selection->clearSelection();
    // What the dialog selects for this edit must neither stay nor be written into the field.
    selection->blockSignals(true);
    *held = true;
  });
  QObject::connect(name, &QLineEdit::textChanged, &dialog, [selection, held] {
    if (!*held)
      return;
    *held = false;
    selection->blockSignals(false);
    selection->clearSelection();
  });
}

} // namespace

namespace FolderDialog {

QString choose(QWidget *parent, const QString &caption, const QString &start, const QString &acceptLabel,
               const QString &lookInLabel) {
  QFileDialog dialog(parent, caption, start);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  if (!acceptLabel.isEmpty())
    dialog.setLabelText(QFileDialog::Accept, acceptLabel);
  if (!lookInLabel.isEmpty())
    dialog.setLabelText(QFileDialog::LookIn, lookInLabel);
  keepTypedFolder(dialog);
  if (dialog.exec() != QDialog::Accepted)
    return {};
  return dialog.selectedFiles().value(0);
}

} // namespace FolderDialog
