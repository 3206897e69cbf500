#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Runs `use` on the next modal window of type T once it is open. The program
// may run its events before it opens the window (while it asks the print
// server whether it answers), so a timer of no time could fire before the
// window is there: the window is looked for until it shows, for as long as
// the returned timer lives.
template<typename T> [[nodiscard]] std::unique_ptr<QTimer> WhenModal(std::function<void(T &)> use)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(5);
    QObject::connect(timer.get(), &QTimer::timeout, [watch = timer.get(), use = std::move(use)] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        watch->stop();
        use(*window);
    });
    timer->start();
    return timer;
}
