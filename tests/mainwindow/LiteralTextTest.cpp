#include "MainWindowFixture.h"
#include "PoolFiles.h"

#include "base/BundleText.h"
#include "base/LiteralText.h"
#include "bracket/BracketCanvas.h"
#include "bracket/ccBracketControl.h"
#include "bracket/entries/EntriesListView.h"
#include "bracket/entries/wCompareSelect.h"
#include "model/PoolSettings.h"
#include "reports/engine/ReportDefinitionList.h"
#include "reports/pane/ccReports.h"
#include "settings/pool/TeamsPage.h"
#include "settings/pool/ccPrefs.h"
#include "settings/pool/wPrefsWin.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QToolTip>

#include <sys/inotify.h>
#include <unistd.h>

#include <memory>

namespace {

// Every file opened in a folder, as the kernel tells it: the pictures the marked texts name
// live there, and nothing may ever open them.
class OpenedFiles {
public:
  explicit OpenedFiles(const QString &folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS) < 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~OpenedFiles() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  OpenedFiles(const OpenedFiles &) = delete;
  OpenedFiles &operator=(const OpenedFiles &) = delete;
  bool valid() const { return fd_ >= 0; }
  // The names opened since the last call.
  QStringList take() {
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < got;) {
        const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
        if (event->len > 0 && !names.contains(QFile::decodeName(event->name)))
          names << QFile::decodeName(event->name);
        at += ssize_t(sizeof(inotify_event)) + event->len;
      }
    return names;
  }

private:
  int fd_;
};

// What walking the windows found shown as mark-up: where, and the text.
struct Finding {
  QString where;
  QString text;
};

class LiteralTextTest : public MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ASSERT_TRUE(pictures.isValid());
    opened = std::make_unique<OpenedFiles>(pictures.path());
    ASSERT_TRUE(opened->valid());
  }

  // A text of the pool with a link, a bold run and a picture in the watched folder, in an
  // order that turns with `n`, so that each comes first somewhere.
  QString marked(const QString &kind, int n) {
    const QString file = pictures.filePath(QStringLiteral("%1-%2.png").arg(kind).arg(n));
    QFile picture(file);
    if (!picture.exists() && picture.open(QIODevice::WriteOnly))
      picture.write("not a picture");
    QStringList parts{QStringLiteral("<a href=\"https://evil.example/x\">click here</a>"),
                      QStringLiteral("<img src=\"%1\">").arg(file), QStringLiteral("<b>bold</b>")};
    std::rotate(parts.begin(), parts.begin() + n % 3, parts.end());
    return parts.join(u' ') + QStringLiteral(" %1 %2 Müller-Lüdenscheidt").arg(kind).arg(n);
  }
  // The raw pieces of mark-up `marked` puts in.
  bool holdsMarkup(const QString &text) const {
    return text.contains(QLatin1String("<a href=\"https://evil.example")) ||
           text.contains(QLatin1String("<img src=\"") + pictures.path()) ||
           text.contains(QLatin1String("<b>bold</b>"));
  }

  // Every participant, team, region, field name and report title (and its columns) marked.
  MainWindow *openMarkedPool() {
    PoolSpec spec;
    spec.seed = 7;
    spec.entries = 12;
    spec.reports = 0;
    GeneratedPool pool = PoolGenerator(7).Generate(spec);
    for (int i = 1; i < pool.entries.size(); ++i) {
      EntryClass &entry = *pool.entries[i];
      entry.name = marked(QStringLiteral("entry"), i);
      entry.email = marked(QStringLiteral("mail"), i) + QStringLiteral("@example.org");
      for (int k = 0; k < entry.info.size(); ++k)
        entry.info[k] = marked(QStringLiteral("info%1-").arg(k), i);
    }
    for (int t = 1; t < pool.teams.size(); ++t) {
      pool.teams[t]->name = marked(QStringLiteral("team"), t);
      pool.teams[t]->abbr = QStringLiteral("<b>bold</b>");
    }
    for (int r = 0; r < 4; ++r)
      pool.regionNames[r] = marked(QStringLiteral("region"), r);
    ReportDefinitionList::load(Bundle::ReportsList(), pool.reports);
    for (int r = 0; r < pool.reports.size(); ++r) {
      ReportClass &report = *pool.reports[r];
      report.name = marked(QStringLiteral("report"), r);
      report.webName = marked(QStringLiteral("title"), r);
      for (int f = 0; f < report.fields.size(); ++f) {
        report.fields[f]->name = marked(QStringLiteral("column%1-").arg(r), f);
        report.fields[f]->webName = marked(QStringLiteral("heading%1-").arg(r), f);
      }
    }
    QList<std::pair<QString, QString>> extra;
    for (int n = 0; n <= 6; ++n)
      extra.append({PoolSettings::kEntryFieldName.key(n), marked(QStringLiteral("field"), n)});
    extra.append({QString::fromLatin1(PoolSettings::kWebPoolTitle.key), marked(QStringLiteral("pool"), 0)});
    opened->take(); // the pictures as made above
    const QString file = dir.filePath(QStringLiteral("Marked Pool.kvl"));
    if (!PoolFiles::writeEnciphered(file, PoolFiles::documentText(pool, extra)))
      return nullptr;
    return MainWindow::openFile(file);
  }

  void check(const QString &where, const QString &text, Qt::TextFormat format) {
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (rich && holdsMarkup(text))
      findings.append({where, text});
  }
  // A tool tip is a label that reads mark-up when the text looks like it: shown, as the tool
  // tip would show it, so that a picture it names would be opened now.
  void checkTip(const QString &where, const QString &tip) {
    if (tip.isEmpty())
      return;
    check(where, tip, Qt::AutoText);
    QLabel shown(tip);
    shown.adjustSize();
    shown.grab();
  }
  static QString nameOf(const QObject *object) {
    return QString::fromLatin1(object->metaObject()->className()) + u' ' + object->objectName();
  }

  // Every label, every tool tip of a widget, and every tool tip a list or table gives for its
  // cells and headings, under a window; the window is drawn as it shows.
  void walk(QWidget &top, const QString &place) {
    QCoreApplication::processEvents();
    // Hovering can rebuild what is hovered: widgets that went meanwhile are passed over.
    QList<QPointer<QWidget>> widgets{&top};
    for (QWidget *w : top.findChildren<QWidget *>())
      widgets.append(w);
    for (const QPointer<QWidget> &w : std::as_const(widgets)) {
      if (!w)
        continue;
      const QString where = place + u'/' + nameOf(w);
      if (auto *label = qobject_cast<QLabel *>(w.data()))
        check(where, label->text(), label->textFormat());
      checkTip(where + QStringLiteral(" tool tip"), w->toolTip());
      if (auto *view = qobject_cast<QAbstractItemView *>(w.data()))
        walkView(*view, where);
    }
    top.grab();
  }
  void walkView(QAbstractItemView &view, const QString &where) {
    const QAbstractItemModel *model = view.model();
    if (!model)
      return;
    const int rows = std::min(model->rowCount(), 40);
    for (int c = 0; c < model->columnCount(); ++c)
      checkTip(where + QStringLiteral(" heading %1").arg(c),
               model->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString());
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < model->columnCount(); ++c) {
        const QModelIndex index = model->index(r, c);
        const QString cell = where + QStringLiteral(" cell %1,%2").arg(r).arg(c);
        checkTip(cell, index.data(Qt::ToolTipRole).toString());
        // A hover as the view answers it: some views show tips of their own making.
        const QRect rect = view.visualRect(index);
        if (!view.isVisible() || !rect.intersects(view.viewport()->rect()))
          continue;
        QHelpEvent hover(QEvent::ToolTip, rect.center(), view.viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(view.viewport(), &hover);
        if (QToolTip::isVisible())
          checkTip(cell + QStringLiteral(" hover"), QToolTip::text());
        QToolTip::hideText();
      }
  }

  void expectLiteral() {
    for (const Finding &f : std::as_const(findings))
      ADD_FAILURE() << "shown as mark-up at " << f.where.toStdString() << ": " << f.text.toStdString();
    findings.clear();
    const QStringList files = opened->take();
    EXPECT_TRUE(files.isEmpty()) << "opened because of a text: " << files.join(u' ').toStdString();
  }

  QTemporaryDir pictures;
  std::unique_ptr<OpenedFiles> opened;
  QList<Finding> findings;
};

// What a tool tip shows is the text itself, whether or not Qt would take it for mark-up.
TEST(LiteralToolTip, ShowsTheTextAsWritten) {
  for (const char *text : {"Tom & Jerry", "Tom &amp; Jerry", "<b>bold</b> Ann", "&lt;b&gt; as typed",
                           "<a href=\"https://evil.example/x\">link</a>\nsecond  line",
                           "first\n<b>second</b>", "  <img src=\"/dev/zero\">", "Tab\there <i>", ""}) {
    const QString tip = LiteralText::toolTip(QString::fromUtf8(text));
    QString shown = tip;
    if (Qt::mightBeRichText(tip)) {
      QTextDocument rendered;
      rendered.setHtml(tip);
      shown = rendered.toPlainText();
    }
    EXPECT_EQ(shown.toStdString(), text);
  }
}

TEST_F(LiteralTextTest, ThePagesShowThePoolsTextsAsWritten) {
  MainWindow *window = openMarkedPool();
  ASSERT_TRUE(window);
  window->resize(1400, 1000);
  auto *bracket = qobject_cast<ccBracketControl *>(window->ccBracket());
  ASSERT_TRUE(bracket && bracket->eLb());
  bracket->eLb()->selectRows({2});
  bracket->canvas()->bbMoreInfo->click();
  for (int page = 0; page < 6; ++page) {
    window->GoToPanel(page);
    walk(*window, QStringLiteral("page %1").arg(page));
  }
  expectLiteral();

  // Each report with its title above the table and its columns' headings.
  auto *reports = dynamic_cast<ccReports *>(window->cclReports());
  ASSERT_TRUE(reports);
  window->GoToPanel(PoolWindow::kReportsPage);
  const int rows = reports->models().reportList().rowCount();
  ASSERT_GT(rows, 3);
  for (int row = 0; row < rows; ++row) {
    reports->selectRow(row);
    walk(*window, QStringLiteral("report %1").arg(row));
  }
  expectLiteral();
}

TEST_F(LiteralTextTest, TheComparePickerAndPreferencesShowThePoolsTextsAsWritten) {
  MainWindow *window = openMarkedPool();
  ASSERT_TRUE(window);
  PoolDocument &doc = window->document();
  {
    // Narrow, so that the names are cut and hovering one tells it whole.
    wCompareSelect picker(doc);
    picker.resize(240, 400);
    picker.show();
    walk(picker, QStringLiteral("compare picker"));
    picker.hide();
  }
  expectLiteral();

  wPrefsWin prefs(doc, window);
  prefs.show();
  for (const ccPrefs::Page &page : ccPrefs::pages()) {
    prefs.cclPrefs()->GoToPanel(page.item);
    walk(prefs, QStringLiteral("preferences ") + page.item.name());
  }
  // The teams of each region.
  TeamsPage &teams = *prefs.cclPrefs()->teamsPage();
  prefs.cclPrefs()->GoToPanel(QStringLiteral("tbTeams"));
  for (int r = 0; r < 4; ++r) {
    teams.lbRegion()->selectionModel()->setCurrentIndex(teams.lbRegion()->model()->index(r, 0),
                                                        QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
    walk(prefs, QStringLiteral("preferences teams of region %1").arg(r));
  }
  prefs.bCancel_Action();
  expectLiteral();
}

} // namespace
