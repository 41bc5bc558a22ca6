/*
 * Lets the user rename the fields of a bracket entry and mark which of them hold several lines.
 * load and save move names and flags between the widgets and the store, with one pair of keys per
 * field. A new name of an information field, typed or loaded, passes through fldInfo_TextChange,
 * which signals it to whoever is connected. The names set in the constructor are not announced, so
 * listeners depend on load.
 */
#include "settings/pool/FieldNamesPage.h"

#include "model/FileClass.h"
#include "model/PoolSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

const char *const kDefaultNames[FieldNamesPage::kFields] = {
    "Display Name", "Email", "First Name", "Last Name", "Phone", "Address", "Smack"};
// Fields 0 and 1 are the name and the e-mail address; the information fields start here, so entry
// field 2 is member 0.
constexpr int kFirstInfoField = 2;
constexpr int kFirstMultilineField = 5; // the address and the smack talk hold several lines

QString nameKey(int field) {
  return PoolSettings::kEntryFieldName.key(field);
}

QString multilineKey(int field) {
  return PoolSettings::kEntryFieldMultLines.key(field);
}

QLabel *redLabel(const char *text, const char *name, int pixelSize, QWidget *parent) {
  auto *label = new QLabel(QLatin1String(text), parent);
  label->setObjectName(QLatin1String(name));
  QPalette red = label->palette();
  red.setColor(QPalette::WindowText, QColor(0xff, 0, 0));
  label->setPalette(red);
  QFont face = label->font();
  face.setPixelSize(pixelSize);
  label->setFont(face);
  return label;
}

} // namespace

FieldNamesPage::FieldNamesPage(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("page3"));
  auto *grid = new QGridLayout(this);
  sText_[0] = new QLabel(QStringLiteral("Modifiable Field Names for Brackets"), this);
  sText_[0]->setObjectName(QStringLiteral("sText_0"));
  sText_[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  sText_[0]->setWordWrap(true);
  sText_[1] = redLabel("* Required Field", "sText_1", 11, this);
  sText_[2] = redLabel("*", "sText_2", 14, this);
  sText_[3] = redLabel("*", "sText_3", 14, this);
  grid->addWidget(sText_[0], 0, 0, 1, 3);
  grid->addWidget(sText_[1], 0, 3);
  for (int n = 0; n < kFields; ++n) {
    auto *field = new QLineEdit(QLatin1String(kDefaultNames[n]), this);
    field->setObjectName(QStringLiteral("fldInfo_%1").arg(n));
    field->setMinimumWidth(200);
    fldInfo_[static_cast<size_t>(n)] = field;
    auto *box = new QCheckBox(QStringLiteral("Field has multiple lines"), this);
    box->setObjectName(QStringLiteral("cbMultiline_%1").arg(n));
    box->setChecked(n >= kFirstMultilineField);
    cbMultiline_[static_cast<size_t>(n)] = box;
    grid->addWidget(field, n + 1, 1);
    if (n < kFirstInfoField) {
      // The name and the e-mail address are required and always one line: their boxes keep
      // the stored flags unseen.
      grid->addWidget(sText_[static_cast<size_t>(n + 2)], n + 1, 2);
      box->hide();
    } else {
      grid->addWidget(box, n + 1, 3);
    }
    // textChanged also fires when code calls setText, which is why load blocks it.
    connect(field, &QLineEdit::textChanged, this, [this, n] { fldInfo_TextChange(n); });
  }
  // The e-mail field's name is fixed: the program reads addresses from it.
  fldInfo_[1]->setEnabled(false);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(kFields + 1, 1);
  // The enabled names first, then the shown boxes.
  QWidget *previous = fldInfo_[0];
  // Field 1 is left out because it is disabled: the order runs 0, 2, 3, 4, 5, 6 and then through
  // boxes 2 to 6.
  for (int n = kFirstInfoField; n < kFields; ++n) {
    setTabOrder(previous, fldInfo_[static_cast<size_t>(n)]);
    previous = fldInfo_[static_cast<size_t>(n)];
  }
  for (int n = kFirstInfoField; n < kFields; ++n) {
    setTabOrder(previous, cbMultiline_[static_cast<size_t>(n)]);
    previous = cbMultiline_[static_cast<size_t>(n)];
  }
}

// A number outside 0 to 6 gives an empty string instead of reading past the table.
QString FieldNamesPage::defaultName(int field) {
  return field >= 0 && field < kFields ? QLatin1String(kDefaultNames[field]) : QString();
}

void FieldNamesPage::load(const FileClass &store) {
  for (int n = 0; n < kFields; ++n) {
    QLineEdit *field = fldInfo(n);
    {
      const QSignalBlocker quiet(field);
      // A stored empty name stays empty: the default is only for a pool without the key.
      field->setText(store.GetString(nameKey(n), defaultName(n)));
    }
    // Called directly because setText raises no signal when the text is already there; with the
    // signal blocked, each information field is announced exactly once, changed or not.
    fldInfo_TextChange(n);
    cbMultiline(n)->setChecked(store.GetBoolean(multilineKey(n), n >= kFirstMultilineField));
  }
}

// Writes all seven fields, the disabled e-mail name and the two hidden boxes included, so what
// load read for those goes back unchanged. An emptied name is stored as empty, not replaced by the
// default.
void FieldNamesPage::save(FileClass &store) const {
  for (int n = 0; n < kFields; ++n) {
    store.SetString(nameKey(n), fldInfo(n)->text());
    store.SetBoolean(multilineKey(n), cbMultiline(n)->isChecked());
  }
}

// Fields 0 and 1 are not announced. Field 5, the address, goes out as member 3.
void FieldNamesPage::fldInfo_TextChange(int field) {
  if (field >= kFirstInfoField && field < kFields)
    emit infoFieldRenamed(field - kFirstInfoField, fldInfo(field)->text());
}
