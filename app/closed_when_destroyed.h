#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace app {

// Closes a top-level window, as its close box would, once another client of the X server has
// destroyed it (xdotool windowclose does): left to itself the process would go on with no
// window, idle for good.
class ClosedWhenDestroyed : public QAbstractNativeEventFilter {
public:
    explicit ClosedWhenDestroyed(QWidget& window);
    ClosedWhenDestroyed(const ClosedWhenDestroyed&) = delete;
    ClosedWhenDestroyed& operator=(const ClosedWhenDestroyed&) = delete;
    ~ClosedWhenDestroyed() override;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
};

} // namespace app
