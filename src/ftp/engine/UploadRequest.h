#pragma once

#include "ftp/engine/FTPModule.h"

#include <QByteArray>
#include <QString>
#include <optional>

// One file or folder to send to the server. Callers name only what they need with designated
// initialisers; everything else keeps its default (every member has one, so that no compiler
// takes a left-out member for a forgotten one).
struct UploadRequest {
  // The file or folder on this machine; empty when the bytes come from data instead.
  QString localPath{};
  QByteArray data{};
  // When given, remotePath is taken relative to this folder; an empty folder is the root.
  std::optional<QString> remoteFolder{};
  QString remotePath{};
  // localPath is a folder, sent with everything inside it.
  bool folder = false;
  // Appends to what the server already holds of the file instead of replacing it.
  bool resume = false;
  bool customMode = false;
  bool isText = false;

  QString Target() const {
    return remoteFolder ? FTPModule::RelativeToAbsolute(*remoteFolder, remotePath) : remotePath;
  }
};
