#include "ftp/engine/FTPCommand.h"

#include "base/NumberText.h"

#include <cmath>

FTPCommand::FTPCommand(const QString &verb, const QString &parameter, bool internal) {
  Create(verb, QVariant(parameter));
  myInternal = internal;
}

FTPCommand::FTPCommand(const QString &verb, int number, bool internal) {
  Create(verb, QVariant(number));
  myInternal = internal;
}

FTPCommand::FTPCommand(const QString &verb, bool internal) : FTPCommand(verb, QString(), internal) {}

int FTPCommand::Numeric() const {
  return NumberText::ParseInt(myParameter.trimmed());
}

void FTPCommand::Create(const QString &verb, const QVariant &value) {
  myCommand = verb;
  myParameter.clear();
  switch (value.typeId()) {
  case QMetaType::Int:
    myParameter = QString::number(value.toInt());
    break;
  case QMetaType::Double:
    myParameter = QString::number(qint64(std::llround(value.toDouble())));
    break;
  case QMetaType::QString:
    myParameter = value.toString();
    break;
  default:
    break;
  }
}

QString FTPCommand::Text() const {
  if (myParameter.isEmpty())
    return myCommand;
  return myCommand + QLatin1Char(' ') + myParameter;
}

void FTPCommand::Parse(const QString &line) {
  const qsizetype blank = line.indexOf(QLatin1Char(' '));
  if (blank < 0) {
    myCommand = line;
    myParameter.clear();
  } else {
    myCommand = line.left(blank);
    myParameter = line.mid(blank + 1);
  }
}

bool FTPCommand::IsSafeToSend() const {
  const QString line = Text();
  for (QChar c : line) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
      return false;
  }
  return true;
}

void FTPTransfer::SetFile(const QString &file) {
  myFile = file;
  if (!myModeSet)
    myBinary = true;
}

void FTPTransfer::SetData(const QByteArray &data) {
  myData = data;
  if (!myModeSet)
    myBinary = false;
}

void FTPTransfer::SetIsText(bool text) {
  myBinary = !text;
  myModeSet = true;
}
