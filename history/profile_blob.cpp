/*
 * Turns profiles and ranges of wrong data into byte strings for the database and back. Numbers are
 * written as 64-bit little-endian, so a blob reads the same on any machine. Profiles are stored as
 * differences and compressed, and a damaged one is refused as a whole; ranges are stored plainly,
 * and a bad one is left out.
 */
#include "profile_blob.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace history {
namespace {

constexpr std::size_t kPointBytes = 16;
// Fast and good enough: a profile of 1024 points takes a fraction of a millisecond.
constexpr int kCompression = 1;

std::uint64_t Bits(double value) {
    // Works on the bit pattern because XOR can be undone exactly, where subtracting doubles could
    // round.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

QByteArray ProfileBlob(const std::vector<test_cycle::ProfilePoint>& points) {
    if (points.empty())
        return {};
    QByteArray raw(static_cast<qsizetype>(points.size() * kPointBytes), Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(raw.data());
    // The first point is stored against a default ProfilePoint, and ProfileFromBlob starts from
    // the same one; a changed default would shift profiles already stored. Points at 4096, 8192
    // and 12288 bytes give a step of 4096 for the second and third.
    test_cycle::ProfilePoint before;
    for (const test_cycle::ProfilePoint& point : points) {
        qToLittleEndian(static_cast<std::uint64_t>(point.bytes - before.bytes), out);
        qToLittleEndian(Bits(point.seconds) ^ Bits(before.seconds), out + 8);
        out += kPointBytes;
        before = point;
    }
    return qCompress(raw, kCompression);
}

std::optional<std::vector<test_cycle::ProfilePoint>> ProfileFromBlob(const QByteArray& blob) {
    std::vector<test_cycle::ProfilePoint> points;
    if (blob.isEmpty())
        return points;
    const QByteArray raw = qUncompress(blob);
    // qUncompress gives an empty array when it fails. Data of 40 bytes is refused as well, being
    // two points and a half.
    if (raw.isEmpty() || raw.size() % kPointBytes != 0)
        return std::nullopt;
    const uchar* in = reinterpret_cast<const uchar*>(raw.constData());
    points.reserve(static_cast<std::size_t>(raw.size()) / kPointBytes);
    test_cycle::ProfilePoint before;
    for (qsizetype at = 0; at < raw.size(); at += kPointBytes, in += kPointBytes) {
        before.bytes += static_cast<std::int64_t>(qFromLittleEndian<std::uint64_t>(in));
        before.seconds = FromBits(qFromLittleEndian<std::uint64_t>(in + 8) ^ Bits(before.seconds));
        points.push_back(before);
    }
    return points;
}

QByteArray RangesBlob(const std::vector<test_cycle::FileRange>& ranges) {
    QByteArray blob(static_cast<qsizetype>(ranges.size() * 16), Qt::Uninitialized);
    uchar* out = reinterpret_cast<uchar*>(blob.data());
    for (const test_cycle::FileRange& range : ranges) {
        qToLittleEndian(static_cast<std::uint64_t>(range.start), out);
        qToLittleEndian(static_cast<std::uint64_t>(range.end), out + 8);
        out += 16;
    }
    return blob;
}

test_cycle::WrongRanges RangesFromBlob(const QByteArray& blob) {
    test_cycle::WrongRanges ranges;
    const uchar* in = reinterpret_cast<const uchar*>(blob.constData());
    // Stops at the last whole pair: of 40 bytes, 32 are read as two ranges and 8 are ignored.
    for (qsizetype at = 0; at + 16 <= blob.size(); at += 16, in += 16) {
        const auto start = static_cast<std::int64_t>(qFromLittleEndian<std::uint64_t>(in));
        const auto end = static_cast<std::int64_t>(qFromLittleEndian<std::uint64_t>(in + 8));
        // Drops ranges that are empty, reversed or start below zero.
        if (start >= 0 && end > start)
            ranges.Add(start, end);
    }
    return ranges;
}

} // namespace history
