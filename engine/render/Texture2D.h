#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"

namespace engine {

// A picture on the GPU. Its pixels stay in memory, premultiplied by alpha, and go up to GL on
// first use, so headless runs without a context load and measure textures all the same.
// A file texture decodes lazily: only its name is kept until a size or the pixels are asked for.
class Texture2D : public Ref {
public:
    static RefPtr<Texture2D> createWithImage(Image* image);          // takes the pixels (premultiplies)
    static RefPtr<Texture2D> createFromFile(const std::string& name); // null when the file is missing
    static RefPtr<Texture2D> createRenderTarget(int width, int height);  // GL only, no pixels
    ~Texture2D() override;

    int getPixelsWide() const;
    int getPixelsHigh() const;
    Size getContentSize() const { return Size(static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh())); }
    Image* getImage() const;   // null for render targets or an unreadable file
    bool isRenderTarget() const { return renderTarget_; }
    bool hasPremultipliedAlpha() const { return true; }

    // Marks the pixels changed (the glyph atlas writes into them); the next bind uploads again.
    void markDirty() { dirty_ = true; }
    void setAntiAlias(bool linear);

    // GL side; need a current context. bind() uploads when needed and answers the GL name (0: none).
    unsigned bind(int unit = 0);
    unsigned glName();

private:
    bool ensureDecoded() const;
    bool fitsTheGpu() const;
    void releaseGL();

    mutable RefPtr<Image> image_;
    std::string fileName_;
    mutable bool decodeTried_ = false;
    mutable int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    bool linear_ = true;
    bool dirty_ = true;
    unsigned name_ = 0;
    uint32_t generation_ = 0;
    mutable bool tooLargeReported_ = false;
};

}  // namespace engine
