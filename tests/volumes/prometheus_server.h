#pragma once

#include "child_process.h"
#include "teardown.h"

#include <cstdint>
#include <memory>
#include <string>

// A Prometheus server of the test's own on a free port of the loopback, its configuration and
// its database in a directory of its own: it scrapes one target on the loopback and evaluates
// one rules file, each every second. Stopped, and its directory removed, when this object
// goes; stopped by the teardown's watcher too should the test die first.
class PrometheusServer {
public:
    // program: the server's path (Debian: prometheus). Throws std::runtime_error with a
    // one-line reason when it does not come up.
    PrometheusServer(const std::string& program, const std::string& rulesFile,
                     std::uint16_t targetPort);

    // The body of what it answers at path, such as /api/v1/alerts; throws std::runtime_error
    // when it does not answer.
    std::string Get(const std::string& path) const;

private:
    std::uint16_t port_ = 0;
    // Goes after the teardown, whose steps stop it first.
    std::unique_ptr<BackgroundProgram> program_;
    Teardown teardown_;
};
