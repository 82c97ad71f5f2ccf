#pragma once

#include <QString>

#include <utility>

// Qt is built without exception support: an exception that unwinds through its frames leaks
// their objects and leaves half-finished state behind. So every handler the windows connect,
// and every event override that can throw, runs inside Guard, which stops the exception at the
// handler's own boundary and hands its message to the application object's error box.

namespace app {

// What the guard hands a stopped exception's message to. The application object implements
// it; the guard finds it as the QCoreApplication instance, so that the layers below, which
// cannot link the application, need no link of their own to it.
class ErrorShower {
public:
    // Shows message to the user and returns at once.
    virtual void ShowError(const QString& message) = 0;

protected:
    ~ErrorShower() = default;
};

// Shows message in the application object's error box. Without an application object that
// shows errors, the process ends as it would for an exception nobody catches.
void ShowInErrorBox(const QString& message) noexcept;

// Shows the exception being handled in the error box; only inside a catch block.
void ShowCurrentException() noexcept;

// Runs action; whatever it throws ends here and is shown in the error box.
template <typename Action> void Guard(Action&& action) noexcept {
    try {
        std::forward<Action>(action)();
    } catch (...) {
        ShowCurrentException();
    }
}

// receiver's member handler, guarded, for connect. The returned functor takes exactly the
// handler's parameters, so Qt drops any further arguments of the signal as usual.
template <typename Receiver, typename... Args>
auto Guarded(Receiver* receiver, void (Receiver::*handler)(Args...)) {
    return [receiver, handler](Args... args) {
        Guard([&] { (receiver->*handler)(std::forward<Args>(args)...); });
    };
}
template <typename Receiver, typename... Args>
auto Guarded(const Receiver* receiver, void (Receiver::*handler)(Args...) const) {
    return [receiver, handler](Args... args) {
        Guard([&] { (receiver->*handler)(std::forward<Args>(args)...); });
    };
}

namespace guard_detail {
template <typename Action, typename... Args>
auto GuardedLambda(Action action, void (Action::*)(Args...) const) {
    return [action = std::move(action)](Args... args) {
        Guard([&] { action(std::forward<Args>(args)...); });
    };
}
} // namespace guard_detail

// A lambda handler, guarded, for connect: the returned functor takes the lambda's parameters.
template <typename Action> auto Guarded(Action action) {
    return guard_detail::GuardedLambda(std::move(action), &Action::operator());
}

} // namespace app
