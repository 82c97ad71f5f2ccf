#pragma once

#include "child_process.h"
#include "teardown.h"

#include <cstdint>
#include <memory>
#include <string>

// A node_exporter of the test's own, serving only its textfile collector, on the files of one
// directory, on a free port of the loopback; stopped when this object goes, also by the
// teardown's watcher should the test die first.
class NodeExporter {
public:
    // program: the exporter's path (Debian calls it prometheus-node-exporter). Throws
    // std::runtime_error with a one-line reason when it does not come up.
    NodeExporter(const std::string& program, const std::string& textfileDirectory);

    // What it serves at /metrics; throws std::runtime_error when it does not answer.
    std::string Scrape() const;
    // Where it serves, on 127.0.0.1.
    std::uint16_t Port() const { return port_; }

private:
    std::uint16_t port_ = 0;
    // Goes after the teardown, whose steps stop it first.
    std::unique_ptr<BackgroundProgram> program_;
    Teardown teardown_;
};
