/*
 * Tells a picture's format by its first bytes and hands the work to the matching codec, passing
 * the caller's arguments on unchanged. Anything that is not WebP goes to PngCodec, which reports
 * what it cannot read.
 */
#include "engine/platform/PictureCodec.h"

#include <cstring>

#if VANTOR_HAS_WEBP
#include "engine/platform/WebpCodec.h"
#endif

namespace engine {

#if !VANTOR_HAS_WEBP
namespace {

// A build without libwebp still says what the file is.
bool refuseWebp(std::string& error) {
    error = "a WebP picture, which this build does not read";
    return false;
}

}  // namespace
#endif

bool PictureCodec::isWebp(const uint8_t* data, size_t size) {
    // The size test comes first so that both comparisons stay inside the buffer. Bytes 4 to 7 are
    // not looked at.
    return data && size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

bool PictureCodec::decode(const uint8_t* data, size_t size, PngCodec::Pixels& out, std::string& error, int maxSide) {
    if (!isWebp(data, size)) return PngCodec::decode(data, size, out, error, maxSide);
#if VANTOR_HAS_WEBP
    return WebpCodec::decode(data, size, out, error, maxSide);
#else
    out = {};
    return refuseWebp(error);
#endif
}

bool PictureCodec::decodeRows(const uint8_t* data, size_t size, const PngCodec::RowBegin& begin,
                              const PngCodec::Row& row, std::string& error, int maxSide) {
    if (!isWebp(data, size)) return PngCodec::decodeRows(data, size, begin, row, error, maxSide);
#if VANTOR_HAS_WEBP
    return WebpCodec::decodeRows(data, size, begin, row, error, maxSide);
#else
    // Refused before begin or row is called.
    return refuseWebp(error);
#endif
}

}  // namespace engine
