#include "printed_message_list.h"

#include "report_output.h"
#include "test_cycle/report_lines.h"
#include "translations/translated_text.h"

#include <stdexcept>

namespace cli {
namespace {

// A cycle's line in the user's language, as the terminal takes it.
std::string Shown(const std::string& line) {
    return translations::TranslatedBytes(test_cycle::ReportLineText(line));
}

// The blanks that cover what a longer text before it left on the line; counted in characters,
// as a translated line may hold some of more than one byte.
std::string Cover(const std::string& before, const std::string& text) {
    const auto characters = [](const std::string& of) {
        std::size_t count = 0;
        for (const char c : of)
            if ((static_cast<unsigned char>(c) & 0xc0) != 0x80)
                ++count;
        return count;
    };
    const std::size_t was = characters(before);
    const std::size_t is = characters(text);
    return std::string(was > is ? was - is : 0, ' ');
}

} // namespace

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
    if (output_ != Output::Terminal || !last_)
        return;
    const std::string text = Shown(*last_);
    if (text == shown_)
        return;
    Print("\r" + text + Cover(shown_, text));
    shown_ = text;
}

void PrintedMessageList::Finish() {
    if (last_) {
        PrintFinal(*last_);
        last_.reset();
    } else if (!shown_.empty()) {
        // A line taken back after it was shown: it is no line of the list, so it goes.
        Print("\r" + Cover(shown_, "") + "\r");
        shown_.clear();
    }
}

void PrintedMessageList::PrintFinal(const std::string& line) {
    const std::string text = Shown(line);
    if (shown_.empty()) {
        Print(text + "\n");
        return;
    }
    if (shown_ == text)
        Print("\n");
    else
        Print("\r" + text + Cover(shown_, text) + "\n");
    shown_.clear();
}

void PrintedMessageList::Print(const std::string& text) {
    WriteReport(out_, text);
}

} // namespace cli
