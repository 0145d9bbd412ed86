#include "engine/render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Converts any decoded surface to RGBA bytes.
RefPtr<Image> fromSurface(SDL_Surface* loaded) {
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return {};
    RefPtr<Image> img = Image::create(rgba->w, rgba->h);
    if (img) {
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            std::memcpy(&img->pixels()[static_cast<size_t>(y) * rgba->w * 4], row, static_cast<size_t>(rgba->w) * 4);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return img;
}

}  // namespace

RefPtr<Image> Image::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return {};
    auto img = makeRef<Image>();
    if (!img) return {};
    img->width_ = width;
    img->height_ = height;
    img->pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    return img;
}

RefPtr<Image> Image::createFromMemory(const uint8_t* data, size_t size) {
    if (!data || size == 0) return {};
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return {};
    return fromSurface(IMG_Load_RW(rw, 1));
}

RefPtr<Image> Image::createFromFile(const std::string& name) {
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(name);
    if (bytes.empty()) {
        log("Image: cannot read '%s'", name.c_str());
        return {};
    }
    RefPtr<Image> img = createFromMemory(bytes.data(), bytes.size());
    if (!img) log("Image: '%s' is not a picture we can decode (%s)", name.c_str(), IMG_GetError());
    return img;
}

void Image::premultiplyAlpha() {
    if (premultiplied_) return;
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        for (int c = 0; c < 3; ++c) pixels_[i + c] = static_cast<uint8_t>((pixels_[i + c] * a + 127) / 255);
    }
    premultiplied_ = true;
}

void Image::unpremultiplyAlpha() {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            unsigned v = (pixels_[i + c] * 255u + a / 2) / a;
            pixels_[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
    premultiplied_ = false;
}

void Image::flipRows() {
    size_t rowBytes = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(rowBytes);
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &pixels_[static_cast<size_t>(y) * rowBytes];
        uint8_t* b = &pixels_[static_cast<size_t>(height_ - 1 - y) * rowBytes];
        std::memcpy(tmp.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, tmp.data(), rowBytes);
    }
}

bool Image::savePng(const std::string& path) const {
    if (pixels_.empty()) return false;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                        width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) log("Image: cannot write '%s' (%s)", path.c_str(), IMG_GetError());
    return ok;
}

}  // namespace engine
