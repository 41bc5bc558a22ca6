#pragma once

#include <QString>

#include <functional>

// The web site upload as the reports page uses it: the automatic update starts uploads of its
// own.
class WebUpload {
public:
  virtual ~WebUpload() = default;
  // Writes the site and then logs in and uploads it as an automatic session that nobody may
  // watch: it shows no box, and `done` follows once it has ended, with what went wrong (empty
  // when nothing did).
  virtual void startAutomaticUpload(std::function<void(const QString &problem)> done) = 0;
  // True while an upload runs or an automatic session keeps the connection or is to come.
  virtual bool holdsConnection() const = 0;
};
