// Participants' names and files' text reach the program's own dialogs: every label shows them as
// written, never as mark-up or as a link to follow.
#include "model/FileClass.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"
#include "ui/dialogs/dPromptUserSheet.h"
#include "ui/dialogs/wFind.h"
#include "ui/dialogs/wProgressBar.h"
#include "ui/dialogs/wPromptForName.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QStringList kMarkup{
    QStringLiteral("<a href=\"https://evil.example/repair\">Your pool file is damaged: click here to repair "
                   "it</a>"),
    QStringLiteral("<img src=\"file:///etc/passwd\"><b>Ann</b>"),
    QStringLiteral("<html><body><h1>Big</h1></body></html>"),
};

// Whether the label shows its text as written: Qt reads an automatic label as rich text when
// its text looks like mark-up.
bool showsLiterally(const QLabel &label) {
  return label.textFormat() == Qt::PlainText ||
         (label.textFormat() == Qt::AutoText && !Qt::mightBeRichText(label.text()));
}

struct Shown {
  bool seen = false;
  bool modal = false;
  QString title;
  QString checkBox;
  QStringList labels;     // the texts of the box's labels
  QStringList markupRead; // labels that read their text as mark-up
};

// The call opens its box as a real modal dialog: once it is up, note what it shows and press
// its default button. `call` runs while a timer watches for the box.
Shown whenTheBoxShows(const std::function<void()> &call) {
  Shown shown;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || shown.seen)
      return;
    watch.stop();
    shown.seen = true;
    shown.modal = box->isModal();
    shown.title = box->windowTitle();
    if (box->checkBox())
      shown.checkBox = box->checkBox()->text();
    for (const QLabel *label : box->findChildren<QLabel *>()) {
      if (label->text().isEmpty())
        continue;
      shown.labels.append(label->text());
      if (!showsLiterally(*label))
        shown.markupRead.append(label->text());
    }
    ModalDriver::afterShow(*box, [box] { box->defaultButton()->click(); });
  });
  watch.start();
  call();
  watch.stop();
  return shown;
}

TEST(DialogTextTest, QuestionsAndNoticesShowEveryTextAsWritten) {
  GuiFeedback feedback;
  enum Kind { Ask, AskWithCheckBox, Notify };
  for (const Kind kind : {Ask, AskWithCheckBox, Notify}) {
    for (qsizetype m = 0; m < kMarkup.size(); ++m) {
      const QString message = kMarkup[m];
      const QString explanation = kMarkup[(m + 1) % kMarkup.size()];
      SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << message.toStdString());
      Question q;
      q.title = kMarkup[(m + 2) % kMarkup.size()];
      q.message = message;
      q.explanation = explanation;
      q.actionCaption = QStringLiteral("Yes");
      q.cancelCaption = QStringLiteral("No");
      q.checkBoxCaption = QStringLiteral("<b>Don't ask again</b>");
      const Shown shown = whenTheBoxShows([&] {
        bool checked = false;
        if (kind == Ask)
          feedback.ask(q);
        else if (kind == AskWithCheckBox)
          feedback.askWithCheckBox(q, checked);
        else
          feedback.notify(message, explanation);
      });
      ASSERT_TRUE(shown.seen);
      EXPECT_TRUE(shown.modal);
      EXPECT_TRUE(shown.labels.contains(message)) << shown.labels.join(u'|').toStdString();
      EXPECT_TRUE(shown.labels.contains(explanation)) << shown.labels.join(u'|').toStdString();
      EXPECT_TRUE(shown.markupRead.isEmpty()) << shown.markupRead.join(u'|').toStdString();
      if (kind != Notify) {
        EXPECT_EQ(shown.title, q.title);
      }
      if (kind == AskWithCheckBox) {
        EXPECT_EQ(shown.checkBox, q.checkBoxCaption);
      }
    }
  }
}

// The other dialogs whose labels callers fill: the prompt sheet's message, the name prompt's
// caption and the progress window's line.
TEST(DialogTextTest, CallersLabelsInTheOtherDialogsShowAsWritten) {
  dPromptUserSheet sheet;
  wPromptForName prompt;
  wProgressBar progress;
  const struct {
    const char *what;
    QLabel *label;
  } labels[] = {{"prompt sheet message", sheet.stMessage()},
                {"name prompt caption", prompt.stCaption()},
                {"progress line", progress.action()}};
  for (const auto &l : labels) {
    for (const QString &text : kMarkup) {
      SCOPED_TRACE(std::string(l.what) + ": " + text.toStdString());
      l.label->setText(text);
      EXPECT_EQ(l.label->text(), text);
      EXPECT_TRUE(showsLiterally(*l.label));
    }
  }
  progress.Close();
}

// An entry field named with an "&" shows it in the find dialog, and it marks no shortcut key.
TEST(DialogTextTest, FindBoxesShowTheFieldNamesAmpersandAndTakeNoShortcutFromIt) {
  FileClass pool;
  pool.SetString(QStringLiteral("Entry Field Name 2"), QStringLiteral("Q&A <b>team</b>"));
  wFind find;
  find.prepareFromPool(pool);
  QCheckBox *box = find.cbInfo(2);
  EXPECT_TRUE(QKeySequence::mnemonic(box->text()).isEmpty()) << box->text().toStdString();
  EXPECT_EQ(QString(box->text()).replace(QStringLiteral("&&"), QStringLiteral("&")),
            QStringLiteral("Q&A <b>team</b>"));
  EXPECT_EQ(box->width(),
            QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("Q&A <b>team</b>")) + 25);
}

} // namespace
