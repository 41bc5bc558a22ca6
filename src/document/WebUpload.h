#pragma once

#include <QString>

#include <functional>

// The web site upload as the reports page uses it: the upload sends what the reports page
// builds, and the automatic update starts uploads of its own.
class WebUpload {
public:
  virtual ~WebUpload() = default;
  // Writes the web site into the folder the upload sends; false when the site is incomplete.
  virtual void setSiteWriter(std::function<bool(const QString &folder)> write) = 0;
  // Logs in and uploads the reports as an automatic session.
  virtual void startAutomaticUpload() = 0;
  // True while an upload runs or an automatic session keeps the connection.
  virtual bool holdsConnection() const = 0;
};
