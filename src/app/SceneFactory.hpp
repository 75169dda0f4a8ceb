#pragma once

#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/input/EventDispatcher.hpp"
#include "platform/input/EventListener.hpp"

// The game's creation pattern: a layer is allocated, zero-filled by its member initialisers,
// initialised and handed to the engine's reference counting; a scene wraps one new layer.
template <typename T>
T* initialisedOrNull(T* object) {
    if (!object->init()) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

template <typename Layer>
lumi::Scene* sceneWith() {
    lumi::Scene* scene = lumi::Scene::create();
    if (Layer* layer = Layer::create()) scene->addChild(layer);
    return scene;
}

// The one all-at-once touch listener of a scene layer, calling the layer's three handlers and
// registered with the layer's place in the drawing order. A touch the system cancels ends like a
// release, so no tool stays in the hand and no lock stays on.
template <typename Layer>
lumi::EventListenerTouchAllAtOnce* addSceneTouchListener(Layer* layer) {
    auto* listener = lumi::EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [layer](const auto& t, lumi::Event* e) {
        layer->onTouchesBegan(t, e);
    };
    listener->onTouchesMoved = [layer](const auto& t, lumi::Event* e) {
        layer->onTouchesMoved(t, e);
    };
    listener->onTouchesEnded = [layer](const auto& t, lumi::Event* e) {
        layer->onTouchesEnded(t, e);
    };
    listener->onTouchesCancelled = listener->onTouchesEnded;
    lumi::Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                     layer);
    return listener;
}

// A back-key listener calling the layer's handler.
template <typename Layer>
lumi::EventListenerKeyboard* addBackKeyListener(Layer* layer) {
    auto* listener = lumi::EventListenerKeyboard::create();
    listener->onKeyReleased = [layer](lumi::KeyCode key, lumi::Event* e) {
        layer->onKeyReleased(key, e);
    };
    lumi::Stage::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                     layer);
    return listener;
}
