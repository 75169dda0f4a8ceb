#pragma once

// Shared helpers for tests that drive the real stage: its simulated clock, its input queue and its
// trace. Every test starts and ends with a clean stage.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/actions/Action.hpp"
#include "platform/core/Layer.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Node.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventListener.hpp"
#include "platform/trace/Trace.hpp"

namespace lumi::test {

inline constexpr double kFrame = 1.0 / 60;
using Phase = EventDispatcher::TouchPhase;
using Journal = std::vector<std::string>;

class StageTest : public ::testing::Test {
  protected:
    Stage& stage = Stage::instance();
    // Outlives TearDown, where the stage's reset still makes probes note their exit.
    Journal journal;

    void SetUp() override {
        setLogToStderr(false);
        stage.reset();
    }
    void TearDown() override {
        stage.reset();
        stage.setWindowSize({768, 1024});
        stage.setDesignResolution({768, 1024});
        setLogToStderr(true);
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            stage.frame(kFrame);
    }
    // Runs a fresh scene and steps the frame that enters it.
    Scene* runScene() {
        Scene* scene = Scene::create();
        stage.runWithScene(scene);
        step();
        return scene;
    }
    // One finger event at a design point, fed in window pixels like a device's, then one frame.
    void touch(Phase phase, Vec2 design, int id = 0) {
        stage.queueTouch(phase, id, stage.designToWindow(design));
        step();
    }
    void tap(Vec2 design, int id = 0) {
        touch(Phase::Began, design, id);
        touch(Phase::Ended, design, id);
    }
};

// A node that writes its life cycle and drawing into a journal and reports its destruction.
class Probe : public Node {
  public:
    static Probe* create(std::string name, Journal* journal = nullptr, bool* destroyed = nullptr) {
        auto* probe = new Probe(std::move(name), journal, destroyed);
        probe->autorelease();
        return probe;
    }

    std::function<void()> onExitHook;
    std::function<void()> onExitTransitionStartHook;
    int updateColorCalls = 0;
    Color3B colorSeenByHook;
    uint8_t opacitySeenByHook = 0;

    // Noted before the base class runs, so a journal lists parents before their children.
    void onEnter() override {
        note("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("entered");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        if (onExitTransitionStartHook) onExitTransitionStartHook();
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Node::onExit();
        if (onExitHook) onExitHook();
    }
    void updateColor() override {
        ++updateColorCalls;
        colorSeenByHook = getDisplayedColor();
        opacitySeenByHook = getDisplayedOpacity();
    }
    void draw(RenderQueue&, const AffineTransform&) override { note("draw"); }

  private:
    Probe(std::string name, Journal* journal, bool* destroyed)
        : name_(std::move(name)), journal_(journal), destroyed_(destroyed) {
        setName(name_);
    }
    ~Probe() override {
        if (destroyed_) *destroyed_ = true;
    }
    void note(const char* what) {
        if (journal_) journal_->push_back(name_ + ":" + what);
    }

    std::string name_;
    Journal* journal_;
    bool* destroyed_;
};

// A game layer as the game writes them: it names its class, which the stage traces.
class GameLayer : public Layer {
  public:
    static GameLayer* create(std::string className) {
        auto* layer = new GameLayer(std::move(className));
        layer->init();
        layer->autorelease();
        return layer;
    }
    std::string gameClassName() const override { return className_; }

  private:
    explicit GameLayer(std::string className) : className_(std::move(className)) {}
    std::string className_;
};

inline Scene* sceneWithLayer(const std::string& className) {
    Scene* scene = Scene::create();
    scene->addChild(GameLayer::create(className));
    return scene;
}

// Never ends; counts the frames in which it was stepped.
class CountingAction : public Action {
  public:
    static CountingAction* create(int* steps) {
        auto* action = new CountingAction(steps);
        action->autorelease();
        return action;
    }
    void step(float) override { ++*steps_; }
    void update(float) override {}
    bool isDone() const override { return false; }
    Action* clone() const override { return create(steps_); }

  private:
    explicit CountingAction(int* steps) : steps_(steps) {}
    int* steps_;
};

// An all-at-once listener on `node` that notes "name:began" and the like.
inline EventListenerTouchAllAtOnce* listenAll(Node* node, const std::string& name,
                                              Journal& journal) {
    auto* listener = EventListenerTouchAllAtOnce::create();
    auto noter = [&journal, name](const char* phase) {
        return [&journal, name, phase](const std::vector<Touch*>&, Event*) {
            journal.push_back(name + ":" + phase);
        };
    };
    listener->onTouchesBegan = noter("began");
    listener->onTouchesMoved = noter("moved");
    listener->onTouchesEnded = noter("ended");
    Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

// A one-by-one listener on `node` that notes its calls and claims when `claims` says so.
inline EventListenerTouchOneByOne* listenOne(Node* node, const std::string& name, Journal& journal,
                                             bool claims, bool swallows) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallows);
    listener->onTouchBegan = [&journal, name, claims](Touch*, Event*) {
        journal.push_back(name + ":began");
        return claims;
    };
    listener->onTouchMoved = [&journal, name](Touch*, Event*) {
        journal.push_back(name + ":moved");
    };
    listener->onTouchEnded = [&journal, name](Touch*, Event*) {
        journal.push_back(name + ":ended");
    };
    Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

// A trace file in the temporary directory, open for the life of this object.
class TraceFile {
  public:
    TraceFile() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("lumi-") + info->test_suite_name() + "-" + info->name() +
                           "-" + std::to_string(::getpid()) + ".trace";
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        EXPECT_TRUE(Trace::instance().open(path_.string()));
    }
    ~TraceFile() {
        Trace::instance().close();
        std::filesystem::remove(path_);
    }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // The lines written so far whose `ev` is `ev`.
    std::vector<nlohmann::json> events(std::string_view ev) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json parsed = nlohmann::json::parse(line);
            if (parsed.at("ev") == ev) out.push_back(std::move(parsed));
        }
        return out;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace lumi::test
