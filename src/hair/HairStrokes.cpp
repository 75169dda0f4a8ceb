/*
 * Tracks progress along an arrow purely from the contact results passed in, keeping no state
 * beyond the caller's tags.
 */
#include "hair/HairStrokes.hpp"

#include <cstddef>

StrokeStep advanceCheckpoints(CheckpointTags& tags, bool onArrow, const std::array<bool, 3>& meets,
                              StrokeTool tool) {
    StrokeStep step;
    if (!onArrow) {
        tags.fill(kCheckpointOpen);
        return step;
    }
    for (std::size_t k = 0; k < tags.size(); ++k) {
        if (!meets[k] || tags[k] != kCheckpointOpen) continue;
        if (k == 0) {
            step.startPassed = true;
            tags[k] = kCheckpointPassed;
        } else if (tags[k - 1] == kCheckpointPassed) {
            tags[k] = kCheckpointPassed;
        }
        // Set even when the checkpoint was met out of order and stays open, so completeness still
        // needs strokeComplete.
        step.examined = true;
        if (tool == StrokeTool::Finger) break;
    }
    return step;
}
