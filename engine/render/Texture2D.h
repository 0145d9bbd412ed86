#pragma once
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"
#include "engine/render/PictureDecoder.h"

namespace engine {

// A picture on the GPU, premultiplied by alpha. It goes up to GL on first use, so headless runs
// without a context load and measure textures all the same. A file texture decodes lazily (only
// its name is kept until a size or the pixels are asked for) and lets its pixels go once they are
// on the GPU: a new context reads the file again. A texture made from pixels in memory keeps them,
// having nothing else to come back from. An alpha page is one channel (the glyph pages of text):
// a quarter of the memory, drawn with its colour from the vertices.
class Texture2D : public Ref {
public:
    static RefPtr<Texture2D> createWithImage(Image* image);  // takes the pixels (premultiplies)
    static RefPtr<Texture2D> createFromFile(const std::string& name);  // null when the file is missing
    static RefPtr<Texture2D> createRenderTarget(int width, int height);  // GL only, no pixels
    static RefPtr<Texture2D> createAlphaPage(int width, int height);  // transparent, one byte a pixel
    ~Texture2D() override;

    // A file texture's file is read now and decoded on another thread, so that the first size or
    // draw asked for finds it done, or nearly: an app's atlases then decode side by side while its
    // first screen is built. Nothing where the port has no threads, or once the pixels are known.
    void decodeAhead();

    // A file texture kept on the GPU at half its size (a picture with even sides; others stay
    // whole), for a screen that shows it at half or less: a quarter of the memory and nothing
    // lost to the eye. Sizes and texture coordinates stay those of the whole picture. A change
    // reads the file again when the texture is next drawn.
    void setHalfSize(bool half);
    bool isHalfSize() const { return half_; }

    // A file texture's file has new pixels of the same size (a whole picture has arrived where
    // the package held a part of it): they are read now and take the old ones' place, so every
    // frame and sprite of it stays as it is and its content version changes. False, with a log
    // line, when the file is no picture of the texture's size: the texture keeps what it shows.
    bool reloadFile();

    int getPixelsWide() const;
    int getPixelsHigh() const;
    Size getContentSize() const {
        return Size(static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh()));
    }
    bool isRenderTarget() const { return renderTarget_; }
    bool isAlphaOnly() const { return alphaOnly_; }
    bool hasPremultipliedAlpha() const { return true; }
    // Whether the pixels are held on the CPU now (a file texture drops them once uploaded).
    bool hasPixelsInMemory() const { return image_ || !alpha_.empty(); }

    // An alpha page's pixels, rows from the top; after writing, say which rows changed.
    uint8_t* alphaPixels() { return alpha_.empty() ? nullptr : alpha_.data(); }
    void markRowsChanged(int firstRow, int rowCount);
    void setAntiAlias(bool linear);
    // Changes with whatever the texture shows (an upload, new glyphs, a render target drawn
    // into): no two contents of any texture have the same number.
    uint64_t contentVersion() const { return version_; }
    void markContentChanged();

    // GL side; need a current context. bind() uploads when needed and answers the GL name (0: none).
    unsigned bind(int unit = 0);
    unsigned glName();

private:
    bool ensurePixels() const;
    bool fitsTheGpu() const;
    Size storedSize() const;
    void upload();
    void releaseGL();

    // What the other thread hands back: plain pixels, since engine objects are not shared.
    struct Decoded {
        PictureDecoder::Result picture;
        std::string error;
        bool half = false;  // the size asked for
        bool ok = false;
        bool unread = false;  // the file could not be read at all (said in the log)
    };
    Decoded decodeFile() const;  // the file read and decoded now, at the size asked for

    mutable RefPtr<Image> image_;
    mutable std::future<Decoded> ahead_;
    std::vector<uint8_t> alpha_;
    std::string fileName_;
    mutable bool sizeKnown_ = false;
    mutable bool unreadable_ = false;
    mutable int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    bool alphaOnly_ = false;
    bool linear_ = true;
    bool half_ = false;
    bool dirty_ = true;
    int changedFrom_ = 0, changedTo_ = 0;  // rows of an alpha page waiting to go up
    unsigned name_ = 0;
    uint32_t generation_ = 0;
    uint64_t version_ = 0;
    mutable bool tooLargeReported_ = false;
};

}  // namespace engine
