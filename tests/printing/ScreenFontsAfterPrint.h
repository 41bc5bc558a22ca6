#pragma once

#include "common/TestFonts.h"

#include "base/CommandIds.h"
#include "ui/window/MenuBars.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>

#include <cstdlib>

// Whether a print job left the screen's fonts as they were. The toolkit keeps font engines for
// the whole program; one made for a page must never be the one a screen font gets afterwards.
// A font takes its engine the first time it is drawn or measured, so the fonts checked here are
// the ones no window has drawn before the job: the menus are given them only after it.
class ScreenFontsAfterPrint {
public:
  // The application's font becomes the test family, so that the page's unnamed fonts are in
  // a family the test knows; everything is put back when the check goes.
  ScreenFontsAfterPrint() { QApplication::setFont(QFont(TestFonts::family(), 9)); }
  ~ScreenFontsAfterPrint() {
    for (QMenu *menu : menus())
      menu->setFont(QFont());
    QApplication::setFont(saved_);
  }
  ScreenFontsAfterPrint(const ScreenFontsAfterPrint &) = delete;
  ScreenFontsAfterPrint &operator=(const ScreenFontsAfterPrint &) = delete;

  // What the menus show before the job: the labels and the menus' own fonts.
  void recordMenus() {
    labels_ = labels();
    fonts_ = fonts();
  }

  // After the job: the same labels and fonts, and every font of `families` at the sizes and
  // styles a page uses (7 to 30 dots, regular, bold and italic) is the screen's: its point size
  // is the one of its pixels on the screen, and a menu given the test family draws its labels
  // that high rather than as a dash.
  void expectAsBefore(const QStringList &families) {
    ASSERT_FALSE(fonts_.isEmpty()) << "recordMenus() before the job";
    EXPECT_EQ(labels(), labels_);
    EXPECT_EQ(fonts(), fonts_);
    const QList<QMenu *> shown = menus();
    int turn = 0;
    for (const QString &family : families) {
      for (int pixels = 7; pixels <= 30; ++pixels) {
        for (const auto &[bold, italic] :
             {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
          QFont font(family);
          font.setPixelSize(pixels);
          font.setBold(bold);
          font.setItalic(italic);
          const QString what = QStringLiteral("%1 %2 px%3%4")
                                   .arg(family)
                                   .arg(pixels)
                                   .arg(bold ? QStringLiteral(" bold") : QString())
                                   .arg(italic ? QStringLiteral(" italic") : QString());
          QMenu *menu = shown[turn++ % shown.size()];
          EXPECT_NEAR(QFontInfo(font).pointSizeF(), pixels * 72.0 / menu->logicalDpiY(), 0.5)
              << what.toStdString();
          if (family == TestFonts::family())
            expectLabelsDrawn(*menu, font, what);
        }
      }
    }
  }

private:
  static QList<QMenu *> menus() {
    QList<QMenu *> found;
    for (CommandId name : {Cmd::FTPMenu, Cmd::ReportsMenu, Cmd::WindowMenu})
      if (QMenu *menu = Menu::instance().menuNamed(name))
        found << menu;
    return found;
  }
  static QStringList labels() {
    QStringList texts;
    for (QMenu *menu : menus())
      for (const QAction *action : menu->actions())
        texts << action->text();
    return texts;
  }
  static QList<QFont> fonts() {
    QList<QFont> list;
    for (QMenu *menu : menus())
      list << menu->font();
    return list;
  }

  // The rows of an item's box in which its label leaves ink: the box's left half, where the
  // label starts and which the shortcut, right-aligned and shorter than the longest label,
  // never reaches, inside the menu's frame.
  static int labelInkRows(const QImage &image, QRect box) {
    box.setWidth(box.width() / 2);
    box.setLeft(box.left() + 3);
    const int paper = qGray(image.pixel(box.left(), box.top() + 1));
    int rows = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
      for (int x = box.left(); x <= box.right(); ++x) {
        if (std::abs(qGray(image.pixel(x, y)) - paper) > 32) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  }

  // A label drawn at a printer's size is a dash, a row or two high.
  static void expectLabelsDrawn(QMenu &menu, const QFont &font, const QString &what) {
    menu.setFont(font);
    menu.resize(menu.sizeHint());
    const QImage image = menu.grab().toImage();
    const int ascent = QFontMetrics(font).ascent();
    QStringList dashes;
    for (QAction *action : menu.actions())
      if (!action->isSeparator() && !action->menu() && !action->isCheckable() &&
          labelInkRows(image, menu.actionGeometry(action)) < ascent / 2)
        dashes << action->text();
    EXPECT_TRUE(dashes.isEmpty()) << what.toStdString() << " in " << menu.title().toStdString() << ": "
                                  << dashes.join(u',').toStdString();
  }

  QFont saved_ = QApplication::font();
  QStringList labels_;
  QList<QFont> fonts_;
};
