#pragma once

#include "test_cycle/message_list.h"

#include <stdexcept>
#include <string>
#include <vector>

// A message list that keeps its lines and can refuse one line on purpose.
class RecordingList : public test_cycle::MessageList {
public:
    void Add(const std::string& line) override {
        if (line == refusedLine) {
            refusedLine.clear();
            throw std::runtime_error("list refused a line");
        }
        lines.push_back(line);
    }
    void Delete(int index) override { lines.erase(lines.begin() + index); }
    int Count() const override { return static_cast<int>(lines.size()); }
    void Clear() override { lines.clear(); }
    void RepaintNow() override { ++repaints; }

    std::vector<std::string> lines;
    std::string refusedLine; // the next Add of exactly this text throws, once
    int repaints = 0;
};
