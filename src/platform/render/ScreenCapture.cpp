/*
 * Queues capture requests and, once a frame has been drawn, writes the framebuffer to a PNG for
 * each and runs its completion. Requests are held until the stage runs the end-of-frame hook.
 */
#include "platform/render/ScreenCapture.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Stage.hpp"
#include "platform/render/Framebuffer.hpp"
#include "platform/storage/FileUtils.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi {

ScreenCapture& ScreenCapture::instance() {
    static ScreenCapture* capture = new ScreenCapture();
    return *capture;
}

ScreenCapture::ScreenCapture() {
    Stage& stage = Stage::instance();
    stage.addFrameDemand([this] { return !pending_.empty(); });
    stage.addEndOfFrameHook([this] { completePending(); });
}

void ScreenCapture::capture(const std::string& fileName, Completion completion) {
    pending_.push_back({fileName, std::move(completion)});
}

void ScreenCapture::completePending() {
    if (pending_.empty()) return;
    std::vector<Request> requests;
    // The batch is swapped out first because a completion may call capture(), which would grow the
    // vector being looped over. Such a request lands in the emptied pending_ and is served at the
    // next end of frame.
    requests.swap(pending_);
    for (Request& r : requests) {
        std::string path = FileUtils::instance().writablePathFor(r.fileName);
        bool ok = false;
        if (failNext_) {
            failNext_ = false;
            log("capture", "screen capture failed (fault): " + r.fileName);
        } else if (!Stage::instance().getFrameRenderer()) {
            log("capture", "screen capture failed: nothing draws frames here");
        } else {
            ok = writeFramebufferPng(path);
        }
        Trace::instance().capture(r.fileName, ok);
        if (r.completion) r.completion(ok, path);
    }
}

}  // namespace lumi
