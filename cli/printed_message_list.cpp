#include "printed_message_list.h"

#include "report_output.h"

#include <stdexcept>

namespace cli {

void PrintedMessageList::Add(const std::string& line) {
    if (last_)
        PrintFinal(*last_);
    last_ = line;
    ++count_;
}

void PrintedMessageList::Delete(int index) {
    if (!last_ || index != count_ - 1)
        throw std::logic_error("only the last line of the message list can be deleted");
    last_.reset();
    --count_;
}

void PrintedMessageList::Clear() {
    Finish();
    count_ = 0;
}

void PrintedMessageList::RepaintNow() {
    if (output_ != Output::Terminal || !last_ || *last_ == shown_)
        return;
    // Blanks cover what a longer text before it left on the line.
    const std::size_t cover = shown_.size() > last_->size() ? shown_.size() - last_->size() : 0;
    Print("\r" + *last_ + std::string(cover, ' '));
    shown_ = *last_;
}

void PrintedMessageList::Finish() {
    if (last_) {
        PrintFinal(*last_);
        last_.reset();
    } else if (!shown_.empty()) {
        // A line taken back after it was shown: it is no line of the list, so it goes.
        Print("\r" + std::string(shown_.size(), ' ') + "\r");
        shown_.clear();
    }
}

void PrintedMessageList::PrintFinal(const std::string& line) {
    if (shown_.empty()) {
        Print(line + "\n");
        return;
    }
    if (shown_ == line) {
        Print("\n");
    } else {
        const std::size_t cover = shown_.size() > line.size() ? shown_.size() - line.size() : 0;
        Print("\r" + line + std::string(cover, ' ') + "\n");
    }
    shown_.clear();
}

void PrintedMessageList::Print(const std::string& text) {
    WriteReport(out_, text);
}

} // namespace cli
