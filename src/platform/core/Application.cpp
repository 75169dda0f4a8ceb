/*
 * Keeps a pointer to the latest constructed application for getInstance, and runs the launch
 * callback under a write batch.
 */
#include "platform/core/Application.hpp"

#include "platform/core/Stage.hpp"
#include "platform/storage/WriteBatch.hpp"

namespace lumi {

namespace {
Application* current = nullptr;
}

Application::Application() {
    current = this;
}

Application::~Application() {
    // Destroying an older instance must not unregister a newer one.
    if (current == this) current = nullptr;
}

Application* Application::getInstance() {
    return current;
}

void Application::setLaunchSwitch(const std::string& name, bool on) {
    if (on)
        switches_.insert(name);
    else
        switches_.erase(name);
}

bool launchApplication(Application& app) {
    // Stays open by scope until this function returns.
    WriteBatch batch;
    app.launched_ = app.applicationDidFinishLaunching();
    return app.launched_;
}

}  // namespace lumi
