/*
 * Makes the links from reports to an entry's bracket page. Depending on a pool setting, a link is
 * either the name of a static page numbered by entry ID, or one script page whose query carries
 * the whole bracket. For the second form, encode() plays the picks through the bracket and packs
 * them into two hexadecimal texts of equal length, and GetBracketJavaLink() adds the name, score
 * and optional fields. Picks that fit no team in their game do not stop the link; the entry's name
 * goes into the caller's warnings.
 */
#include "reports/web/BracketLinks.h"

#include "model/CellText.h"
#include "model/FileClass.h"
#include "model/Globals.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "model/TeamClass.h"

#include <QUrl>

#include <array>

namespace {

// Slots 1 to 64 hold the teams of the first full round, 65 to 68 at first hold the extra teams,
// and 64 + game then receives the winner picked in games 1 to 63, so 127 is the highest slot used.
// Slot 0 feeds no game.
constexpr int kSlots = 136;
// Four early games at two bits, 63 games at one bit and a closing bit: 8 + 63 + 1 = 72, or 18
// digits.
constexpr int kBits = 72;

// Bits gathered most significant first and written four to a hexadecimal digit.
class BitText {
public:
  void add(bool bit) { bits_[count_++] = bit; }
  QString hex() const {
    static const char kDigits[] = "0123456789ABCDEF";
    // The bits 1, 0, 1, 0 give "A". An incomplete last group would be dropped, so the number of
    // bits must be a multiple of four.
    QString out;
    for (int i = 0; i + 3 < count_; i += 4)
      out += QLatin1Char(kDigits[bits_[i] * 8 + bits_[i + 1] * 4 + bits_[i + 2] * 2 + bits_[i + 3]]);
    return out;
  }

private:
  std::array<bool, kBits> bits_{};
  int count_ = 0;
};

int pickOf(const EntryClass &entry, int game) {
  return EntryClass::teamOf(entry.picksArray.value(game));
}

} // namespace

BracketLinks::BracketLinks(const FileClass &store, const TeamArray &teams, int tiebreaker)
    : store_(store), teams_(teams), tiebreaker_(tiebreaker) {}

QString BracketLinks::extension(const FileClass &store) {
  return KestrovaGlobals::WebReportsExtension(store);
}

QString BracketLinks::staticPageName(int id, const QString &extension) {
  return QStringLiteral("bracket") + QString::number(id) + extension;
}

QString BracketLinks::scriptPageName(const QString &extension) {
  return QStringLiteral("Bracket") + extension;
}

// The result has exactly four elements: missing positions become 0, and so do those outside 1 to
// 64. Parsed values 17 and 99 give 17, 0, 0, 0.
QList<int> BracketLinks::firstFourSlots(const FileClass &store) {
  QList<int> positions =
      Globals::SplitToIntArray(PoolSettings::kFirstFourNextTeamIndexes.get(store), QStringLiteral(","));
  positions.resize(4);
  for (int &slot : positions)
    if (slot < 1 || slot > 64)
      slot = 0;
  return positions;
}

BracketLinks::PickCode BracketLinks::encode(const EntryClass &entry, const TeamArray &teams,
                                            const QList<int> &firstFourSlots) {
  std::array<int, kSlots> slot{};
  for (int s = 1; s <= 68; ++s)
    slot[s] = s < teams.size() && teams[s] ? teams[s]->ID : 0;
  PickCode code;
  BitText picks, notMade;
  // Games 64 to 67 come first because their winners fill slots that games 1 to 63 read. Each sets
  // extra team 64 + k against the team already in slot into; a pick of the extra team replaces
  // that team, and a missing or stray pick leaves it in place.
  for (int k = 1; k <= 4; ++k) {
    const int game = 63 + k;
    const int p = pickOf(entry, game);
    const int into = firstFourSlots.value(k - 1);
    bool bit = false, stray = false;
    if (p == slot[64 + k]) {
      slot[into] = p;
    } else if (p == slot[into]) {
      bit = true;
      slot[into] = p;
    } else {
      stray = p != 0;
    }
    if (stray)
      code.strayGames << game;
    picks.add(bit);
    notMade.add(p == 0 || stray);
    // The second bit of each early game records whether the stored pick is negative. notMade gets
    // a filler bit to keep both texts aligned.
    picks.add(entry.picksArray.value(game) < 0);
    notMade.add(false);
  }
  // Game g is played between slots 2g - 1 and 2g, and its winner goes to slot 64 + g. Game 33 thus
  // reads slots 65 and 66, the winners of games 1 and 2, which is why the games must run in
  // ascending order.
  for (int game = 1; game <= 63; ++game) {
    const int p = pickOf(entry, game);
    bool bit = false, stray = false;
    if (p == slot[2 * game - 1])
      bit = false;
    else if (p == slot[2 * game])
      bit = true;
    else
      stray = p != 0;
    if (stray)
      code.strayGames << game;
    // A stray pick goes on as no pick, as the page reading the link will see it.
    slot[64 + game] = stray ? 0 : p;
    picks.add(bit);
    notMade.add(p == 0 || stray);
  }
  // The 72nd bit completes the last hexadecimal digit.
  picks.add(false);
  notMade.add(false);
  code.picks = picks.hex();
  code.notMade = notMade.hex();
  return code;
}

// Encoding turns an "&" inside a value into %26, so it cannot start a new query field.
QString BracketLinks::queryValue(const QString &text) {
  return QString::fromLatin1(QUrl::toPercentEncoding(Globals::Strip_Returns(text)));
}

QString BracketLinks::popupFeatures(const FileClass &store) {
  if (!PoolSettings::kBracketLinkOpensInNewWindow.get(store))
    return {};
  // "width,height": a text without a comma is the width alone and leaves the height empty.
  const QStringList parts = PoolSettings::kBracketLinkWindowPopupDimensions.get(store).split(u',');
  return QStringLiteral("width=") + parts.value(0) + QStringLiteral(",height=") + parts.value(1) +
         QStringLiteral(",toolbar=no,menubar=yes, scrollbars=yes, resizable=no,location=no, directories=no, "
                        "status=no");
}

QString BracketLinks::GetBracketWebLink(const EntryClass &entry, QStringList &warnings) const {
  if (PoolSettings::kUseJavascriptBrackets.get(store_))
    return GetBracketJavaLink(entry, warnings);
  return staticPageName(entry.ID, extension(store_));
}

// A script link contains the score and goes out of date when that changes; a static page name
// depends only on the ID and the extension.
bool BracketLinks::LinksFollowScores() const {
  return PoolSettings::kUseJavascriptBrackets.get(store_);
}

QString BracketLinks::GetBracketJavaLink(const EntryClass &entry, QStringList &warnings) const {
  const PickCode code = encode(entry, teams_, firstFourSlots(store_));
  if (!code.strayGames.isEmpty() || code.picks.size() != 18)
    warnings << entry.name;
  QString query = scriptPageName(extension(store_));
  query += QStringLiteral("?picks=") + code.picks;
  // The page shows the name as the reports do: a TAB or line end in it is a blank.
  query += QStringLiteral("&name=") + queryValue(CellText::blanked(entry.name));
  query += QStringLiteral("&email=");
  // Blanks are no part of an address: they are dropped, not sent as %20.
  if (PoolSettings::kIncludeEmailLinkOnBrackets.get(store_))
    query += queryValue(Globals::Strip_All(entry.email));
  // Field numbers run from 1 to 5, while the setting and the info list count from 0, so i1 carries
  // info 0.
  for (int n = 1; n <= 5; ++n)
    if (PoolSettings::kIncludeInfoOnBrackets.get(store_, n - 1))
      query += QStringLiteral("&i%1=").arg(n) + queryValue(entry.info.value(n - 1));
  if (tiebreaker_ != 0)
    query += QStringLiteral("&tie=") + queryValue(entry.tie);
  query += QStringLiteral("&score=") + Globals::Str(entry.score);
  query += QStringLiteral("&picksNotMade=") + code.notMade;
  // Blanks inside the encoded values are already %20 and survive this.
  return Globals::Strip_All(query);
}
