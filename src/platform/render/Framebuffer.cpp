/*
 * Reads the current context's finished frame back from GL as an image with its top row first, and
 * writes it as a PNG after turning its premultiplied colours into straight ones.
 */
#include "platform/render/Framebuffer.hpp"

#include <GLES2/gl2.h>

#include <cstring>

#include "platform/core/Log.hpp"
#include "platform/render/GLContext.hpp"

namespace lumi {

bool readFramebuffer(Image& out) {
    GLContext* context = GLContext::current();
    if (!context) {
        log("gl", "no GL context to read the frame from");
        return false;
    }
    // The picture without the bars a window may show around it.
    const GLContext::Picture picture = context->getPicture();
    int w = picture.width, h = picture.height;
    size_t row = size_t(w) * 4;
    std::vector<uint8_t> pixels(row * size_t(h));
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // glReadPixels takes whatever framebuffer is bound, so the frame's own is bound for the read
    // and the earlier binding put back after it.
    glBindFramebuffer(GL_FRAMEBUFFER, context->getDefaultFramebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(picture.x, picture.y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // GL's first row is the bottom one.
    std::vector<uint8_t> swap(row);
    // Rows swap in pairs from the outside in: with h = 5, rows 0 and 4, then 1 and 3, while row 2
    // stays.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* top = pixels.data() + size_t(y) * row;
        uint8_t* bottom = pixels.data() + size_t(h - 1 - y) * row;
        std::memcpy(swap.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, swap.data(), row);
    }
    out.width = w;
    out.height = h;
    out.rgba = std::move(pixels);
    return true;
}

bool writeFramebufferPng(const std::string& path) {
    Image frame;
    if (!readFramebuffer(frame)) return false;
    // The frame is premultiplied, while writePng takes straight alpha.
    unpremultiplyAlpha(frame.rgba);
    return writePng(path, frame.width, frame.height, frame.rgba);
}

}  // namespace lumi
