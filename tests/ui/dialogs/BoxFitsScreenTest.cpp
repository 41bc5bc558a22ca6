// Message boxes carry participants' names and files' text: whatever their length and line
// ends, a box stays within the screen it shows on, so its buttons stay in reach.
#include "document/PoolDocument.h"
#include "exchange/WebEntryRecord.h"
#include "model/FileClass.h"
#include "model/KestrovaGlobals.h"
#include "reports/service/ReportService.h"
#include "sample/HostilePools.h"
#include "ui/dialogs/GuiFeedback.h"
#include "ui/dialogs/ModalDriver.h"

#include "common/ScriptedFeedback.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QChar kEllipsis(0x2026);

struct BoxAsShown {
  QString message;
  QString explanation;
  int height = 0;
  int screenHeight = 0; // the available height of the screen the box showed on
};

// Every box opened while `call` runs, as it stood when it came up; each is then answered with
// its default button.
QList<BoxAsShown> boxesShownBy(const std::function<void()> &call) {
  QList<BoxAsShown> shown;
  QTimer watch;
  watch.setInterval(10);
  QPointer<QMessageBox> seen;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || box == seen)
      return;
    seen = box;
    BoxAsShown s;
    s.height = box->frameGeometry().height();
    s.screenHeight = box->screen()->availableGeometry().height();
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
      s.message = label->text();
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
      s.explanation = label->text();
    shown.append(s);
    ModalDriver::afterShow(*box, [box] { box->defaultButton()->click(); });
  });
  watch.start();
  call();
  watch.stop();
  return shown;
}

// A text that fits shows whole; one that does not shows from its start, cut with an ellipsis.
void expectShownFrom(const QString &shown, const QString &given) {
  if (shown == given)
    return;
  ASSERT_TRUE(shown.endsWith(kEllipsis)) << shown.left(200).toStdString();
  EXPECT_TRUE(given.startsWith(shown.chopped(1))) << shown.left(200).toStdString();
}

TEST(BoxFitsScreenTest, QuestionsAndNoticesStayWithinTheScreen) {
  GuiFeedback feedback;
  const QString manyLines = QStringLiteral("Ann") + QString(59, u'\n') + QStringLiteral("Lee");
  QStringList lines;
  for (int i = 1; i <= 3000; ++i)
    lines << QStringLiteral("Record %1 of mailbox: it has no picks.").arg(i);
  const struct {
    const char *label;
    QString message;
    QString explanation;
    bool whole; // both texts fit as they are
  } cases[] = {
      {"short texts", QStringLiteral("No Brackets were Imported."),
       QStringLiteral("The pool was not changed."), true},
      {"a file name of many lines in the message", QStringLiteral("Could not import ") + manyLines,
       QStringLiteral("File did not contain any valid Web Entry Emails."), false},
      {"an explanation of thousands of lines", QStringLiteral("3000 web entry records were not imported."),
       lines.join(u'\n'), false},
      {"one word far wider than the screen", QStringLiteral("Reason:"), QString(300000, u'x'), false},
  };
  for (const auto &c : cases) {
    for (const bool asked : {true, false}) {
      SCOPED_TRACE(testing::Message() << c.label << (asked ? ", question" : ", notice"));
      const QList<BoxAsShown> shown = boxesShownBy([&] {
        if (asked) {
          Question question;
          question.message = c.message;
          question.explanation = c.explanation;
          question.cancelCaption = QStringLiteral("Cancel");
          feedback.ask(question);
        } else {
          feedback.notify(c.message, c.explanation);
        }
      });
      ASSERT_EQ(shown.size(), 1);
      const BoxAsShown &box = shown.first();
      EXPECT_LE(box.height, box.screenHeight);
      if (c.whole) {
        EXPECT_EQ(box.message, c.message);
        EXPECT_EQ(box.explanation, c.explanation);
      } else {
        expectShownFrom(box.message, c.message);
        expectShownFrom(box.explanation, c.explanation);
        EXPECT_TRUE(box.message.endsWith(kEllipsis) || box.explanation.endsWith(kEllipsis));
      }
    }
  }
}

// A pool of three entries whose unfinished brackets are warned about when the standings are
// built, opened as the program opens a pool; the program's own boxes answer its questions.
class PoolBoxes : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    prefs = std::make_unique<FileClass>(QFileInfo(dir.filePath(QStringLiteral("prefs.txt"))));
    KestrovaGlobals::setSystemPrefs(prefs.get());
    const QString path = dir.filePath(QStringLiteral("pool.kvl"));
    {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(HostilePools::documentText(HostilePools::Shape::WarnedNames, 3).toUtf8());
    }
    ScriptedFeedback opening;
    ASSERT_TRUE(doc.OpenFileData(path));
    doc.prepareScoring();
  }
  void TearDown() override { KestrovaGlobals::setSystemPrefs(nullptr); }

  QList<BoxAsShown> boxesShownBy(const std::function<void()> &call) {
    Feedback *previous = Feedback::install(&boxes);
    const QList<BoxAsShown> shown = ::boxesShownBy(call);
    Feedback::install(previous);
    return shown;
  }

  QTemporaryDir dir;
  std::unique_ptr<FileClass> prefs;
  PoolDocument doc;
  GuiFeedback boxes;
};

// The standings of a pool whose unfinished brackets are warned about, one participant's name
// holding 59 line ends: the warning box names each bracket on one line and shows whole.
TEST_F(PoolBoxes, TheBracketWarningNamesEachBracketOnOneLine) {
  doc.poolEntries()[1]->name = QStringLiteral("Ann") + QString(59, u'\n') + QStringLiteral("Lee");
  doc.poolEntries()[2]->name = QStringLiteral("Bo");
  doc.poolEntries()[3]->name = QStringLiteral("Cy\r\nDee");

  ReportService service(doc);
  service.manager().definitions().SetReports(*doc.fc());
  const QList<BoxAsShown> shown = boxesShownBy([&] { EXPECT_TRUE(service.rebuild()); });

  const auto warning = std::find_if(shown.cbegin(), shown.cend(), [](const BoxAsShown &s) {
    return s.message == QLatin1String("The following brackets produced some warnings:");
  });
  ASSERT_NE(warning, shown.cend());
  EXPECT_LE(warning->height, warning->screenHeight);
  const QString names = warning->explanation.section(QStringLiteral("\n\n"), 0, 0);
  EXPECT_FALSE(names.contains(u'\n') || names.contains(u'\r')) << names.toStdString();
  for (const QString &name : {QStringLiteral("Bo"), QStringLiteral("Cy Dee"), QStringLiteral("Ann Lee")})
    EXPECT_TRUE(names.contains(name)) << name.toStdString() << " in " << names.toStdString();
  EXPECT_TRUE(warning->explanation.endsWith(
      QStringLiteral("Reports tab and uncheck the 'Use Javascript for Creating Brackets' check box.")))
      << "the box shows its whole text";
}

// Web entry records left out of an import, their names and the mail files' names of many
// lines: the notice names each record on one line and shows whole.
TEST_F(PoolBoxes, TheRecordsLeftOutOfAnImportAreNamedOnALineEach) {
  const QString manyLines = QString(40, QChar(0x2028));
  QStringList texts, sources;
  for (int i = 1; i <= 30; ++i) {
    texts << QStringLiteral("JavaName:Ann%1Lee %2:END\nJavaEmail:a@example.com:END\nJavaData::END\n")
                 .arg(manyLines)
                 .arg(i);
    sources << QStringLiteral("mail\n\n\n%1.eml").arg(i);
  }
  WebEntryRecord::ImportReport report;
  EXPECT_EQ(WebEntryRecord::importTexts(doc, texts, &report, sources), 0);
  const QList<BoxAsShown> shown = boxesShownBy([&] { WebEntryRecord::tellNotImported(report); });
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].message, QStringLiteral("30 web entry records were not imported."));
  EXPECT_LE(shown[0].height, shown[0].screenHeight);
  const QStringList lines = shown[0].explanation.split(u'\n');
  ASSERT_GT(lines.size(), 1);
  for (qsizetype i = 0; i + 1 < lines.size(); ++i)
    EXPECT_TRUE(lines[i].startsWith(QStringLiteral("Record 1 of mail ")) &&
                lines[i].contains(QStringLiteral("Ann Lee")))
        << lines[i].toStdString();
  EXPECT_TRUE(lines.last().endsWith(QStringLiteral("more records were refused.")))
      << "the box shows its whole text: " << lines.last().toStdString();
}

} // namespace
