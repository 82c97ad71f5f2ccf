#pragma once

#include <cstdint>
#include <vector>

namespace probe {

// What one block read back held.
struct BlockRead {
    enum class Kind {
        Right, // its own stamp
        Named, // the stamp of another place of this probe
        Wrong, // anything else, or nothing: a read the volume refused
    };
    std::int64_t place = 0; // on the drive
    Kind kind = Kind::Right;
    std::int64_t named = 0; // for Named: the place its stamp names
};

// What the blocks read back say of the drive.
struct Judgement {
    enum class Kind {
        Sound, // every block came back as written
        Wraps, // blocks came back from other places: the drive's size is the distance
        // Every block from a place on came back wrong, those below it right: writes past the
        // drive's real size are lost, and further stamps between the two narrow it.
        LosesFrom,
        Loses, // blocks came back wrong otherwise
    };
    Kind kind = Kind::Sound;
    std::int64_t kept = 0;      // about what the drive keeps; 0 for Sound
    std::int64_t lastRight = 0; // for LosesFrom: the highest place below kept that came back
};

// reads: in the drive's order, those of the dense parts (written after the spread stamps, so
// that the places a wrapping drive sends the stamps to hold the dense parts' data) among them.
Judgement Judge(const std::vector<BlockRead>& reads);

} // namespace probe
