#include "support/recording_list.h"
#include "support/scripted_pump.h"
#include "test_cycle/cycle.h"
#include "volumes/plain_write.h"
#include "volumes/slowing_volume.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <vector>

using namespace test_cycle;

namespace {

constexpr std::int64_t kMiB = 1 << 20;
// The drive takes 64 MiB into its cache and then 4 MiB a second. ext4 has taken a part of the
// cache before the cycle begins; the file goes on well past where the drive slows, so that
// the write-behind windows still on their way there are done with long before it ends.
constexpr std::int64_t kSize = 128 * kMiB;
constexpr std::int64_t kFast = 64 * kMiB;
constexpr std::int64_t kRate = 4 * kMiB;
constexpr std::int64_t kFileSize = kFast + 24 * kMiB;

// The rate of a phase from one point of its profile to another, in bytes per second.
double Rate(const ProfilePoint& from, const ProfilePoint& to) {
    return (to.bytes - from.bytes) / std::max(to.seconds - from.seconds, 1e-9);
}

// The drive's own write rate now, in bytes per second: negative when it could not be had.
double PlainWriteRate(const std::string& directory, std::int64_t bytes) {
    const double seconds = PlainWrite(directory, bytes, 512 * 1024);
    return seconds > 0 ? bytes / seconds : -1;
}

QString MiB(double bytes) {
    return QString::number(bytes / kMiB, 'f', 1) + " MiB";
}

} // namespace

// On a drive whose write cache runs out, as many sticks and cards have: the write phase's
// profile shows where the drive slows down, which its one rate figure hides.
class SlowingDriveTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        const std::string reason = SlowingVolume::UnavailableReason();
        if (!reason.empty())
            QSKIP(reason.c_str());
    }

    void profileShowsWhereTheDriveSlows() {
        const SlowingVolume volume(kSize, kFast, kRate);
        // Where in the test file the drive slows: what ext4 wrote while it was made and mounted
        // came first.
        const std::int64_t slowsAt = kFast - volume.BytesWrittenToDevice();
        RecordingList list;
        ScriptedPump pump;
        platform::System system;
        DiskTest test(list, pump, system);
        test.WriteLimit = kFileSize;
        // A point after every transfer: at memory speed a display frame spans megabytes.
        test.ProgressInterval = 0;
        std::int64_t window = 0; // the largest write-behind window
        pump.onProcess = [&] {
            if (test.Figures.BytesRead == 0)
                window = std::max(window, test.Figures.WriteBehindWindow);
        };
        test.RunDiskTest(volume.Directory() + "/" + kTestFileName);
        QCOMPARE(test.Figures.BytesWritten, kFileSize);
        QCOMPARE(test.Figures.BytesRead, kFileSize);
        // The cache is used up for good: the drive's slow rate, the reference of what follows.
        const double slowRate = PlainWriteRate(volume.Directory(), 2 * kMiB);
        QVERIFY2(slowRate > 0, "the plain write loop failed");

        const std::vector<ProfilePoint>& profile = test.Figures.WriteProfile.Points();
        QVERIFY(profile.size() > 2 && profile.size() < RateProfile::kMaxPoints);
        // Spans of at least a MiB: the first from the phase's start, the last to its end.
        const auto firstSpanEnd = std::find_if(
            profile.begin(), profile.end(), [](const ProfilePoint& p) { return p.bytes >= kMiB; });
        const auto lastSpanStart =
            std::find_if(profile.rbegin(), profile.rend(), [&](const ProfilePoint& p) {
                return p.bytes <= profile.back().bytes - kMiB;
            });
        QVERIFY(firstSpanEnd != profile.end() && lastSpanStart != profile.rend());
        const double firstRate = Rate({0, 0}, *firstSpanEnd);
        const double lastRate = Rate(*lastSpanStart, profile.back());
        // The knee: where the first span of a MiB begins that goes at about the slow rate.
        std::int64_t knee = -1;
        for (auto from = profile.begin(); from != profile.end() && knee < 0; ++from) {
            const auto to = std::find_if(from, profile.end(), [&](const ProfilePoint& p) {
                return p.bytes >= from->bytes + kMiB;
            });
            if (to != profile.end() && Rate(*from, *to) < 2 * slowRate)
                knee = from->bytes;
        }
        const QString figures =
            QString("first MiB %1/s, last MiB %2/s, the drive's slow rate %3/s; knee at %4, the "
                    "drive slows at %5 of the file, largest window %6")
                .arg(MiB(firstRate), MiB(lastRate), MiB(slowRate), MiB(knee), MiB(slowsAt),
                     MiB(window));
        QVERIFY2(firstRate > 8 * lastRate, qPrintable(figures));
        // The end of the phase goes at the drive's rate; the flush of the last windows may
        // come after the last transfer.
        QVERIFY2(lastRate < 1.25 * slowRate && lastRate > 0.5 * slowRate, qPrintable(figures));
        // The program has written at most two windows ahead of the drive when it first waits
        // for the drive's slow part, and ext4's own blocks while it runs take a little of the
        // cache.
        QVERIFY2(knee >= slowsAt - kMiB && knee <= slowsAt + 2 * window + kMiB,
                 qPrintable(figures));
    }
};

QTEST_GUILESS_MAIN(SlowingDriveTest)
#include "slowing_drive_test.moc"
