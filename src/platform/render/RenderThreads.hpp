#pragma once

namespace lumi {

// Ends the engine's own worker threads (picture decoding, save encoding) and joins them; they
// start again when needed. Hosts call it before the process ends, so that no thread of ours runs
// while the process exits (the sanitizer builds' leak check stops the world then).
void stopRenderThreads();

// Calls stopRenderThreads() when it goes out of scope.
class RenderThreadsStop {
  public:
    RenderThreadsStop() = default;
    ~RenderThreadsStop() { stopRenderThreads(); }
    RenderThreadsStop(const RenderThreadsStop&) = delete;
    RenderThreadsStop& operator=(const RenderThreadsStop&) = delete;
};

}  // namespace lumi
