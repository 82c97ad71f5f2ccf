/*
 * Runs a Prometheus server for a test, on a configuration built from the rules file and the
 * target's port. The constructor writes that configuration, then tries free ports until a server
 * reports itself ready; Get sends its requests to the port that worked. Configuration, database
 * and log share one temporary directory, which is removed after the server has stopped.
 */
#include "prometheus_server.h"

#include "loop_ext4.h"
#include "loopback_http.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

PrometheusServer::PrometheusServer(const std::string& program, const std::string& rulesFile,
                                   std::uint16_t targetPort) {
    const std::string directory = MakeTemporaryDirectory(teardown_, "prometheus");
    // The database's files too; the watcher, should it come to that, only takes the directory
    // when it is empty.
    teardown_.Add(Teardown::Kind::RemoveDirectory, directory, [directory] {
        // With an error code to fill, a file that cannot be removed does not throw out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    });
    const std::string config = directory + "/prometheus.yml";
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // server reads it. Prometheus resolves a relative rules path against the configuration's
    // directory, not the test's, so rulesFile should be absolute.
    std::ofstream(config) << "global:\n"
                             "  scrape_interval: 1s\n"
                             "  evaluation_interval: 1s\n"
                             "rule_files:\n"
                             "  - '"
                          << rulesFile
                          << "'\n"
                             "scrape_configs:\n"
                             "  - job_name: node\n"
                             "    static_configs:\n"
                             "      - targets: ['127.0.0.1:"
                          << targetPort << "']\n";
    const std::string log = directory + "/log";
    std::string ended; // why the last start that ended did, as its log says
    // A port taken by someone else between the look and the start ends the server at once;
    // another is tried then.
    for (int attempt = 0; attempt < 5 && !program_; ++attempt) {
        port_ = FreeLoopbackPort();
        auto started = std::make_unique<BackgroundProgram>(
            std::vector<std::string>{
                program, "--config.file=" + config, "--storage.tsdb.path=" + directory + "/data",
                "--web.listen-address=127.0.0.1:" + std::to_string(port_), "--log.level=warn"},
            log);
        BackgroundProgram& server = *started;
        std::string body;
        if (WaitFor([&] { return LoopbackGet(port_, "/-/ready", body); },
                    [&] { return server.Running(); }, std::chrono::seconds(60))) {
            // Added after the directory's removal and so run before it: the server no longer
            // writes there when its files go.
            teardown_.Add(Teardown::Kind::Kill, std::to_string(server.Pid()),
                          [&server] { server.Stop(); });
            program_ = std::move(started);
        } else if (server.Running()) {
            throw std::runtime_error("prometheus does not answer: " + server.FirstLogLine());
        } else {
            // Taken now, because this server object goes at the end of the round and the next
            // start is given the same log path.
            ended = server.FirstLogLine();
        }
    }
    if (!program_)
        throw std::runtime_error("prometheus did not start: " + ended);
}

std::string PrometheusServer::Get(const std::string& path) const {
    std::string body;
    if (!LoopbackGet(port_, path, body))
        throw std::runtime_error("prometheus does not answer " + path + " on port " +
                                 std::to_string(port_));
    return body;
}
