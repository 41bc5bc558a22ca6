#pragma once

#include "ui/window/DocumentWindows.h"

#include <memory>

class ApplicationCommands;
class QWidget;

// The program's way in to its pool windows.

// Pools open in main windows from here on, with questions answered by real dialogs; the
// windows ask the application for what needs no pool. Returns what the application opens its pools through.
std::unique_ptr<DocumentWindows> installMainWindows(ApplicationCommands &application);
// The first pool window that is shown and not closing; nullptr when there is none.
QWidget *firstShownPoolWindow();
