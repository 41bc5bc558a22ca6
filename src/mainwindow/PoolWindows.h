#pragma once

class QWidget;

// The first pool window that is shown and not closing; nullptr when there is none.
QWidget *firstShownPoolWindow();
