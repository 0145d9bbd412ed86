/*
 * Keeps a picture's pixels on the CPU until a GL name is asked for, then sends them up. bind()
 * goes through glName(), which picks between nothing to do, a partial upload of changed rows and a
 * full upload() fed by ensurePixels(). dirty_ asks for the full upload, changedFrom_ and
 * changedTo_ for the partial one, and generation_ tells whether name_ belongs to the current
 * context. half_ alters only the pixels stored: width_ and height_ stay those of the whole
 * picture.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/PictureDecoder.h"
#include "engine/render/RenderContext.h"

namespace engine {

RefPtr<Texture2D> Texture2D::createWithImage(Image* image) {
    if (!image) return {};
    auto t = makeRef<Texture2D>();
    if (!t) return {};
    // Done in place, on the caller's own image.
    image->premultiplyAlpha();
    t->image_ = image;
    t->sizeKnown_ = true;
    t->width_ = image->getWidth();
    t->height_ = image->getHeight();
    return t;
}

RefPtr<Texture2D> Texture2D::createFromFile(const std::string& name) {
    if (name.empty()) return {};
    auto t = makeRef<Texture2D>();
    if (!t) return {};
    // Decoding waits for the first size or draw; a missing file is refused at once.
    if (!FileUtils::getInstance()->isFileExist(name)) return {};
    t->fileName_ = name;
    return t;
}

RefPtr<Texture2D> Texture2D::createRenderTarget(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    auto t = makeRef<Texture2D>();
    if (!t) return {};
    t->renderTarget_ = true;
    t->sizeKnown_ = true;
    t->width_ = width;
    t->height_ = height;
    return t;
}

RefPtr<Texture2D> Texture2D::createAlphaPage(int width, int height) {
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return {};
    auto t = makeRef<Texture2D>();
    if (!t) return {};
    t->alphaOnly_ = true;
    // Width and height are at least 1, so alpha_ is never empty for a page; ensurePixels() relies
    // on that. At the cap a page takes 8192 x 8192 = 67,108,864 bytes.
    t->alpha_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    t->sizeKnown_ = true;
    t->width_ = width;
    t->height_ = height;
    return t;
}

Texture2D::~Texture2D() { releaseGL(); }

// The pixels of a file texture, read again whenever they are wanted and not held.
bool Texture2D::ensurePixels() const {
    // A render target counts as ready though it has no pixels: upload() then passes null, which
    // allocates storage only.
    if (image_ || !alpha_.empty() || renderTarget_) return true;
    if (fileName_.empty() || unreadable_) return false;
    Decoded d;
    // get() waits for the worker if it is still decoding, and leaves the future invalid, so a
    // result is used once.
    if (ahead_.valid()) d = ahead_.get();
    if (!d.ok || d.half != half_) {
        // Not decoded ahead, or at the other size than is wanted now.
        d = decodeFile();
        if (d.unread) {
            unreadable_ = true;
            return false;
        }
    }
    if (d.ok) {
        PngCodec::Pixels& kept = d.picture.pixels;
        image_ = Image::adoptPixels(kept.width, kept.height, std::move(kept.rgba), true);
    } else {
        Image::logUndecodable(fileName_, d.error);
    }
    // The flag keeps later calls from reading a bad file again at every draw; only a successful
    // reloadFile() clears it.
    if (!image_) {
        unreadable_ = true;
        return false;
    }
    // For a 200 x 100 file kept at half size the image is 100 x 50, yet these become 200 and 100.
    width_ = d.picture.fullWidth;
    height_ = d.picture.fullHeight;
    sizeKnown_ = true;
    return true;
}

Texture2D::Decoded Texture2D::decodeFile() const {
    Decoded d;
    d.half = half_;
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fileName_);
    if (bytes.empty()) {
        log("Image: cannot read '%s'", fileName_.c_str());
        d.unread = true;
        return d;
    }
    d.ok = PictureDecoder::decode(bytes.data(), bytes.size(), half_, d.picture, d.error, Image::kMaxSide);
    return d;
}

bool Texture2D::reloadFile() {
    if (fileName_.empty()) return false;
    // Left pending, that result could be picked up by ensurePixels() after a lost context and
    // bring the old picture back.
    if (ahead_.valid()) ahead_.get();  // the old file's pixels
    Decoded d = decodeFile();
    if (!d.ok) {
        if (!d.unread) Image::logUndecodable(fileName_, d.error);
        return false;
    }
    // Whole sizes are compared, so a halved texture passes too. While no size is known, any size
    // is accepted.
    if (sizeKnown_ && (d.picture.fullWidth != width_ || d.picture.fullHeight != height_)) {
        log("Texture2D: '%s' is now %d x %d, not the %d x %d its frames were cut from; it keeps its pixels",
            fileName_.c_str(), d.picture.fullWidth, d.picture.fullHeight, width_, height_);
        return false;
    }
    PngCodec::Pixels& kept = d.picture.pixels;
    RefPtr<Image> image = Image::adoptPixels(kept.width, kept.height, std::move(kept.rgba), true);
    if (!image) return false;
    // Nothing shown has changed up to here, so each failure above leaves the texture as it was.
    // name_ stays, and the next upload() refills it.
    image_ = image;
    width_ = d.picture.fullWidth;
    height_ = d.picture.fullHeight;
    sizeKnown_ = true;
    unreadable_ = false;
    dirty_ = true;
    markContentChanged();
    return true;
}

void Texture2D::setHalfSize(bool half) {
    if (fileName_.empty() || half == half_) return;
    half_ = half;
    // Read again at the new size when next drawn (or measured, which the size does not change).
    image_.reset();
    dirty_ = true;
}

void Texture2D::decodeAhead() {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    // The file is read on the calling thread; the worker gets its own bytes and a copy of half_,
    // and touches no member. If half_ changes meanwhile, ensurePixels() drops the result and
    // decodes again. Destroying the texture waits for a running decode, as a future from
    // std::async does.
    if (fileName_.empty() || sizeKnown_ || unreadable_ || ahead_.valid()) return;
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(fileName_);
    if (bytes.empty()) return;  // the first use reads again and says why
    try {
        ahead_ = std::async(std::launch::async, [bytes = std::move(bytes), half = half_] {
            Decoded d;
            d.half = half;
            d.ok = PictureDecoder::decode(bytes.data(), bytes.size(), half, d.picture, d.error, Image::kMaxSide);
            return d;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first use decodes, as without this.
    }
#endif
}

int Texture2D::getPixelsWide() const {
    // The first call may read and decode the file; if that fails the answer is 0.
    if (!sizeKnown_) ensurePixels();
    return width_;
}

int Texture2D::getPixelsHigh() const {
    if (!sizeKnown_) ensurePixels();
    return height_;
}

void Texture2D::markRowsChanged(int firstRow, int rowCount) {
    if (!alphaOnly_ || rowCount <= 0) return;
    // The range is half open and cut to the page: with height 256, rows from 250 for 10 become 250
    // to 256.
    const int from = std::max(0, firstRow), to = std::min(height_, firstRow + rowCount);
    if (from >= to) return;
    if (changedFrom_ >= changedTo_) {
        changedFrom_ = from;
        changedTo_ = to;
    } else {
        // One range covers all waiting changes: 0 to 10 and then 40 to 50 gives 0 to 50, the
        // untouched rows between included.
        changedFrom_ = std::min(changedFrom_, from);
        changedTo_ = std::max(changedTo_, to);
    }
}

void Texture2D::markContentChanged() {
    // One counter for all textures, which keeps versions distinct among them. It hands out 1
    // first, so 0 means the content was never marked.
    static uint64_t last = 0;
    version_ = ++last;
}

void Texture2D::setAntiAlias(bool linear) {
    if (linear_ == linear) return;
    linear_ = linear;
    // Filters are set only in upload(), so a change costs a full one, and for a file texture
    // already uploaded another read of its file.
    dirty_ = true;
}

void Texture2D::releaseGL() {
    // After a context change the same number may name someone else's texture, so it is deleted
    // only in the context that made it. GL can hand a deleted number out again, hence GlState is
    // told first.
    if (name_ && RenderContext::isActive() && generation_ == RenderContext::generation()) {
        GlState::forgetTexture(name_);
        Gl::deleteTextures(1, &name_);
    }
    name_ = 0;
}

unsigned Texture2D::glName() {
    if (!RenderContext::isActive()) return 0;
    if (name_ && generation_ != RenderContext::generation()) {
        name_ = 0;  // made in a context that is gone
        dirty_ = true;
    }
    if (name_ && !dirty_) {
        if (changedFrom_ < changedTo_) {
            // New glyphs: only the rows they landed in go up (GLES 2 uploads whole rows).
            GlState::bindTexture(0, name_);
            Gl::pixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Rows 10 to 14 of a page 256 wide start at byte 2560 and send 4 rows.
            Gl::texSubImage2D(GL_TEXTURE_2D, 0, 0, changedFrom_, width_, changedTo_ - changedFrom_, GL_ALPHA,
                              GL_UNSIGNED_BYTE, &alpha_[static_cast<size_t>(changedFrom_) * width_]);
            changedFrom_ = changedTo_ = 0;
        }
        return name_;
    }
    // ensurePixels() must come first: it may set width_, and fitsTheGpu() measures the image it
    // loads. On failure dirty_ stays set, so the next call comes back here.
    if (!ensurePixels() || width_ <= 0) return 0;
    if (!fitsTheGpu()) return 0;
    upload();
    return name_;
}

void Texture2D::upload() {
    markContentChanged();
    if (!name_) {
        Gl::genTextures(1, &name_);
        generation_ = RenderContext::generation();
    }
    GlState::bindTexture(0, name_);
    GLint filter = linear_ ? GL_LINEAR : GL_NEAREST;
    // No mipmaps are uploaded, and GL's default minifying filter would need them. Clamping is what
    // GLES 2 demands for sizes that are not powers of two.
    Gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    Gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    Gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    Gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are packed tightly. With GL's default alignment of 4, an alpha page 5 wide would be
    // read as 8 bytes a row.
    Gl::pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (alphaOnly_) {
        Gl::texImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width_, height_, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha_.data());
    } else {
        const void* data = image_ ? image_->pixels().data() : nullptr;
        const Size stored = storedSize();
        Gl::texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(stored.width),
                       static_cast<GLsizei>(stored.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    }
    dirty_ = false;
    changedFrom_ = changedTo_ = 0;
    // On the GPU now: a file texture can read its pixels again should the context go.
    if (!fileName_.empty()) image_.reset();
}

// What goes up to GL: the pixels held (half size, for a halved file texture), else the size.
Size Texture2D::storedSize() const {
    if (image_) return Size(static_cast<float>(image_->getWidth()), static_cast<float>(image_->getHeight()));
    return Size(static_cast<float>(width_), static_cast<float>(height_));
}

bool Texture2D::fitsTheGpu() const {
    GLint largest = 0;
    Gl::getIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    const Size stored = storedSize();
    // An answer of 0 or less is taken as no known limit.
    if (largest <= 0 || (stored.width <= static_cast<float>(largest) && stored.height <= static_cast<float>(largest)))
        return true;
    if (!tooLargeReported_) {
        log("Texture2D: '%s' is %d x %d, larger than the %d this GPU takes; not drawn", fileName_.c_str(), width_,
            height_, largest);
        tooLargeReported_ = true;
    }
    return false;
}

unsigned Texture2D::bind(int unit) {
    // Uploading binds to unit 0, so the unit asked for is bound afterwards. A name of 0 is bound
    // as well, leaving no texture there.
    unsigned n = glName();
    GlState::bindTexture(unit, n);
    return n;
}

}  // namespace engine
