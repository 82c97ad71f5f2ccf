#include "fio_run.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Runs fio with arguments and returns what it printed, empty when it failed.
QByteArray RunFio(std::vector<std::string> arguments) {
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        std::vector<char*> argv;
        arguments.insert(arguments.begin(), "fio");
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execvp("fio", argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    QByteArray output;
    char chunk[4096];
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;)
        output.append(chunk, n);
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? output : QByteArray();
}

// KB per second of one fio job, 0 when fio failed. fio would otherwise preallocate the file
// before timing the writes (fallocate), which on tmpfs makes it overwrite pages that are already
// there: less work than the tool and the loop do, which write a new file.
double FioRate(const std::string& file, const char* mode, int bufferSize, std::int64_t size) {
    const QByteArray output = RunFio(
        {"--name=bench", "--filename=" + file, "--rw=" + std::string(mode),
         "--bs=" + std::to_string(bufferSize), "--size=" + std::to_string(size), "--end_fsync=1",
         "--invalidate=1", "--ioengine=psync", "--fallocate=none", "--output-format=json"});
    const QJsonObject job = QJsonDocument::fromJson(output)["jobs"][0].toObject();
    return job[mode].toObject()["bw_bytes"].toDouble() / 1024;
}

} // namespace

bool FioInstalled() {
    return !RunFio({"--version"}).isEmpty();
}

Measurement MeasureFio(const std::string& directory, int bufferSize, std::int64_t fileSize) {
    const std::string file = directory + "/Fio Test File";
    Measurement result;
    result.writeRate = FioRate(file, "write", bufferSize, fileSize);
    result.readRate = FioRate(file, "read", bufferSize, fileSize);
    ::unlink(file.c_str());
    result.ok = result.writeRate > 0 && result.readRate > 0;
    result.bytes = fileSize;
    return result;
}
