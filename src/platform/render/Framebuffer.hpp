#pragma once

#include <string>

#include "platform/render/Png.hpp"

namespace lumi {

// The current context's frame as drawn: RGBA8, premultiplied, top row first. False, with a log
// line, when no context is current.
bool readFramebuffer(Image& out);

// The current frame as a PNG with straight alpha, top row first, at the framebuffer's size
// (atomic write through FileUtils). False, with a log line, on failure.
bool writeFramebufferPng(const std::string& path);

}  // namespace lumi
