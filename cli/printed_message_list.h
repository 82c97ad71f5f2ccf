#pragma once

#include "test_cycle/message_list.h"

#include <cstdio>
#include <optional>
#include <string>

namespace cli {

// The message list of a terminal session: each line of the cycle's list, one per output line.
// The cycle only ever replaces its last line, so every line but the last is final and is
// printed once the next one arrives; the last is printed when the cycle ends (Finish). On a
// terminal the progress line is also shown while it counts, rewritten in place with a
// carriage return whenever the cycle repaints (at most once a display frame); elsewhere only
// the final lines appear, so a file or a pipe gets each phase's last progress line alone.
class PrintedMessageList : public test_cycle::MessageList {
public:
    enum class Output { Terminal, Plain };

    PrintedMessageList(std::FILE* out, Output output) : out_(out), output_(output) {}

    void Add(const std::string& line) override;
    // Only the last line can be taken back: the lines before it are printed already.
    void Delete(int index) override;
    int Count() const override { return count_; }
    // Finishes what is there and starts an empty list.
    void Clear() override;
    void RepaintNow() override;

    // Prints the last line: the cycle has ended, it will not be replaced.
    void Finish();

private:
    void PrintFinal(const std::string& line);
    void Print(const std::string& text);

    std::FILE* out_;
    Output output_;
    int count_ = 0;
    std::optional<std::string> last_; // not printed as final yet, in English
    std::string shown_; // on the terminal's current line as the user reads it, without a newline
};

} // namespace cli
