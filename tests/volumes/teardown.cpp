/*
 * Keeps a stack of undo steps in this process and mirrors it, line by line over a socket pair, to
 * a bash watcher. Normally the steps run here and the watcher is told to forget each one; if the
 * connection ends without "done", it runs its own version of those left.
 */
#include "teardown.h"

#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Reads "+ID KIND TARGET" and "-ID" lines; "done" means all is undone. At the end of its
// input without "done" it undoes what is left, the last added first.
const char kWatcherScript[] = R"(
declare -A steps
while IFS= read -r line; do
    case $line in
    done) exit 0 ;;
    +*) entry=${line#+}; steps[${entry%% *}]=${entry#* } ;;
    -*) unset "steps[${line#-}]" ;;
    esac
done
for id in $(printf '%s\n' "${!steps[@]}" | sort -rn); do
    step=${steps[$id]}; kind=${step%% *}; target=${step#* }
    case $kind in
    unmount) umount "$target" || umount -l "$target" ;;
    detach) losetup -d "$target" ;;
    kill) kill "$target"; sleep 1; kill -9 "$target" ;;
    resume) kill -CONT "$target" ;;
    rm) rm -f "$target" ;;
    rmdir) rmdir "$target" ;;
    esac
done
)";

// These words must match the case labels in kWatcherScript; a kind without a label there would be
// skipped silently.
const char* KindName(Teardown::Kind kind) {
    switch (kind) {
    case Teardown::Kind::Unmount:
        return "unmount";
    case Teardown::Kind::DetachLoop:
        return "detach";
    case Teardown::Kind::Kill:
        return "kill";
    case Teardown::Kind::Resume:
        return "resume";
    case Teardown::Kind::RemoveFile:
        return "rm";
    case Teardown::Kind::RemoveDirectory:
        return "rmdir";
    }
    return "";
}

} // namespace

Teardown::Teardown() {
    int ends[2];
    // Close-on-exec keeps other programs started later from inheriting socket_: a copy held there
    // would keep the connection open after this process died.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        throw std::runtime_error("cannot make a socket pair for the teardown watcher");
    socket_ = ends[0];
    try {
        watcher_ = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{"bash", "-c", kWatcherScript}, "/dev/null", ends[1]);
    } catch (...) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw;
    }
    ::close(ends[1]);
}

// "done" may only follow UndoAll(), since it makes the watcher exit without undoing anything.
Teardown::~Teardown() {
    UndoAll();
    Tell("done");
    ::close(socket_);
    watcher_->WaitForExit(std::chrono::seconds(5));
}

// Call it once the thing to undo exists. Target may hold spaces, as the script splits "3 unmount
// /mnt/a b" at the first two only, but no newline.
void Teardown::Add(Kind kind, const std::string& target, std::function<void()> undo) {
    const int id = nextId_++;
    steps_.push_back({id, std::move(undo)});
    Tell("+" + std::to_string(id) + " " + KindName(kind) + " " + target);
}

void Teardown::UndoAll() {
    while (!steps_.empty()) {
        // Taken off the list before it runs, so a step that throws is not tried again. The watcher
        // forgets it only afterwards: dying in between means undoing twice, not leaving it undone.
        Step step = std::move(steps_.back());
        steps_.pop_back();
        try {
            step.undo();
        } catch (...) {
        }
        Tell("-" + std::to_string(step.id));
    }
}

void Teardown::Tell(const std::string& line) {
    const std::string text = line + "\n";
    // A watcher that has gone must not take the test with it: no SIGPIPE.
    (void)!::send(socket_, text.data(), text.size(), MSG_NOSIGNAL);
}
