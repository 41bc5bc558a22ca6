#pragma once

#include <QString>

// What a pool window asks of the application it runs in: the commands that need no pool
// (File > New and File > Open, which the window's toolbar offers too) and the Open Recent
// list. The application object implements it and hands it to the windows at start-up.
class ApplicationCommands {
public:
  virtual ~ApplicationCommands() = default;
  virtual void newPool() = 0;
  virtual void openPool() = 0;
  virtual void addRecentFile(const QString &path) = 0;
};
