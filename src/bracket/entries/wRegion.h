#pragma once

#include "bracket/entries/SavedSheet.h"

class QLineEdit;

// The sheet "Rename Region": one region's name, handed back as typed (also empty).
class wRegion : public SavedSheet {
  Q_OBJECT
public:
  wRegion();

  QLineEdit *efRegion() const { return efRegion_; }

private:
  QLineEdit *efRegion_ = nullptr;
};
