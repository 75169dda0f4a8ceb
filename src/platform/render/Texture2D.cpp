#include "platform/render/Texture2D.hpp"

#include <GLES2/gl2.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/FrameHooks.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/GLContext.hpp"
#include "platform/render/Png.hpp"
#include "platform/storage/FileUtils.hpp"

namespace lumi {

struct TextureDecoding {
    std::vector<uint8_t> bytes;  // a PNG to decode, or
    Image straight;              // pixels in memory to premultiply
    bool premultiply = true;
    // Set for a decoding that nothing draws: it gets the result on the worker, ahead of the queue.
    std::function<void(bool ok, Image& image, const std::string& reason)> deliver;
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ok = false;
    Image image;
    std::string reason;
};

namespace {

// Decodes pictures on a few threads, in creation order.
class DecodePool {
  public:
    static DecodePool& instance() {
        // Never destroyed: workers may still wait on it while the process exits.
        static DecodePool* pool = new DecodePool();
        return *pool;
    }

    // Decodes what is queued, then ends and joins the workers; a later picture starts them
    // again. A process ends with none of its own threads running, which the leak checker of
    // the sanitizer builds needs to stop the world safely.
    void stop() {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            workers.swap(workers_);
        }
        wake_.notify_all();
        // Joined without holding mutex_, because each worker needs that lock to take the remaining
        // jobs and to see stopping_.
        for (std::thread& t : workers)
            t.join();
        std::lock_guard lock(mutex_);
        // Cleared only after the joins; workers started by a later add() would otherwise leave as
        // soon as the queue ran empty.
        stopping_ = false;
    }

    void add(std::shared_ptr<TextureDecoding> job) {
        // Whatever way the process ends, its own threads are gone before the exit handlers
        // registered earlier (the sanitizers' leak check among them) run.
        static const bool stopAtExit = [] {
            std::atexit([] { DecodePool::instance().stop(); });
            return true;
        }();
        (void)stopAtExit;
        std::lock_guard lock(mutex_);
        if (workers_.empty()) {
            unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
            for (unsigned i = 0; i < n; ++i)
                workers_.emplace_back([this] { work(); });
        }
        if (job->deliver)
            queue_.push_front(std::move(job));
        else
            queue_.push_back(std::move(job));
        wake_.notify_one();
    }

  private:
    void work() {
        for (;;) {
            std::shared_ptr<TextureDecoding> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !queue_.empty() || stopping_; });
                if (queue_.empty()) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            Image image;
            std::string reason;
            bool ok = true;
            if (!job->straight.rgba.empty()) {
                image = std::move(job->straight);
                premultiplyAlpha(image.rgba);
            } else {
                ok = decodePng(job->bytes, job->premultiply, image, reason);
            }
            if (job->deliver) {
                job->deliver(ok, image, reason);
                continue;
            }
            {
                std::lock_guard lock(job->mutex);
                job->bytes = {};
                job->ok = ok;
                job->image = std::move(image);
                job->reason = std::move(reason);
                job->finished = true;
            }
            job->done.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<TextureDecoding>> queue_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

// Pixels uploaded ahead of drawing at the end of each frame: a full-screen picture and some,
// while the frame has used less than this of its time. A scene's first frame, which has built
// the scene, leaves them to the frames after it: uploading costs the loop thread about 1.5 ms
// per megabyte here.
constexpr size_t kUploadBytesPerFrame = size_t(4) << 20;
constexpr std::chrono::milliseconds kUploadWithin{8};

// Textures whose decoding started and whose pixels are not uploaded yet, in creation order.
std::mutex awaitingMutex;
std::vector<Texture2D*> awaitingUpload;

// The list holds plain pointers, so a texture must leave it before it dies. Removing one that is
// not listed does nothing.
void forgetAwaiting(Texture2D* texture) {
    std::lock_guard lock(awaitingMutex);
    std::erase(awaitingUpload, texture);
}

// GL leaves storage made without pixels unspecified. Clearing it through a framebuffer costs the
// loop thread far less than uploading a picture of zeros (a full-screen render texture is 12 MB).
void clearToTransparent(GLuint texture, int width, int height) {
    // The caller has `texture` bound to GL_TEXTURE_2D, which the fallback upload below relies on.
    // The framebuffer binding is put back at the end because an upload can happen in the middle of
    // drawing to another target.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // glClear obeys the scissor box and the colour mask, so either could leave part of the
        // texture uncleared. Both are opened for the clear and restored with the clear colour
        // afterwards.
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        GLfloat colour[4] = {};
        GLboolean mask[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    } else {
        std::vector<uint8_t> zeros(size_t(width) * size_t(height) * 4, 0);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                        zeros.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
}

// Starts the decoding of `texture` on the workers and has it uploaded ahead of its first draw.
void startDecoding(Texture2D* texture, std::shared_ptr<TextureDecoding> decoding) {
    static bool uploadsEachFrame = false;
    if (!uploadsEachFrame) {
        uploadsEachFrame = true;
        FrameHooks::instance().addEndOfFrame([] {
            Texture2D::uploadDecoded(kUploadBytesPerFrame,
                                     FrameHooks::instance().frameStart() + kUploadWithin);
        });
    }
    {
        std::lock_guard lock(awaitingMutex);
        awaitingUpload.push_back(texture);
    }
    DecodePool::instance().add(std::move(decoding));
}

}  // namespace

void decodePngOnWorker(std::vector<uint8_t> png, bool premultiply,
                       std::function<void(bool ok, Image& image, const std::string& reason)> done) {
    auto job = std::make_shared<TextureDecoding>();
    job->bytes = std::move(png);
    job->premultiply = premultiply;
    job->deliver = std::move(done);
    DecodePool::instance().add(std::move(job));
}

void Texture2D::stopDecoding() {
    DecodePool::instance().stop();
}

void Texture2D::uploadDecoded(size_t budgetBytes, std::chrono::steady_clock::time_point until) {
    if (GLContext::currentId() == 0) return;
    while (budgetBytes > 0 && std::chrono::steady_clock::now() < until) {
        Texture2D* texture = nullptr;
        {
            std::lock_guard lock(awaitingMutex);
            for (auto it = awaitingUpload.begin(); it != awaitingUpload.end();) {
                std::shared_ptr<TextureDecoding> decoding = (*it)->decoding_;
                bool finished = false, ok = false;
                if (decoding) {
                    std::lock_guard decodingLock(decoding->mutex);
                    finished = decoding->finished;
                    ok = decoding->ok;
                }
                if (decoding && !finished) {
                    ++it;
                    continue;
                }
                Texture2D* found = *it;
                it = awaitingUpload.erase(it);
                if (!ok) continue;
                texture = found;
                break;
            }
        }
        if (!texture) return;
        size_t bytes = size_t(texture->width_) * size_t(texture->height_) * 4;
        budgetBytes = bytes >= budgetBytes ? 0 : budgetBytes - bytes;
        texture->prepareForDrawing();
    }
}

bool readPngSize(const std::string& path, int& width, int& height) {
    std::string reason;
    return checkPngFile(path, width, height, reason);
}

Texture2D* Texture2D::createFromFile(const std::string& path, std::string* reason,
                                     const Admission& admit) {
    int w = 0, h = 0;
    std::string why;
    if (!checkPngFile(path, w, h, why) || (admit && !admit(w, h, why))) {
        if (reason) *reason = why;
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->path_ = path;
    texture->width_ = w;
    texture->height_ = h;
    // The bytes are read now, on the caller's thread, so what the picture shows does not depend
    // on when a worker gets to it.
    if (auto bytes = FileUtils::readFile(path, kMaxImageBytes * 2); bytes && !bytes->empty()) {
        auto decoding = std::make_shared<TextureDecoding>();
        decoding->bytes = std::move(*bytes);
        texture->decoding_ = decoding;
        startDecoding(texture, std::move(decoding));
    }
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createFromEncoded(const std::string& name, std::vector<uint8_t> png,
                                        std::string* reason, const Admission& admit) {
    Image image;
    std::string why;
    // The picture is decoded in full to prove that it is valid, then the pixels are dropped and
    // only the PNG is kept. upload() decodes it again, on the thread that draws.
    if (!decodePng(png, false, image, why) || (admit && !admit(image.width, image.height, why))) {
        if (reason) *reason = why;
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->encoded_ = std::make_shared<const std::vector<uint8_t>>(std::move(png));
    texture->encodedName_ = name;
    texture->width_ = image.width;
    texture->height_ = image.height;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createFromPixels(int width, int height, std::vector<uint8_t> rgba) {
    // Pixels must fill the size exactly, so 2x3 needs 24 bytes. An empty vector is allowed and
    // asks for a transparent texture, which needs no worker.
    bool sizeOk =
        width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension;
    if (!sizeOk || (!rgba.empty() && rgba.size() != size_t(width) * size_t(height) * 4)) {
        logf("texture", "bad pixel texture: %dx%d with %zu bytes", width, height, rgba.size());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    // Premultiplied on a worker, as a file is decoded; the straight pixels stay for a new context.
    if (!texture->pixels_.empty()) {
        auto decoding = std::make_shared<TextureDecoding>();
        decoding->straight = {width, height, texture->pixels_};
        texture->decoding_ = decoding;
        startDecoding(texture, std::move(decoding));
    }
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    // Only textures with a path or pixels are ever put on the waiting list, so others skip the
    // lock.
    if (!path_.empty() || !pixels_.empty()) forgetAwaiting(this);
    releaseGLTexture();
}

void Texture2D::keepGLPixels(std::vector<uint8_t> pixels) {
    if (!pixels.empty() && pixels.size() != size_t(width_) * size_t(height_) * 4) {
        logf("texture", "kept pixels of %zu bytes do not fit a %dx%d texture", pixels.size(),
             width_, height_);
        return;
    }
    kept_ = std::move(pixels);
}

uint32_t Texture2D::getName() const {
    // A name means something only in the context that made it; in another one the same number
    // could be a different texture.
    return contextId_ == GLContext::currentId() ? glName_ : 0;
}

void Texture2D::setName(uint32_t name) {
    // The texture takes over `name` and deletes it later like one of its own. The filter of a
    // texture made elsewhere is unknown, hence filterKnown_ is cleared.
    releaseGLTexture();
    glName_ = name;
    contextId_ = name ? GLContext::currentId() : 0;
    filterKnown_ = false;
}

void Texture2D::releaseGLTexture() {
    // Deletes only while the owning context is current. Otherwise the name is just forgotten,
    // since deleting it could hit another context's texture.
    if (glName_ && contextId_ && contextId_ == GLContext::currentId()) {
        GLuint name = glName_;
        glDeleteTextures(1, &name);
    }
    glName_ = 0;
    contextId_ = 0;
    filterKnown_ = false;
}

void Texture2D::applyFilter(TextureFilter filter) {
    // Sets parameters of whatever is bound to GL_TEXTURE_2D, so this texture must be bound before
    // the call.
    if (!filterDiffers(filter)) return;
    GLint gl = filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gl);
    filter_ = filter;
    filterKnown_ = true;
}

uint32_t Texture2D::prepareForDrawing() {
    // A failed upload sets refused_, so later calls return 0 at once instead of decoding and
    // logging again on each draw.
    if (refused_ || GLContext::currentId() == 0) return 0;
    if (glName_ && contextId_ == GLContext::currentId()) return glName_;
    glName_ = 0;
    contextId_ = 0;
    if (!upload()) {
        refused_ = true;
        return 0;
    }
    return glName_;
}

bool Texture2D::upload() {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const std::string shown = !path_.empty() ? FileUtils::instance().displayName(path_)
                              : encoded_     ? encodedName_
                                             : "pixel texture";
    if (width_ > maxSize || height_ > maxSize) {
        logf("texture", "refused image %s: %dx%d exceeds the GL limit %d", shown.c_str(), width_,
             height_, maxSize);
        return false;
    }
    std::vector<uint8_t> premultiplied;
    bool blank = false;
    bool restoresKept = false;
    if (!path_.empty()) {
        Image image;
        std::string reason;
        bool decoded = false;
        if (std::shared_ptr<TextureDecoding> decoding = std::move(decoding_)) {
            forgetAwaiting(this);
            std::unique_lock lock(decoding->mutex);
            decoding->done.wait(lock, [&] { return decoding->finished; });
            decoded = decoding->ok;
            image = std::move(decoding->image);
            reason = std::move(decoding->reason);
        } else {
            decoded = decodePngFile(path_, true, image, reason);
        }
        if (!decoded) {
            log("texture", "refused image " + shown + ": " + reason);
            return false;
        }
        if (image.width != width_ || image.height != height_) {
            log("texture", "refused image " + shown + ": changed size since it was loaded");
            return false;
        }
        premultiplied = std::move(image.rgba);
    } else if (encoded_) {
        Image image;
        std::string reason;
        if (!decodePng(*encoded_, true, image, reason)) {
            log("texture", "refused image " + shown + ": " + reason);
            return false;
        }
        premultiplied = std::move(image.rgba);
    } else if (std::shared_ptr<TextureDecoding> decoding = std::move(decoding_)) {
        forgetAwaiting(this);
        std::unique_lock lock(decoding->mutex);
        decoding->done.wait(lock, [&] { return decoding->finished; });
        premultiplied = std::move(decoding->image.rgba);
    } else if (!kept_.empty()) {
        // Uploaded from kept_ itself below: no copy of a picture that may fill the screen.
        restoresKept = true;
    } else if (pixels_.empty()) {
        blank = true;
    } else {
        premultiplied = pixels_;
        premultiplyAlpha(premultiplied);
    }

    // Kept contents are a target's, which later drawing may make transparent anywhere.
    opaque_ = !blank && !restoresKept;
    for (size_t i = 3; i < premultiplied.size(); i += 4)
        if (premultiplied[i] != 255) {
            opaque_ = false;
            break;
        }

    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GLES2 allows sizes that are not powers of two only with clamping and without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 blank          ? nullptr
                 : restoresKept ? kept_.data()
                                : premultiplied.data());
    if (blank) clearToTransparent(name, width_, height_);
    if (GLenum err = glGetError(); err != GL_NO_ERROR) {
        logf("texture", "cannot upload %s (GL error 0x%x)", shown.c_str(), err);
        glDeleteTextures(1, &name);
        return false;
    }
    glName_ = name;
    contextId_ = GLContext::currentId();
    filter_ = TextureFilter::Linear;
    filterKnown_ = true;
    return true;
}

}  // namespace lumi
