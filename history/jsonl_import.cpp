/*
 * Reads a file of JSON lines in blocks of 64 KiB and turns each line that parses into a record for
 * the caller. The blocks go to LineSplitter, which joins the pieces of a line and calls back once
 * per line; the callback skips blank lines, counts damaged ones and hands on the rest. A file that
 * cannot be read leaves its reason in the result, while an exception from the caller's add passes
 * through.
 */
#include "jsonl_import.h"

#include "cycle_record/record_json.h"
#include "path_kind.h"
#include "platform/files/error.h"
#include "translations/translated_text.h"

#include <QByteArray>

#include <cstring>
#include <memory>

namespace history {
namespace {

// The lines of a file, each handed on whole unless it is longer than kLongestJsonLine, which
// is skipped to its end without being held.
class LineSplitter {
public:
    explicit LineSplitter(const std::function<void(const QByteArray*)>& line) : line_(line) {}

    void Add(const char* at, const char* end) {
        while (at < end) {
            const auto* newline =
                static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            const char* stop = newline ? newline : end;
            // Once set, tooLong_ holds until the line's newline, so the later pieces of a long
            // line are dropped too. A line of exactly 1048576 bytes is still held; one byte more
            // and it is not.
            if (!tooLong_) {
                tooLong_ = held_.size() + (stop - at) > kLongestJsonLine;
                if (tooLong_)
                    held_ = QByteArray();
                else
                    held_.append(at, stop - at);
            }
            at = stop;
            if (newline) {
                End();
                ++at;
            }
        }
    }
    // The last line, which need not end in a newline.
    void End() {
        line_(tooLong_ ? nullptr : &held_);
        held_.clear();
        tooLong_ = false;
    }

private:
    const std::function<void(const QByteArray*)>& line_; // nullptr for a line too long
    QByteArray held_;
    bool tooLong_ = false;
};

} // namespace

JsonLinesImport ImportJsonLines(const QString& path,
                                const std::function<void(const cycle_record::CycleRecord&)>& add) {
    JsonLinesImport result;
    std::unique_ptr<RegularFile> file;
    try {
        if (KindAt(path) == PathKind::Missing)
            return result;
        result.found = true;
        file = std::make_unique<RegularFile>(path);
    } catch (const platform::Error& error) {
        result.problem = translations::UserMessage(error);
        return result;
    }
    // Named as a std::function because LineSplitter keeps only a reference: a bare lambda would be
    // converted to a temporary, gone before the first line.
    const std::function<void(const QByteArray*)> take = [&](const QByteArray* line) {
        if (line != nullptr && line->trimmed().isEmpty())
            return;
        auto record = line ? cycle_record::RecordFromJsonLine(*line) : std::nullopt;
        if (!record) {
            ++result.damaged;
            return;
        }
        add(*record); // what it throws is not the file's problem
        ++result.imported;
    };
    LineSplitter lines(take);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (;;) {
        std::size_t count = 0;
        try {
            count = file->Read(buffer.data(), static_cast<std::size_t>(buffer.size()));
        } catch (const platform::Error& error) {
            result.problem = translations::UserMessage(error);
            break;
        }
        if (count == 0)
            break;
        lines.Add(buffer.constData(), buffer.constData() + count);
    }
    // Hands on a last line without a newline. After a final newline this is just an empty line,
    // which take skips.
    lines.End();
    return result;
}

} // namespace history
