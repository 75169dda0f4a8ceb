#pragma once

#include <string>

#include "platform/core/Node.hpp"

namespace lumi {

class Texture2D;
class SpriteFrame;
class ProgramState;

// An image on screen. A sprite keeps the file name it was made from and can swap its image by
// name. A missing image gives an empty sprite (size 0) and one log line per name, never a crash.
class Sprite : public Node {
  public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    const char* typeName() const override { return "Sprite"; }

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    // Swaps the image for the named file, taking its whole size.
    void setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rect, bool rotated = false);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    const std::string& getFileName() const { return fileName_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setProgramState(ProgramState* state);
    ProgramState* getProgramState() const { return programState_.get(); }

    void draw(RenderQueue& queue, const AffineTransform& transform) override;

  protected:
    template <typename Init>
    static Sprite* build(Init init);

    Sprite();
    ~Sprite() override;

    RefPtr<Texture2D> texture_;
    RefPtr<ProgramState> programState_;
    Rect rect_;
    bool rectRotated_ = false;
    std::string fileName_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace lumi
