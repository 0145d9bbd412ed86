/*
 * Makes RGBA pictures from a blank size, encoded bytes, a file or ready pixels, converts them
 * between straight and premultiplied alpha, flips them and writes them as PNG. Loading from a file
 * or from memory ends in decode(), which leaves the pixels marked as straight alpha. The factories
 * return null on failure, and premultiplied_ records which form pixels_ is in, so the conversions
 * change both together.
 */
#include "engine/render/Image.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PictureCodec.h"
#include "engine/platform/PngCodec.h"

namespace engine {

RefPtr<Image> Image::create(int width, int height) {
    // With both sides at most 16384 the byte count below peaks at 2^30, which fits even a 32-bit
    // size_t.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
    auto img = makeRef<Image>();
    if (!img) return {};
    img->width_ = width;
    img->height_ = height;
    img->pixels_.assign(static_cast<size_t>(width) * height * 4, 0);
    return img;
}

RefPtr<Image> Image::createFromMemory(const uint8_t* data, size_t size) {
    std::string error;
    return decode(data, size, error);
}

RefPtr<Image> Image::decode(const uint8_t* data, size_t size, std::string& error) {
    PngCodec::Pixels decoded;
    if (!PictureCodec::decode(data, size, decoded, error, kMaxSide)) return {};
    auto img = makeRef<Image>();
    if (!img) {
        error = "no memory for the picture";
        return {};
    }
    img->width_ = decoded.width;
    img->height_ = decoded.height;
    img->pixels_ = std::move(decoded.rgba);
    return img;
}

RefPtr<Image> Image::createFromFile(const std::string& name) {
    std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(name);
    if (bytes.empty()) {
        log("Image: cannot read '%s'", name.c_str());
        return {};
    }
    std::string error;
    RefPtr<Image> img = decode(bytes.data(), bytes.size(), error);
    if (!img) logUndecodable(name, error);
    return img;
}

RefPtr<Image> Image::adoptPixels(int width, int height, std::vector<uint8_t>&& rgba, bool premultiplied) {
    // The buffer has to match the size exactly, since pixelAt() and flipRows() compute offsets
    // from the sides without checking them.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return {};
    auto img = makeRef<Image>();
    if (!img) return {};
    img->width_ = width;
    img->height_ = height;
    img->pixels_ = std::move(rgba);
    img->premultiplied_ = premultiplied;
    return img;
}

void Image::logUndecodable(const std::string& name, const std::string& error) {
    log("Image: '%s' is not a picture we can decode (%s)", name.c_str(), error.c_str());
}

void Image::premultiplyAlpha() {
    if (premultiplied_) return;
    premultiply(pixels_);
    premultiplied_ = true;
}

void Image::premultiply(std::vector<uint8_t>& rgba) {
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        // Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100. Alpha
        // 255 leaves a channel as it was.
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

void Image::unpremultiplyAlpha() {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        unsigned a = pixels_[i + 3];
        // Alpha 0 has no colour to recover and would divide by zero; at 255 both forms are equal.
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            // Rounded as well, yet the round trip loses precision: 200 at alpha 128 became 100 and
            // comes back as 199. The cap below covers a channel larger than its alpha.
            unsigned v = (pixels_[i + c] * 255u + a / 2) / a;
            pixels_[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
    premultiplied_ = false;
}

void Image::flipRows() {
    size_t rowBytes = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(rowBytes);
    // With an odd height the middle row stays put: 5 rows swap 0 with 4 and 1 with 3.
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
    std::string png, error;
    // The PNG is finished in memory first, so a failed encode returns before the target path is
    // touched.
    if (!PngCodec::encode(pixels_.data(), width_, height_, png, error)) {
        log("Image: cannot encode '%s' (%s)", path.c_str(), error.c_str());
        return false;
    }
    if (!FileUtils::getInstance()->writeFileAtomically(path, png)) {
        log("Image: cannot write '%s'", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
