#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// A click as the window system hands it in, on the window the control shows in: what the
// toolkit's modality blocks never reaches the control.
inline void clickThroughItsWindow(QWidget &control) {
  QWidget *window = control.window();
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                    control.mapTo(window, control.rect().center()));
}
