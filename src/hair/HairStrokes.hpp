#pragma once

#include <array>
#include <cstdint>

// Checkpoint tags along a stroke arrow.
inline constexpr int32_t kCheckpointOpen = 10;
inline constexpr int32_t kCheckpointPassed = 100;

using CheckpointTags = std::array<int32_t, 3>;

// The comb may pass several checkpoints in one move event; the bare finger at most one.
enum class StrokeTool { Comb, Finger };

// What one move event did to an arrow's checkpoints.
struct StrokeStep {
    bool startPassed = false;  // the first checkpoint was passed: tap sound, the arrow's hand goes
    bool examined = false;     // a checkpoint was reached, so the stroke may now be complete
};

// One move event along an arrow. `onArrow`: the contact marker meets the arrow; `meets[k]`: the
// probe rectangle meets checkpoint k. Leaving the arrow loses the stroke's progress; a checkpoint
// is passed only after the one before it.
StrokeStep advanceCheckpoints(CheckpointTags& tags, bool onArrow, const std::array<bool, 3>& meets,
                              StrokeTool tool);

inline bool strokeComplete(const CheckpointTags& tags) {
    return tags[0] == kCheckpointPassed && tags[1] == kCheckpointPassed &&
           tags[2] == kCheckpointPassed;
}
