/*
 * Starts a node_exporter process for a test and fetches its metrics over loopback HTTP. The
 * constructor tries free ports until a start answers, then keeps that process and its port, which
 * Scrape asks again. The undo steps gathered on the way run in reverse, so the process is stopped
 * before its log is removed.
 */
#include "node_exporter.h"

#include "loop_ext4.h"
#include "loopback_http.h"

#include <unistd.h>

#include <chrono>
#include <stdexcept>

NodeExporter::NodeExporter(const std::string& program, const std::string& textfileDirectory) {
    const std::string log = MakeTemporaryDirectory(teardown_, "node-exporter") + "/log";
    teardown_.Add(Teardown::Kind::RemoveFile, log, [log] { ::unlink(log.c_str()); });
    // A port taken by someone else between the look and the start ends the exporter at once;
    // another is tried then.
    for (int attempt = 0; attempt < 5 && !program_; ++attempt) {
        port_ = FreeLoopbackPort();
        auto started = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{program,
                                     "--web.listen-address=127.0.0.1:" + std::to_string(port_),
                                     "--collector.disable-defaults", "--collector.textfile",
                                     "--collector.textfile.directory=" + textfileDirectory},
            log);
        BackgroundProgram& exporter = *started;
        std::string body;
        if (WaitFor([&] { return LoopbackGet(port_, "/metrics", body); },
                    [&] { return exporter.Running(); }, std::chrono::seconds(60))) {
            // The step refers to the program object itself, which stays where it is on the heap
            // when the pointer to it moves into program_ below.
            teardown_.Add(Teardown::Kind::Kill, std::to_string(exporter.Pid()),
                          [&exporter] { exporter.Stop(); });
            program_ = std::move(started);
        } else if (exporter.Running()) {
            // Still running after 60 seconds without an answer is no port clash, so this gives up
            // instead of trying another port.
            throw std::runtime_error("node_exporter does not answer: " + exporter.FirstLogLine());
        }
    }
    if (!program_)
        throw std::runtime_error("node_exporter did not start on a free port");
}

std::string NodeExporter::Scrape() const {
    std::string body;
    if (!LoopbackGet(port_, "/metrics", body))
        throw std::runtime_error("node_exporter does not answer on port " + std::to_string(port_));
    return body;
}
