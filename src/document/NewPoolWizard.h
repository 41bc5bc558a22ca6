#pragma once

#include <QString>

// What the new-pool path reads of the wizard once its modal run ends. The wizard writes the
// settings of its pages straight into the new document's store, which exists before it runs.
class NewPoolWizard {
public:
  virtual ~NewPoolWizard() = default;
  // Runs modally until the wizard hides itself (Finish, Cancel, or an existing file chosen).
  virtual void ShowModal() = 0;
  // Closes the wizard; it closes only once WizardCompleted is set.
  virtual void Close() {}

  bool UserCancelled = false;
  bool OpenExistingFile = false;
  bool WizardCompleted = false;
  QString file;       // the existing pool file chosen instead of a new pool
  QString startTeams; // the team list text chosen for the new pool
};
