// A test-only application for the runner's own tests: two small scenes that use the engine
// services a game uses (effects, the store, timers, a fade, a native), so the runner's commands
// and trace can be checked without depending on the game.
#include <atomic>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioEngine.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Inspection.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Registry.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Sprite.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/input/Touch.hpp"
#include "platform/storage/KeyValueStore.hpp"

namespace {

using namespace lumi;

// State behind the values published through Inspection. It sits at file scope rather than in a
// scene, so the counts carry over when the first scene is replaced by the second, and start from
// zero in each process.
int probeTaps = 0;
int probeNativeCalls = 0;
bool probeNativeOnLoop = false;
// Assigned at launch, before the native is registered, because the native's posted job compares
// its own thread with this one.
std::thread::id loopThread;

class Probe_Scene : public Layer {
  public:
    // The layer is made with a plain new, so init() has to be called by hand. autorelease() gives
    // up the creating reference, and addChild() ties the layer to the scene.
    static Scene* createScene(bool second) {
        Scene* scene = Scene::create();
        auto* layer = new Probe_Scene(second);
        layer->init();
        layer->autorelease();
        scene->addChild(layer);
        return scene;
    }

    // Both scenes are the same class; the flag alone separates them, by name here and by the Back
    // key's handling in init().
    std::string gameClassName() const override { return second_ ? "Probe_Scene_B" : "Probe_Scene"; }

    bool init() override {
        if (!Layer::init()) return false;
        Sprite* button = Sprite::create("probe_button.png");
        button->setPosition(600, 200);
        addChild(button, 1, 7);
        auto* touches = EventListenerTouchAllAtOnce::create();
        // Where each finger event lands, for the runner's own tests.
        auto note = [](const char* phase) {
            // The phase is captured by value, so the handler stays usable after note has returned.
            // Of several touches in one event, just the first is logged.
            return [phase](const std::vector<Touch*>& t, Event*) {
                Vec2 at = t.front()->getLocation();
                logf("probe", "%s %g %g", phase, double(at.x), double(at.y));
            };
        };
        touches->onTouchesBegan = note("began");
        touches->onTouchesMoved = note("moved");
        touches->onTouchesCancelled = note("cancelled");
        // Counts events, not fingers: two touches ending in one event add one. The store receives
        // this process's running total, which overwrites the number kept there before.
        touches->onTouchesEnded = [](const std::vector<Touch*>&, Event*) {
            ++probeTaps;
            AudioEngine::instance().playEffect("tap.mp3");
            KeyValueStore::instance().setIntegerForKey("probe_taps", probeTaps);
            KeyValueStore::instance().flush();
        };
        Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode key, Event*) {
            // The second scene ignores Back, so the one-second fade can start from the first scene
            // only.
            if (key == KeyCode::Back && !second_)
                Stage::instance().replaceSceneWithFade(createScene(true), 1.0f);
        };
        Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
        return true;
    }

  private:
    explicit Probe_Scene(bool second) : second_(second) {}
    bool second_;
};

class ProbeApp : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        loopThread = std::this_thread::get_id();
        Stage::instance().setDesignResolution({768, 1024});
        Inspection::instance().add("probeTaps", [] { return probeTaps; });
        Inspection::instance().add("probeNativeCalls", [] { return probeNativeCalls; });
        Inspection::instance().add("probeNativeOnLoop", [] { return probeNativeOnLoop; });
        SceneRegistry::instance().add("Probe_Scene_B",
                                      [] { return Probe_Scene::createScene(true); });
        NativeRegistry::instance().add("probeNative", [](const std::optional<std::string>&) {
            // The counter changes inside the posted job, not in the native call itself, so it may
            // still show the old number right after the call. The flag tells where the latest job
            // ran.
            Stage::instance().runOnLoop([] {
                ++probeNativeCalls;
                probeNativeOnLoop = std::this_thread::get_id() == loopThread;
            });
        });
        Stage::instance().runWithScene(Probe_Scene::createScene(false));
        return true;
    }
};

}  // namespace

lumi::Application* lumi::createApplication() {
    return new ProbeApp();
}
