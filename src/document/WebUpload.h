#pragma once

// The web site upload as the reports page uses it: the automatic update starts uploads of its
// own.
class WebUpload {
public:
  virtual ~WebUpload() = default;
  // Logs in and uploads the reports as an automatic session.
  virtual void startAutomaticUpload() = 0;
  // True while an upload runs or an automatic session keeps the connection.
  virtual bool holdsConnection() const = 0;
};
