#include "platform/gui/WindowTimer.h"

#include "platform/gui/Forms.h"

#include <QWidget>

#include <algorithm>
#include <utility>

TWindowTimer::TWindowTimer(QWidget* window, std::function<void()> onTick) : QObject(window) {
    // A tick's handler may show a modal box, whose loop would free the window under it.
    connect(&timer_, &QTimer::timeout, this, [window, onTick = std::move(onTick)] {
        const TDeletionHold hold(window->window());
        onTick();
    });
}

void TWindowTimer::Start(int intervalMs) {
    timer_.start(std::max(intervalMs, USER_TIMER_MINIMUM));
}
