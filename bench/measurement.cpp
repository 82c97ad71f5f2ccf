/*
 * Forks a child to do a piece of work and carries its result back through a pipe as raw bytes,
 * beside the small sums that turn figures into rates and medians.
 */
#include "measurement.h"

#include <algorithm>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

double Rate(std::int64_t bytes, double seconds) {
    return seconds > 0 ? static_cast<double>(bytes) / 1024 / seconds : 0;
}

std::string RunInChildForBytes(std::int64_t fileSizeLimit,
                               const std::function<std::string()>& work) {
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
        const std::string result = work();
        (void)!::write(ends[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(ends[1]);
    std::string result;
    char chunk[4096];
    // The read ends once no write end is open, hence the close above. Draining comes before
    // waitpid because a child with more bytes than the pipe holds would block in its write and
    // never exit.
    for (ssize_t count; (count = ::read(ends[0], chunk, sizeof chunk)) > 0;)
        result.append(chunk, static_cast<std::size_t>(count));
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

Measurement RunInChild(std::int64_t fileSizeLimit, const std::function<Measurement()>& work) {
    return RunInChildFor<Measurement>(fileSizeLimit, [&] {
        Measurement result = work();
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        result.peakMemoryKb = usage.ru_maxrss;
        return result;
    });
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Sorted 1, 2, 3, 4 gives middle 2, so the mean of 2 and 3, which is 2.5.
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}
