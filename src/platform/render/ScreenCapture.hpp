#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lumi {

// Saves what the screen shows into a file of the writable directory. The picture is taken after
// the frame in which it was asked for has been drawn; the completion runs right after, on the
// loop thread, with whether it worked and the file's full path.
class ScreenCapture {
  public:
    using Completion = std::function<void(bool succeeded, const std::string& path)>;

    static ScreenCapture& instance();

    void capture(const std::string& fileName, Completion completion);
    // The next capture fails (tests).
    void failNext() { failNext_ = true; }
    size_t pending() const { return pending_.size(); }

  private:
    ScreenCapture();
    void completePending();

    struct Request {
        std::string fileName;
        Completion completion;
    };
    std::vector<Request> pending_;
    bool failNext_ = false;
};

}  // namespace lumi
