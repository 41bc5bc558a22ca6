#include "ui/dialogs/FolderDialog.h"
#include "common/FileDialogAnswer.h"
#include "ui/dialogs/ModalDriver.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

#include <ostream>

using ModalDriver::whenModalShows;

namespace {

struct TypedCase {
  const char *name;
  const char *folder; // made once the dialog is up, under the test's folder; the dialog opens at "Pool"
  const char *typed;  // the path typed, after the test's folder and a separator
  bool elsewhere;     // the user made the folder in another program, which kept the focus
};

void PrintTo(const TypedCase &c, std::ostream *out) {
  *out << c.name;
}

class FolderDialogTest : public ::testing::TestWithParam<TypedCase> {};

// The user opens the dialog, makes a folder in another program (a terminal, a file manager),
// types the folder's whole path into the dialog's "Directory:" field and presses Return: the
// dialog answers with that folder, wherever it lies and whichever window had the focus.
TEST_P(FolderDialogTest, TheTypedFolderIsTheAnswer) {
  const TypedCase &c = GetParam();
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const QString pools = base.filePath(QStringLiteral("Pool"));
  ASSERT_TRUE(QDir().mkpath(pools));
  QFile pool(QDir(pools).filePath(QStringLiteral("Office Pool.kvl")));
  ASSERT_TRUE(pool.open(QIODevice::WriteOnly));
  pool.close();
  const QString made = QDir(base.path()).filePath(QLatin1String(c.folder));
  bool typed = false;
  const auto watch = whenModalShows<QFileDialog>([&](QFileDialog &dialog) {
    ASSERT_TRUE(QDir().mkpath(made));
    if (c.elsewhere) {
      // The window system tells the program that another program has the focus now.
      QWindowSystemInterface::handleWindowActivated(nullptr);
      ASSERT_TRUE(ModalDriver::waitFor([] { return QGuiApplication::focusWindow() == nullptr; }));
    }
    typeIntoFileDialog(dialog, base.path() + u'/' + QLatin1String(c.typed));
    typed = true;
  });
  const QString chosen = FolderDialog::choose(nullptr, QStringLiteral("Choose a Folder"), pools);
  EXPECT_TRUE(typed);
  EXPECT_EQ(QDir::cleanPath(chosen).toStdString(), QDir::cleanPath(made).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderDialogTest,
    ::testing::Values(TypedCase{"InTheFolderShown", "Pool/Web", "Pool/Web", false},
                      TypedCase{"BesideTheFolderShown", "Web Site", "Web Site", false},
                      TypedCase{"InTheFolderShownFromElsewhere", "Pool/Web", "Pool/Web", true},
                      TypedCase{"BesideTheFolderShownFromElsewhere", "Web Site", "Web Site", true},
                      TypedCase{"DeeperFromElsewhere", "Sites/2015/Web", "Sites/2015/Web/", true}),
    [](const ::testing::TestParamInfo<TypedCase> &info) { return std::string(info.param.name); });

} // namespace
