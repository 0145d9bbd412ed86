#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {

// Pixels in memory: RGBA, 8 bits a channel, rows from the top. Textures keep one so that they can
// be uploaded lazily (no GL needed to load or measure) and again after a context is lost.
class Image : public Ref {
public:
    static RefPtr<Image> create(int width, int height);  // transparent black
    static RefPtr<Image> createFromFile(const std::string& name);  // PNG asset by name; null + log on failure
    static RefPtr<Image> createFromMemory(const uint8_t* data, size_t size);  // PNG bytes; null when not one
    // Takes pixels decoded elsewhere (as RGBA, width x height, premultiplied or not).
    static RefPtr<Image> adoptPixels(int width, int height, std::vector<uint8_t>&& rgba, bool premultiplied);
    // The log line of a named picture that does not decode.
    static void logUndecodable(const std::string& name, const std::string& error);
    // The same, with the reason a picture could not be decoded.
    static RefPtr<Image> decode(const uint8_t* data, size_t size, std::string& error);
    static constexpr int kMaxSide = 16384;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    const uint8_t* pixelAt(int x, int y) const { return &pixels_[(static_cast<size_t>(y) * width_ + x) * 4]; }
    bool isPremultiplied() const { return premultiplied_; }
    void setPremultiplied(bool on) { premultiplied_ = on; }  // for pixels written that way

    void premultiplyAlpha();
    static void premultiply(std::vector<uint8_t>& rgba);  // the same, on bare RGBA pixels
    void unpremultiplyAlpha();
    void flipRows();
    bool savePng(const std::string& path) const;  // with its alpha channel

private:
    int width_ = 0, height_ = 0;
    bool premultiplied_ = false;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
