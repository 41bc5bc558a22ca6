#pragma once

#include "EngineFixture.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

// A small pool of reports with tables, written as web pages from a tiny template that holds
// every place: 0 a plain table, 1 and 2 grouped what-ifs with two scenarios each, 3 a custom
// text report, 4 a link.
class WebSiteTest : public EngineTest {
protected:
  void SetUp() override;
  void TearDown() override;

  static QString tinyTemplate();
  // Reads a written page; empty when it is missing.
  QString page(const QString &name) const;
  // Rows "Name i<TAB>score" for a plain table.
  static QStringList numberedRows(int count);

  QTemporaryDir site;
  QLocale savedLocale;
};
