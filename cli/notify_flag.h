#pragma once

#include "platform/files/text.h"

namespace cli {

// Another thread notifying this one that something waits for it: raised from any thread
// without waiting, and readable by poll() until lowered.
class NotifyFlag {
public:
    // failure: the message should the flag not be made, with the system's reason as %1.
    explicit NotifyFlag(platform::Pattern failure);
    NotifyFlag(const NotifyFlag&) = delete;
    NotifyFlag& operator=(const NotifyFlag&) = delete;
    ~NotifyFlag();

    int Descriptor() const { return descriptor_; }
    void Raise();
    // Whether it was raised since the last call.
    bool Lower();

private:
    int descriptor_;
};

} // namespace cli
