// Writes the seed corpus of fuzz_pool_open into the folder given: small generated pools as
// the program saves them (enciphered) and as plain key/value text, finished and unfinished,
// with and without tiebreaks, and one pool of the older 64-team format.
#include "mainwindow/PoolFiles.h"

#include <QDir>

#include <cstdio>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pool_corpus FOLDER\n");
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  struct Pool {
    const char *name;
    int entries;
    int round;
    QList<std::pair<QString, QString>> extra;
  };
  const QString tiebreaker = QStringLiteral("Tiebreaker");
  const Pool pools[] = {
      {"no_results", 2, -1, {}},
      {"first_four", 3, 0, {{tiebreaker, QStringLiteral("3")}}},
      {"first_round", 3, 1, {}},
      {"finished_guess", 4, 6, {{tiebreaker, QStringLiteral("2")}}},
      {"finished_first_place",
       4,
       6,
       {{tiebreaker, QStringLiteral("2")},
        {QStringLiteral("Tiebreaker First Place"), QStringLiteral("True")}}},
  };
  bool ok = true;
  for (const Pool &pool : pools) {
    const QString text = PoolFiles::documentText(PoolFiles::generate(pool.entries, pool.round), pool.extra);
    const QString name = QString::fromLatin1(pool.name);
    ok &= PoolFiles::writePlain(folder.filePath(name + QStringLiteral(".txt")), text);
    ok &= PoolFiles::writeEnciphered(folder.filePath(name + QStringLiteral(".kvl")), text);
  }
  PoolFiles::OlderPool older;
  for (int entry = 0; entry < 3; ++entry) {
    QList<int> picks(65);
    for (int game = 1; game <= 64; ++game)
      picks[game] = entry == 0 && game > 32 ? 0 : (game * 7 + entry) % 64 + 1;
    older.picks.append(picks);
  }
  ok &= PoolFiles::writePlain(folder.filePath(QStringLiteral("older_64.txt")),
                              PoolFiles::olderDocumentText(older));
  return ok ? 0 : 1;
}
