#include "platform/core/Application.hpp"

#include "platform/core/Stage.hpp"

namespace lumi {

namespace {
Application* current = nullptr;
}

Application::Application() {
    current = this;
}

Application::~Application() {
    if (current == this) current = nullptr;
}

Application* Application::getInstance() {
    return current;
}

bool launchApplication(Application& app) {
    Stage::WriteBatch batch;
    return app.applicationDidFinishLaunching();
}

}  // namespace lumi
