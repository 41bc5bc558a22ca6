#pragma once

#include <QString>
#include <QStringList>

#include <span>

#include "ThreadStarts.h"

// Finds the ways C++ and Qt have to start a thread (std::thread and std::jthread made with work,
// std::async, QThreadPool, QtConcurrent, QThread::create, a QThread of one's own or an object
// moved to one, pthread_create, a parallel execution policy) in the text of source files, outside
// comments and literals. The ThreadSanitizer label check counts only the starts that tell
// WorkerThreads, so a start it cannot see must not get into the tree unnoticed.
namespace ThreadStartScan {

// The text with its comments, string and character literals blanked, lines kept where they were.
QString codeOf(const QString &text);

// The starts in one file's text, one "LINE: FORM" each, in the order of the text.
QStringList startsIn(const QString &text);

// The problems of the tree at ROOT (its src/ and tests/), one line each: a start outside the
// allowed files, saying what to use instead; an allowed file that runs the program's code without
// counting its threads; an allowed file that is gone or starts nothing. A tree with no source to
// read is a problem too.
QStringList Violations(const QString &root, std::span<const ThreadStarts::Allowed> allowed);

} // namespace ThreadStartScan
