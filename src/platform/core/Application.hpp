#pragma once

#include <set>
#include <string>

#include "platform/core/Types.hpp"

namespace lumi {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The game's application object. Hosts create the one instance and call these handlers.
class Application {
  public:
    Application();
    virtual ~Application();

    static Application* getInstance();

    // Before the GL context exists.
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The window (a phone's surface) has a new size in pixels; the stage knows it already.
    virtual void applicationScreenSizeChanged(Size pixels) { (void)pixels; }
    // Between applicationDidFinishLaunching and the end of the object.
    bool hasLaunched() const { return launched_; }

    void setGLContextAttrs(const GLContextAttrs& attrs) { attrs_ = attrs; }
    const GLContextAttrs& getGLContextAttrs() const { return attrs_; }

    // Named switches a host hands to the game before launch (from its command line, say); the
    // engine gives them no meaning. A switch never set is off.
    void setLaunchSwitch(const std::string& name, bool on);
    bool launchSwitch(const std::string& name) const { return switches_.contains(name); }

  private:
    GLContextAttrs attrs_;
    std::set<std::string> switches_;
    bool launched_ = false;

    friend bool launchApplication(Application& app);
};

// How hosts launch the game: applicationDidFinishLaunching inside one write batch, so the
// settings a first launch stores are one write, made before the first frame.
bool launchApplication(Application& app);

// Provided by the game: makes the application object (the host owns it).
Application* createApplication();

}  // namespace lumi
