#pragma once

#include "child_process.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a volume fixture has set up, undone in reverse order when this object goes, also when
// the setup stopped half way. A watcher process in a session of its own holds a copy of the
// list: should the test process die without undoing it (a crash, a kill), the watcher sees
// its connection close and undoes what is left, so no mount, loop device or server stays.
class Teardown {
public:
    Teardown();
    Teardown(const Teardown&) = delete;
    Teardown& operator=(const Teardown&) = delete;
    ~Teardown();

    // What the watcher knows how to undo.
    enum class Kind { Unmount, DetachLoop, Kill, Resume, RemoveFile, RemoveDirectory };

    // Adds a step: undo runs here, kind and target tell the watcher what to do instead.
    void Add(Kind kind, const std::string& target, std::function<void()> undo);
    // Undoes every step, the last added first. Exceptions from a step are swallowed so that
    // the steps before it still run.
    void UndoAll();

private:
    void Tell(const std::string& line);

    struct Step {
        int id;
        std::function<void()> undo;
    };
    std::vector<Step> steps_;
    int nextId_ = 0;
    int socket_ = -1;
    std::unique_ptr<BackgroundProgram> watcher_;
};
