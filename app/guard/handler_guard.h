#pragma once

#include <QString>

#include <utility>

// Qt is built without exception support: an exception that unwinds through its frames leaks
// their objects and leaves half-finished state behind. So every handler the window connects,
// and every event override that can throw, runs inside Guard, which stops the exception at the
// handler's own boundary and hands its message to the application object's error box.

// Shows message in the application object's error box. The application object offers it as
// the invokable ShowError(QString); controls cannot link the application, so the call goes
// through Qt's meta-object system.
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

// A handler that takes no arguments, guarded, for connect.
template <typename Action> auto Guarded(Action action) {
    return [action = std::move(action)] {
        Guard(action);
    };
}
