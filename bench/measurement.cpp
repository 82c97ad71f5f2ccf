#include "measurement.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

double Rate(std::int64_t bytes, double seconds) {
    return seconds > 0 ? static_cast<double>(bytes) / 1024 / seconds : 0;
}

Measurement RunInChild(std::int64_t fileSizeLimit, const std::function<Measurement()>& work) {
    int ends[2];
    if (::pipe(ends) != 0)
        return {};
    const pid_t child = ::fork();
    if (child < 0)
        return {};
    if (child == 0) {
        ::close(ends[0]);
        const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Measurement result = work();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        result.peakMemoryKb = usage.ru_maxrss;
        (void)!::write(ends[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(ends[1]);
    Measurement result;
    if (::read(ends[0], &result, sizeof result) != sizeof result)
        result = {};
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}
