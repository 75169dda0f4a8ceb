/*
 * Stops save encoding first, dropping saves not yet due, then picture decoding.
 */
#include "platform/render/RenderThreads.hpp"

#include "platform/render/RenderTexture.hpp"
#include "platform/render/Texture2D.hpp"

namespace lumi {

void stopRenderThreads() {
    RenderTexture::stopSaving();
    Texture2D::stopDecoding();
}

}  // namespace lumi
