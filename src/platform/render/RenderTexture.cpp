#include "platform/render/RenderTexture.hpp"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/FrameHooks.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Stage.hpp"
#include "platform/render/GLContext.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Texture2D.hpp"
#include "platform/storage/FileUtils.hpp"

namespace lumi {

namespace {

// A copy of GL rows (bottom first) with the top row first.
std::vector<uint8_t> topRowFirst(const Image& glRows) {
    // Bytes per row, four to a pixel. With a height of 3, output row 0 comes from GL row 2, row 1
    // from row 1 and row 2 from row 0.
    const size_t row = size_t(glRows.width) * 4;
    std::vector<uint8_t> out(glRows.rgba.size());
    for (int y = 0; y < glRows.height; ++y)
        std::memcpy(out.data() + size_t(y) * row,
                    glRows.rgba.data() + size_t(glRows.height - 1 - y) * row, row);
    return out;
}

// Read-back memory kept for the next read-back of the same size: fresh memory costs a page fault
// for each 4 KB on its first touch, about 2 ms of the loop thread for a full-screen target. A
// purge drops them.
class ReadBackBuffers {
  public:
    static ReadBackBuffers& instance() {
        // Never destroyed: the save worker may give one back while the process exits.
        static ReadBackBuffers* buffers = new ReadBackBuffers();
        return *buffers;
    }

    // `bytes` of memory whose contents are left to the caller to fill.
    std::vector<uint8_t> take(size_t bytes) {
        std::lock_guard lock(mutex_);
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (it->size() == bytes) {
                std::vector<uint8_t> buffer = std::move(*it);
                kept_.erase(it);
                return buffer;
            }
        return std::vector<uint8_t>(bytes);
    }

    void give(std::vector<uint8_t> buffer) {
        std::lock_guard lock(mutex_);
        if (buffer.empty()) return;
        if (kept_.size() == kMaxKept) kept_.erase(kept_.begin());
        kept_.push_back(std::move(buffer));
    }

  private:
    ReadBackBuffers() {
        FrameHooks::instance().addPurge([this] {
            std::lock_guard lock(mutex_);
            kept_.clear();
        });
    }

    static constexpr size_t kMaxKept = 2;
    std::mutex mutex_;
    std::vector<std::vector<uint8_t>> kept_;
};

void logNoContextOnce() {
    static bool logged = false;
    if (logged) return;
    logged = true;
    log("render", "render texture used without a GL context; nothing is drawn into it");
}

// Draws into another target and puts the previous one back: framebuffer, viewport and the
// renderer's clip state (a render texture starts unclipped).
class TargetScope {
  public:
    explicit TargetScope(Renderer& renderer) : renderer_(renderer) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        clip_ = renderer_.clipState();
        // An empty clip state turns the stencil and scissor tests off. A scissor box left over
        // from the outer pass would cut off clears and draws in the texture.
        renderer_.clipState() = {};
        Renderer::applyClipState(renderer_.clipState());
    }
    ~TargetScope() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        renderer_.clipState() = clip_;
        Renderer::applyClipState(clip_);
    }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

  private:
    Renderer& renderer_;
    GLint framebuffer_ = 0;
    GLint viewport_[4] = {};
    Renderer::ClipState clip_;
};

// Encodes and stages saves on one worker thread, in request order, and finishes them on the
// loop thread at the end of the frame after the request.
class SaveQueue {
  public:
    struct Job {
        std::string name;
        std::string path;
        Image image;  // premultiplied, GL rows (bottom first); empty when the read-back failed
        RenderTexture::SaveCompletion completion;
        RenderTexture::PixelsCompletion pixelsCompletion;
        Image straight;  // the encoded pixels, kept only for a pixels completion
        // Makes the bytes of a file that is not a picture, on the worker.
        std::function<std::vector<uint8_t>()> produce;
        uint64_t stamp = 0;
        uint64_t unit = 0;              // the save unit it belongs to; 0 none
        bool readBack = false;          // the picture's pixels were read back
        bool isData = false;            // made by `produce`, not a picture
        std::vector<uint8_t> png;       // the bytes to write
        FileUtils::StagedWrite staged;  // written and synced by the worker, renamed when due
        bool encoded = false;
    };

    static SaveQueue& instance() {
        // Never destroyed: the worker may still wait on it while the process exits.
        static SaveQueue* queue = new SaveQueue();
        return *queue;
    }

    void add(std::shared_ptr<Job> job) {
        job->stamp = hooksRun_;
        job->unit = openUnit_;
        job->readBack = !job->image.rgba.empty();
        job->isData = static_cast<bool>(job->produce);
        jobs_.push_back(job);
        if (!job->readBack && !job->isData) {
            job->encoded = true;
            return;
        }
        // Whatever way the process ends, the worker is gone before the exit handlers
        // registered earlier (the sanitizers' leak check among them) run.
        static const bool stopAtExit = [] {
            std::atexit([] { SaveQueue::instance().stopWorker(); });
            return true;
        }();
        (void)stopAtExit;
        std::lock_guard lock(mutex_);
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
        work_.push_back(std::move(job));
        wake_.notify_all();
    }

    size_t pending() const { return jobs_.size(); }

    void openUnit() {
        if (unitDepth_++ == 0) openUnit_ = ++units_;
    }
    void closeUnit() {
        if (--unitDepth_ == 0) openUnit_ = 0;
    }

    void finishAll() {
        // Tests the queue afresh each time, so saves requested by the completions are finished
        // too.
        while (!jobs_.empty())
            finishFront();
    }

    // Ends and joins the encoding thread once it has encoded what is queued; a later save starts
    // it again. Saves not yet due are dropped with their temporary files: the process is ending.
    void stop() {
        // The worker is joined first, so it no longer touches the staged files discarded below.
        // The completions of dropped saves are not run.
        stopWorker();
        for (const std::shared_ptr<Job>& job : jobs_)
            FileUtils::discardWrite(job->staged);
        jobs_.clear();
    }

    void stopWorker() {
        {
            std::lock_guard lock(mutex_);
            // The worker returns only when work_ is empty, so jobs already queued are still
            // encoded before the join ends.
            stopping_ = true;
        }
        wake_.notify_all();
        // Joined without holding the mutex, which the worker needs to take and publish its
        // remaining jobs.
        if (worker_.joinable()) worker_.join();
        std::lock_guard lock(mutex_);
        // Left true, it would let a later thread end as soon as work_ ran empty while worker_
        // stayed joinable, and add() would then start no other.
        stopping_ = false;
    }

  private:
    SaveQueue() {
        Stage& stage = Stage::instance();
        // Completions run game code after drawing: the frame before them is the one shown.
        stage.addFrameDemand([this] { return dueThisFrame(); });
        stage.addEndOfFrameHook([this] { endOfFrame(); });
    }

    bool dueThisFrame() const {
        // Counts the hook still to come in this frame, hence the + 1. A save stamped 5 is finished
        // when hooksRun_ reaches 7, so this turns true at 6. Stamps never decrease along the
        // queue, so the front job is enough to look at.
        return !jobs_.empty() && jobs_.front()->stamp + 2 <= hooksRun_ + 1;
    }

    void endOfFrame() {
        // Counted before the loop, so a save requested by a completion below gets the new count
        // and waits for two more hooks instead of being finished at once.
        ++hooksRun_;
        // Requested during the frame before this one (or between the two frames before).
        while (!jobs_.empty() && jobs_.front()->stamp + 2 <= hooksRun_)
            finishFront();
    }

    // Empty when the job's file is ready to be renamed into place (write faults aside).
    static std::string problem(const Job& job) {
        if (!job.isData && !job.readBack)
            return "render texture not saved (nothing could be read back): " + job.name;
        if (job.png.empty())
            return job.isData ? "file not saved (nothing to write): " + job.name
                              : "render texture not saved (PNG encoding failed): " + job.name;
        return {};
    }

    void waitEncoded(const Job& job) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return job.encoded; });
    }

    static void complete(Job& job, bool ok) {
        job.image.rgba = {};
        job.png = {};
        if (job.completion) job.completion(ok, job.path);
        if (job.pixelsCompletion)
            job.pixelsCompletion(ok, job.path, ok ? std::move(job.straight) : Image{});
        job.straight = {};
    }

    void finishFront() {
        std::shared_ptr<Job> job = jobs_.front();
        jobs_.pop_front();
        if (job->unit != 0) {
            finishUnit(std::move(job));
            return;
        }
        waitEncoded(*job);
        bool ok = false;
        if (std::string why = problem(*job); !why.empty()) {
            FileUtils::discardWrite(job->staged);
            log("render", why);
        } else
            ok = FileUtils::instance().commitWrite(job->staged);
        complete(*job, ok);
    }

    // The files of one unit are all renamed into place, or none is when one of them cannot be:
    // what they replace stays whole. One sync of the folder serves them all.
    void finishUnit(std::shared_ptr<Job> first) {
        std::vector<std::shared_ptr<Job>> unit{std::move(first)};
        while (!jobs_.empty() && jobs_.front()->unit == unit.front()->unit) {
            unit.push_back(jobs_.front());
            jobs_.pop_front();
        }
        FileUtils& files = FileUtils::instance();
        bool whole = true;
        for (const auto& job : unit) {
            waitEncoded(*job);
            whole &= problem(*job).empty() && !job->staged.temp.empty() &&
                     !files.writeFaultMatches(job->staged.finalPath);
        }
        std::vector<bool> ok(unit.size(), false);
        for (size_t i = 0; i < unit.size(); ++i) {
            Job& job = *unit[i];
            if (whole) {
                ok[i] = files.commitWrite(job.staged, true, false);
            } else if (std::string why = problem(job); !why.empty()) {
                FileUtils::discardWrite(job.staged);
                log("render", why);
            } else if (job.staged.temp.empty() || files.writeFaultMatches(job.staged.finalPath)) {
                files.commitWrite(job.staged);  // logs why and drops the temporary
            } else {
                FileUtils::discardWrite(job.staged);
                log("render", "not written, another file of its save failed: " + job.name);
            }
        }
        if (whole) {
            std::vector<std::string> folders;
            for (const auto& job : unit) {
                std::string folder = job->path.substr(0, job->path.rfind('/') + 1);
                if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
                    folders.push_back(folder);
                    FileUtils::syncFolderOf(job->path);
                }
            }
        }
        for (size_t i = 0; i < unit.size(); ++i)
            complete(*unit[i], ok[i]);
    }

    void work() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !work_.empty() || stopping_; });
                if (work_.empty()) return;
                job = std::move(work_.front());
                work_.pop_front();
            }
            std::vector<uint8_t> rgba;
            std::vector<uint8_t> png;
            if (job->produce) {
                png = job->produce();
                job->produce = nullptr;
            } else {
                // Turned the right way up here rather than on the loop thread at the read-back.
                rgba = topRowFirst(job->image);
                unpremultiplyAlpha(rgba);
                png = encodePng(job->image.width, job->image.height, rgba);
                // The read-back is not needed any more: its memory serves the next one.
                std::vector<uint8_t> readBack;
                {
                    std::lock_guard lock(mutex_);
                    readBack = std::exchange(job->image.rgba, {});
                }
                ReadBackBuffers::instance().give(std::move(readBack));
            }
            FileUtils::StagedWrite staged;
            if (!png.empty()) staged = FileUtils::stageWrite(job->path, png.data(), png.size());
            {
                std::lock_guard lock(mutex_);
                job->png = std::move(png);
                job->staged = std::move(staged);
                if (job->pixelsCompletion)
                    job->straight = {job->image.width, job->image.height, std::move(rgba)};
                job->encoded = true;
            }
            done_.notify_all();
        }
    }

    // Loop thread only.
    std::deque<std::shared_ptr<Job>> jobs_;
    uint64_t hooksRun_ = 0;
    uint64_t units_ = 0;
    uint64_t openUnit_ = 0;
    int unitDepth_ = 0;

    // Guards work_, stopping_ and the results the worker stores in a job. work_ holds the jobs not
    // yet taken by the worker, while jobs_ keeps each one until it is finished.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::shared_ptr<Job>> work_;
    std::thread worker_;
    bool stopping_ = false;
};

// Every render texture alive, for keepContents. Loop thread only. Never destroyed: a texture
// may outlive static destruction's order.
std::vector<RenderTexture*>& liveTargets() {
    static auto* targets = new std::vector<RenderTexture*>();
    return *targets;
}

// Pixels of the bound framebuffer, premultiplied, as GL reads them: bottom row first.
Image readTarget(int width, int height) {
    Image image;
    image.rgba = ReadBackBuffers::instance().take(size_t(width) * 4 * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    image.width = width;
    image.height = height;
    return image;
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    if (!rt->initWithSize(width, height)) {
        delete rt;
        return nullptr;
    }
    // The caller gets no reference of its own and must take one to keep the texture beyond the
    // pool's release.
    rt->autorelease();
    return rt;
}

bool RenderTexture::initWithSize(int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) {
        logf("render", "bad render texture size %dx%d", width, height);
        return false;
    }
    Node::init();
    width_ = width;
    height_ = height;
    texture_ = RefPtr<Texture2D>(Texture2D::createFromPixels(width, height, {}));
    if (!texture_) return false;
    setContentSize({float(width), float(height)});
    setAnchorPoint({0.5f, 0.5f});
    liveTargets().push_back(this);
    return true;
}

RenderTexture::~RenderTexture() {
    std::erase(liveTargets(), this);
    releaseFramebuffer();
}

size_t RenderTexture::keepContents() {
    const uint64_t context = GLContext::currentId();
    if (!context) return 0;
    size_t kept = 0;
    GLint previous = 0;
    for (RenderTexture* rt : liveTargets()) {
        // Changes made in a context that has gone are lost already; only this one's are read.
        if (!rt->changed_ || rt->contextId_ != context || !rt->framebuffer_ ||
            rt->attachedTexture_ != rt->texture_->getName())
            continue;
        if (kept == 0) {
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            while (glGetError() != GL_NO_ERROR) {
            }
        }
        // The last keep's memory is reused: a canvas kept every frame allocates nothing.
        std::vector<uint8_t> pixels = rt->texture_->takeKeptGLPixels();
        const bool hadPixels = !pixels.empty();
        pixels.resize(size_t(rt->width_) * 4 * size_t(rt->height_));
        glBindFramebuffer(GL_FRAMEBUFFER, rt->framebuffer_);
        glReadPixels(0, 0, rt->width_, rt->height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        if (GLenum err = glGetError(); err != GL_NO_ERROR) {
            static bool logged = false;  // once: the host keeps every frame
            if (!logged)
                logf("render", "render texture %dx%d: contents not kept (GL error 0x%x)",
                     rt->width_, rt->height_, err);
            logged = true;
            // A failed read writes nothing: what was kept before is still whole.
            if (hadPixels) rt->texture_->keepGLPixels(std::move(pixels));
            continue;
        }
        rt->texture_->keepGLPixels(std::move(pixels));
        rt->changed_ = false;
        ++kept;
    }
    if (kept) glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return kept;
}

void RenderTexture::releaseFramebuffer() {
    // GL names belong to the context that made them. Under another context the same numbers may
    // name unrelated objects, so they are only forgotten, not deleted.
    if (contextId_ && contextId_ == GLContext::currentId()) {
        if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
        if (depthStencil_) glDeleteRenderbuffers(1, &depthStencil_);
    }
    framebuffer_ = 0;
    depthStencil_ = 0;
    attachedTexture_ = 0;
    contextId_ = 0;
}

bool RenderTexture::bindTarget(bool stencil) {
    if (!GLContext::current()) {
        logNoContextOnce();
        return false;
    }
    uint32_t name = texture_->prepareForDrawing();
    if (!name) return false;
    auto complete = [&] {
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
        logf("render", "render texture %dx%d: incomplete framebuffer", width_, height_);
        releaseFramebuffer();
        return false;
    };
    if (contextId_ != GLContext::currentId() || attachedTexture_ != name) {
        releaseFramebuffer();
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
        contextId_ = GLContext::currentId();
        attachedTexture_ = name;
        // Nothing has drawn into the texture in this context yet: it holds what its upload
        // gave it, the kept pixels or blank, as a new context would.
        changed_ = false;
        if (!complete()) return false;
        if (!texture_->hasKeptGLPixels()) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Only clipping draws with the stencil. Most targets never need one: its storage is as large
    // as the picture's, and a target without it rasterises faster.
    if (stencil && !depthStencil_) {
        glGenRenderbuffers(1, &depthStencil_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width_, height_);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthStencil_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthStencil_);
        if (!complete()) return false;
        glStencilMask(0xff);
        glClearStencil(0);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    glViewport(0, 0, width_, height_);
    return true;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    if (recording_) flush();
    Renderer* renderer = Renderer::forCurrentContext();
    if (!renderer) {
        logNoContextOnce();
        return;
    }
    TargetScope scope(*renderer);
    if (!bindTarget()) return;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(r * a, g * a, b * a, a);
    glClear(GL_COLOR_BUFFER_BIT);
    changed_ = true;
}

void RenderTexture::begin() {
    // Binds and clears nothing, so new drawing adds to the picture already there.
    recording_ = true;
}

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    node->visit(queue_, parentTransformFor(node));
}

void RenderTexture::end() {
    flush();
    recording_ = false;
}

void RenderTexture::flush() {
    if (queue_.commands().empty()) return;
    Renderer* renderer = Renderer::forCurrentContext();
    if (!renderer) {
        logNoContextOnce();
        queue_.clear();
        return;
    }
    {
        TargetScope scope(*renderer);
        const auto& commands = queue_.commands();
        bool clips = std::any_of(commands.begin(), commands.end(),
                                 [](const RenderQueue::Command& c) { return !c.isQuad; });
        if (bindTarget(clips)) {
            renderer->drawQueue(queue_, Mat4::ortho(0, float(width_), 0, float(height_)));
            changed_ = true;
        }
    }
    queue_.clear();
}

AffineTransform RenderTexture::parentTransformFor(const Node* node) {
    AffineTransform transform = AffineTransform::identity();
    for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        // Only a scene at the root is left out; one that has a parent counts like any other node.
        // For scene > A > B > node, the loop gathers B, then A * B, and stops at the scene. A null
        // node or one without a parent gives the identity.
        if (!p->getParent() && dynamic_cast<const Scene*>(p)) break;
        transform = p->getNodeToParentTransform() * transform;
    }
    return transform;
}

Image RenderTexture::newImage() {
    Renderer* renderer = Renderer::forCurrentContext();
    if (!renderer) {
        logNoContextOnce();
        return {};
    }
    TargetScope scope(*renderer);
    if (!bindTarget()) return {};
    Image image = readTarget(width_, height_);
    std::vector<uint8_t> upright = topRowFirst(image);
    ReadBackBuffers::instance().give(std::exchange(image.rgba, std::move(upright)));
    unpremultiplyAlpha(image.rgba);
    return image;
}

void RenderTexture::saveToFile(const std::string& name, SaveCompletion completion) {
    save(name, std::move(completion), nullptr);
}

void RenderTexture::saveToFileKeepingPixels(const std::string& name, PixelsCompletion completion) {
    save(name, nullptr, std::move(completion));
}

void RenderTexture::save(const std::string& name, SaveCompletion completion,
                         PixelsCompletion pixelsCompletion) {
    // Brings the picture up to date with the nodes visited so far, since the pixels are read
    // during this call.
    if (recording_) flush();
    auto job = std::make_shared<SaveQueue::Job>();
    job->name = name;
    job->completion = std::move(completion);
    job->pixelsCompletion = std::move(pixelsCompletion);
    job->path = FileUtils::instance().writablePathFor(name);
    if (Renderer* renderer = Renderer::forCurrentContext()) {
        TargetScope scope(*renderer);
        // If binding fails, the image stays empty and the job is queued all the same, so the
        // completion still runs, with false.
        if (bindTarget()) job->image = readTarget(width_, height_);
    } else {
        logNoContextOnce();
    }
    SaveQueue::instance().add(std::move(job));
}

void RenderTexture::saveDataToFile(const std::string& name,
                                   std::function<std::vector<uint8_t>()> produce,
                                   SaveCompletion completion) {
    auto job = std::make_shared<SaveQueue::Job>();
    job->name = name;
    job->completion = std::move(completion);
    job->path = FileUtils::instance().writablePathFor(name);
    job->produce = std::move(produce);
    SaveQueue::instance().add(std::move(job));
}

RenderTexture::SaveUnit::SaveUnit() {
    SaveQueue::instance().openUnit();
}

RenderTexture::SaveUnit::~SaveUnit() {
    SaveQueue::instance().closeUnit();
}

size_t RenderTexture::pendingSaves() {
    return SaveQueue::instance().pending();
}

void RenderTexture::finishPendingSaves() {
    SaveQueue::instance().finishAll();
}

void RenderTexture::stopSaving() {
    SaveQueue::instance().stop();
}

void RenderTexture::draw(RenderQueue& queue, const AffineTransform& transform) {
    QuadCommand q;
    q.texture = texture_.get();
    // GL's first row is the picture's bottom one.
    const QuadVertex corners[4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        // Unit corners are scaled to pixels before the transform: in a 200x100 texture, corner (1,
        // 1) becomes (200, 100).
        Vec2 p = transform.apply({corners[i].x * float(width_), corners[i].y * float(height_)});
        q.vertices[i] = {p.x, p.y, corners[i].u, corners[i].v};
    }
    Color3B c = getDisplayedColor();
    q.color = {c.r, c.g, c.b, getDisplayedOpacity()};
    q.globalZ = getEffectiveGlobalZOrder();
    queue.addQuad(q);
}

}  // namespace lumi
