#include "reports/data/ReportDataRebuild.h"

#include "base/Feedback.h"
#include "base/TimeBudget.h"
#include "document/PoolDocument.h"
#include "model/KestrovaGlobals.h"
#include "model/PoolSettings.h"
#include "reports/data/ReportDataTarget.h"
#include "reports/data/ReportRowBuilders.h"
#include "standings/Possibilities.h"

#include <stdexcept>

namespace {

// Ends the progress window whichever way the rebuild ends.
class ProgressWindow {
public:
  explicit ProgressWindow(Feedback &feedback) : m_feedback(feedback) {
    m_feedback.progressBegin(QStringLiteral("Gathering Data..."), 8);
  }
  ~ProgressWindow() { m_feedback.progressEnd(); }
  ProgressWindow(const ProgressWindow &) = delete;
  ProgressWindow &operator=(const ProgressWindow &) = delete;
  void step(int value) { m_feedback.progressSetValue(value); }

private:
  Feedback &m_feedback;
};

} // namespace

ReportDataRebuild::ReportDataRebuild(PoolDocument &document, ReportDataTarget &manager)
    : doc(document), rc(manager) {}

bool ReportDataRebuild::computeOutcomes() {
  // Counts that still hold for the pool as it is need neither a question nor another run. None
  // of another state is left in the entries: each change of what an analysis is made from asks
  // for a rescoring, which drops them, and a reader rescoring first.
  if (doc.outcomesCurrent())
    return true;
  const int left = doc.pool().Teams_Left;
  if (left > 16 || left == 1)
    return false;
  FileClass &fc = *doc.fc();
  if (paneVisible && !PoolSettings::kDontAskForPossibleOutcomes.get(fc)) {
    Question question;
    question.message =
        QStringLiteral("Possible Outcomes have not been computed. Would you like to run these now?");
    question.icon = FeedbackIcon::Question;
    question.actionCaption = QStringLiteral("Yes");
    question.cancelCaption = QStringLiteral("No");
    question.checkBoxCaption = QStringLiteral("Always Yes. Don't ask again.");
    bool always = PoolSettings::kDontAskForPossibleOutcomes.get(fc);
    int answer = Feedback::kCancel;
    {
      // The question waits in an event loop of its own. Meanwhile no reader may take the tables
      // about to be replaced, and no scheduled run may change the results under the analysis.
      const BusyGuard asking = doc.holdBusy();
      answer = Feedback::instance().askWithCheckBox(question, always);
    }
    doc.setSetting(PoolSettings::kDontAskForPossibleOutcomes, always);
    if (answer != Feedback::kAction)
      return false;
  }
  const Possibilities::Result result = Possibilities().Get_Possibilities(doc.poolForEditing());
  // A busy pool ran nothing: what the document knows of its counts still holds.
  if (result != Possibilities::Result::Busy)
    doc.setOutcomesCurrent(result == Possibilities::Result::Completed);
  outcomesCancelled = result == Possibilities::Result::Cancelled;
  return result == Possibilities::Result::Completed;
}

bool ReportDataRebuild::CreateDataSources() {
  if (doc.pool().busy || !doc.fc() || doc.pool().poolEntries.isEmpty())
    return false;
  FileClass &fc = *doc.fc();
  doc.setMovementImages(MovementImages::read(fc));
  const bool outcomesCurrent = computeOutcomes();
  const BusyGuard guard = doc.holdBusy();
  try {
    buildTables(outcomesCurrent);
  } catch (const std::exception &) {
    if (!unattended)
      KestrovaGlobals::MsgBoxZr(QStringLiteral("ERROR: Problem occured while building the reports."));
    return false;
  }
  rc.LoadReportList();
  return true;
}

void ReportDataRebuild::buildTables(bool outcomesCurrent) {
  ReportRowBuilders builders(doc, rc);
  builders.outcomesCurrent = outcomesCurrent;
  if (bracketLink) {
    builders.bracketLink = bracketLink;
    builders.bracketLinkFollowsScores = bracketLinkFollowsScores;
  }
  // Shown from the start: on a large pool the standings alone take a second or more.
  Feedback &feedback = Feedback::instance();
  ProgressWindow progress(feedback);
  rc.RemoveDataSources();
  // The what-ifs are scored while the tables before them are built.
  const auto whatIfs = builders.StartWhatIfs();
  builders.CreateDSstandings(rc.GetNextDataSourceIndex(), false, true);
  progress.step(1);
  builders.CreateDSstandings(rc.GetNextDataSourceIndex(), true, true);
  progress.step(2);
  builders.CreateDSsummary(false);
  progress.step(3);
  builders.CreateDSsummary(true);
  progress.step(4);
  const QString compare = builders.CreateDScompare();
  rc.AddDataSource(compare.isEmpty() ? QStringList() : compare.split(u'\r'), 4);
  progress.step(5);
  builders.FinishWhatIfs(*whatIfs, false);
  progress.step(6);
  builders.FinishWhatIfs(*whatIfs, true);
  warnedEntries = builders.warnedEntries();
  progress.step(7);
  feedback.progressBegin(QStringLiteral("Generating Reports..."), 0);
  rc.InitializeReports();
  feedback.progressBegin(QStringLiteral("Generating Reports..."), 8);
  progress.step(8);
}
