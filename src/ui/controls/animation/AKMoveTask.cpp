#include "ui/controls/animation/AKMoveTask.h"

#include "base/PixelMath.h"
#include "ui/controls/animation/AKCore.h"
#include "ui/controls/animation/AKEasing.h"

#include <cmath>

AKMoveTask::AKMoveTask(QObject *item) {
  if (setItem(item))
    NewRect = AKCore::ContentRect(item);
}

AKMoveTask::AKMoveTask(QObject *item, const QRect &target, double duration, int easing) {
  setItem(item);
  NewRect = target;
  Duration = duration;
  EasingMethod = easing;
}

bool AKMoveTask::HasCompleted() {
  return RunTime() >= Duration * 1000000.0;
}

QRect AKMoveTask::Delta() const {
  const QRect o = OriginalRect();
  return QRect(NewRect.left() - o.left(), NewRect.top() - o.top(), NewRect.width() - o.width(),
               NewRect.height() - o.height());
}

QRect AKMoveTask::GetCurrentRect() const {
  return AKCore::ContentRect(Item());
}

void AKMoveTask::SetRectNow(const QRect &rect) {
  AKCore::setContentRect(Item(), rect);
}

void AKMoveTask::Started() {
  pStartRect = GetCurrentRect();
}

void AKMoveTask::Perform(bool final) {
  if (final) {
    SetRectNow(NewRect);
    return;
  }
  const double d = Duration * 1000000.0;
  // A task without a duration completes on its first tick; the final step places it.
  if (!(d > 0))
    return;
  const QRect start = OriginalRect();
  const QRect delta = Delta();
  auto eased = [&](int b, int c, bool roundUp) {
    const double v = AKEasing::getEaseValue(EasingMethod, RunTime(), b, c, d);
    // Curves that leave their range beyond the end can give no number; hold the target then.
    if (!std::isfinite(v))
      return b + c;
    return PixelMath::toInt(roundUp ? std::ceil(v) : std::floor(v));
  };
  const int top = eased(start.top(), delta.top(), false);
  const int left = eased(start.left(), delta.left(), false);
  const int width = eased(start.width(), delta.width(), true);
  const int height = eased(start.height(), delta.height(), true);
  SetRectNow(QRect(left, top, width, height));
}
