#include "standings/StandingsBaselines.h"

#include "base/Feedback.h"
#include "model/FileClass.h"
#include "model/PoolSettings.h"
#include "store/ListBoxContents.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

bool PoolBaselineStore::promptUserBaseline() const {
  return PoolSettings::kPromptUserBaseline.get(store_);
}

void PoolBaselineStore::setPromptUserBaseline(bool on) {
  PoolSettings::kPromptUserBaseline.set(store_, on);
}

void PoolBaselineStore::storeBaselineList(const QStringList &labels) {
  ListBoxTable list;
  for (const QString &label : labels)
    list.addRow(label);
  store_.SetListbox(PoolSettings::kBaselineListboxContents, list);
}

QStringList PoolBaselineStore::storedLabels() const {
  ListBoxTable list;
  store_.GetListBox(PoolSettings::kBaselineListboxContents, list);
  QStringList labels;
  for (int row = 0; row < list.rowCount(); ++row)
    labels.append(list.cell(row, 0));
  return labels;
}

StandingsBaselines::StandingsBaselines(const EntryArray &entries, BaselineStore &store, QStringList labels)
    : entries_(entries), store_(store), labels_(std::move(labels)) {}

QStringList StandingsBaselines::rankGroup(const QList<double> &scores, const QList<bool> &bogus) {
  QList<double> ranked;
  for (qsizetype i = 0; i < scores.size(); ++i)
    if (!bogus.at(i))
      ranked.append(scores.at(i));
  std::sort(ranked.begin(), ranked.end(), std::greater<double>());
  QStringList places;
  for (qsizetype i = 0; i < scores.size(); ++i) {
    if (bogus.at(i)) {
      places.append(QStringLiteral("--"));
      continue;
    }
    // Competition places: one more than the entries that score strictly more.
    const auto above = std::lower_bound(ranked.begin(), ranked.end(), scores.at(i), std::greater<double>());
    places.append(QString::number(1 + (above - ranked.begin())));
  }
  return places;
}

void StandingsBaselines::groupPlaces(bool quikPiks, QStringList &texts) const {
  QList<qsizetype> members;
  QList<double> scores;
  QList<bool> bogus;
  for (qsizetype i = 1; i < entries_.size(); ++i) {
    const EntryClass *e = entries_.at(i).get();
    if (!e)
      throw std::runtime_error("missing entry");
    if (e->quikPik != quikPiks)
      continue;
    members.append(i);
    scores.append(e->score);
    bogus.append(e->bogus);
  }
  const QStringList places = rankGroup(scores, bogus);
  for (qsizetype m = 0; m < members.size(); ++m)
    texts[members.at(m)] = places.at(m);
}

void StandingsBaselines::Set_Entry_Baselines(bool quikPiks) {
  QStringList texts(entries_.size());
  groupPlaces(quikPiks, texts);
  for (qsizetype i = 1; i < entries_.size(); ++i)
    if (entries_.at(i)->quikPik == quikPiks)
      entries_[i]->base.append(texts.at(i));
}

bool StandingsBaselines::Set_Baseline() {
  try {
    // Every place is worked out before any entry changes, so a failure records nothing.
    QStringList texts(entries_.size());
    groupPlaces(false, texts);
    groupPlaces(true, texts);
    for (qsizetype i = 1; i < entries_.size(); ++i)
      entries_[i]->base.append(texts.at(i));
    return true;
  } catch (const std::exception &) {
    Feedback::instance().notify(QStringLiteral("ERROR: Problem Calculating Baselines"));
    return false;
  }
}

bool StandingsBaselines::BracketsHaveSameBaselines() const {
  for (qsizetype i = 1; i < entries_.size(); ++i)
    if (entries_.at(i)->base.size() - 1 != labels_.size())
      return false;
  return true;
}

template <typename Edit>
void StandingsBaselines::changeLabels(BaselineLabelsWatcher::Change change, int row, Edit edit) {
  if (watcher_)
    watcher_->labelsAboutToChange(change, row);
  edit();
  if (watcher_)
    watcher_->labelsChanged(change);
}

void StandingsBaselines::reset() {
  message_ =
      QStringLiteral("All entries do not have the same number of baselines. The baselines had to be reset.");
  changeLabels(BaselineLabelsWatcher::Change::Reset, -1, [this] { labels_.clear(); });
  for (qsizetype i = 1; i < entries_.size(); ++i)
    entries_[i]->base.resize(1);
  store_.storeBaselineList(labels_);
}

bool StandingsBaselines::checkOnOpen() {
  if (BracketsHaveSameBaselines())
    return true;
  const qsizetype n = labels_.size();
  bool anyComplete = false, anyOver = false;
  for (qsizetype i = 1; i < entries_.size(); ++i) {
    const qsizetype m = entries_.at(i)->base.size() - 1;
    anyComplete = anyComplete || m == n;
    anyOver = anyOver || m > n;
  }
  if (!anyComplete || anyOver) {
    reset();
    return false;
  }
  // An entry that joined after k baselines holds only the later ones: it was not there before.
  for (qsizetype i = 1; i < entries_.size(); ++i) {
    QStringList &base = entries_[i]->base;
    const qsizetype missing = n - (base.size() - 1);
    for (qsizetype k = 0; k < missing; ++k)
      base.insert(1, QStringLiteral("--"));
  }
  return true;
}

bool StandingsBaselines::createBaseline(int teamsLeft) {
  message_.clear();
  if (store_.promptUserBaseline()) {
    Question q;
    q.message =
        QStringLiteral("There are %1 teams left in the tournanment. Are you sure you want to create a new "
                       "baseline?")
            .arg(teamsLeft);
    q.icon = FeedbackIcon::Question;
    q.actionCaption = QStringLiteral("Yes");
    q.cancelCaption = QStringLiteral("No");
    q.checkBoxCaption = QStringLiteral("Don't prompt me any more");
    bool dontPrompt = false;
    const int answer = Feedback::instance().askWithCheckBox(q, dontPrompt);
    store_.setPromptUserBaseline(!dontPrompt);
    if (answer != Feedback::kAction)
      return false;
  }
  if (!Set_Baseline())
    return false;
  changeLabels(BaselineLabelsWatcher::Change::Append, int(labels_.size()),
               [this, teamsLeft] { labels_.append(label(teamsLeft)); });
  store_.storeBaselineList(labels_);
  return true;
}

bool StandingsBaselines::deleteBaselines(const QList<int> &rows) {
  Question q;
  q.message =
      QStringLiteral("Deleting the selected baselines may require you to adjust your tournament results.  "
                     "Are you sure you want to continue?");
  q.icon = FeedbackIcon::Caution;
  q.actionCaption = QStringLiteral("Yes");
  q.cancelCaption = QStringLiteral("No");
  // Deleted baselines are gone from every entry: Return keeps them.
  q.cancelIsDefault = true;
  if (Feedback::instance().ask(q) != Feedback::kAction)
    return false;
  if (checkOnOpen()) {
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int row : sorted) {
      if (row < 0 || row >= labels_.size())
        continue;
      for (qsizetype i = 1; i < entries_.size(); ++i)
        entries_[i]->base.removeAt(row + 1);
      changeLabels(BaselineLabelsWatcher::Change::Remove, row, [this, row] { labels_.removeAt(row); });
    }
  }
  store_.storeBaselineList(labels_);
  return true;
}
