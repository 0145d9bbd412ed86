#include "engine/render/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderContext.h"

namespace engine {

RefPtr<Texture2D> Texture2D::createWithImage(Image* image) {
    if (!image) return {};
    auto t = makeRef<Texture2D>();
    if (!t) return {};
    image->premultiplyAlpha();
    t->image_ = image;
    t->decodeTried_ = true;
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
    t->decodeTried_ = true;
    t->width_ = width;
    t->height_ = height;
    return t;
}

Texture2D::~Texture2D() { releaseGL(); }

bool Texture2D::ensureDecoded() const {
    if (decodeTried_) return image_ || renderTarget_;
    decodeTried_ = true;
    image_ = Image::createFromFile(fileName_);
    if (!image_) return false;
    image_->premultiplyAlpha();
    width_ = image_->getWidth();
    height_ = image_->getHeight();
    return true;
}

int Texture2D::getPixelsWide() const {
    ensureDecoded();
    return width_;
}

int Texture2D::getPixelsHigh() const {
    ensureDecoded();
    return height_;
}

Image* Texture2D::getImage() const {
    ensureDecoded();
    return image_.get();
}

void Texture2D::setAntiAlias(bool linear) {
    if (linear_ == linear) return;
    linear_ = linear;
    dirty_ = true;
}

void Texture2D::releaseGL() {
    if (name_ && RenderContext::isActive() && generation_ == RenderContext::generation()) Gl::deleteTextures(1, &name_);
    name_ = 0;
}

unsigned Texture2D::glName() {
    if (!RenderContext::isActive()) return 0;
    if (name_ && generation_ != RenderContext::generation()) {
        name_ = 0;  // made in a context that is gone
        dirty_ = true;
    }
    if (name_ && !dirty_) return name_;
    if (!ensureDecoded() || width_ <= 0) return 0;
    if (!fitsTheGpu()) return 0;
    if (!name_) {
        Gl::genTextures(1, &name_);
        generation_ = RenderContext::generation();
    }
    Gl::bindTexture(GL_TEXTURE_2D, name_);
    GLint filter = linear_ ? GL_LINEAR : GL_NEAREST;
    Gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    Gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    Gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    Gl::texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    Gl::pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const void* data = image_ ? image_->pixels().data() : nullptr;
    Gl::texImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    dirty_ = false;
    return name_;
}

bool Texture2D::fitsTheGpu() const {
    GLint largest = 0;
    Gl::getIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest <= 0 || (width_ <= largest && height_ <= largest)) return true;
    if (!tooLargeReported_) {
        log("Texture2D: '%s' is %d x %d, larger than the %d this GPU takes; not drawn", fileName_.c_str(), width_,
            height_, largest);
        tooLargeReported_ = true;
    }
    return false;
}

unsigned Texture2D::bind(int unit) {
    Gl::activeTexture(GL_TEXTURE0 + unit);
    unsigned n = glName();
    Gl::bindTexture(GL_TEXTURE_2D, n);
    return n;
}

}  // namespace engine
