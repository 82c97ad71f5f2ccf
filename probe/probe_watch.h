#pragma once

#include <cstdint>

namespace probe {

// A front end's view of a probe under way, called on the probe's thread between its steps: it
// must only pass the word on. Cancelled ends the probe at its next step, its file given back.
class ProbeWatch {
public:
    enum class Stage { Preallocating, Writing, Reading, Narrowing };

    virtual ~ProbeWatch() = default;
    // done of total bytes of the stage.
    virtual void Reached(Stage stage, std::int64_t done, std::int64_t total) = 0;
    virtual bool Cancelled() = 0;
};

} // namespace probe
