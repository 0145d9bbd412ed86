#include "engine/platform/PngCodec.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// libpng's simplified interface keeps its messages in the image; a failed call leaves it freed.
std::string messageOf(const png_image& image) { return image.message[0] ? image.message : "unknown libpng error"; }

// What the classic reader reads from, what it reads into and where it keeps its last error. It
// lives in memory libpng knows of, so it holds its values across libpng's error jump.
struct ReadState {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    char error[160] = {};
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
};

void readBytes(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (count > state->size - state->pos) png_error(png, "the file ends early");
    std::memcpy(out, state->data + state->pos, count);
    state->pos += count;
}

void onError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->error, sizeof state->error, "%s", message ? message : "unknown libpng error");
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

}  // namespace

// The classic reader, so the samples come through as they are stored: no gamma is applied (a
// picture reads the same whatever its gAMA chunk says) and 16-bit samples keep their high byte.
bool PngCodec::decodeRows(const uint8_t* data, size_t size, const RowBegin& begin, const Row& row, std::string& error,
                          int maxSide) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        error = size == 0 ? "no bytes" : "not a PNG file";
        return false;
    }
    ReadState state;
    state.data = data;
    state.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(png ? &png : nullptr, nullptr, nullptr);
        error = "no memory for the decoder";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        error = state.error;
        return false;
    }
    png_set_read_fn(png, &state, readBytes);
    png_set_user_limits(png, static_cast<png_uint_32>(maxSide), static_cast<png_uint_32>(maxSide));
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    png_set_expand(png);  // palette, low-bit grey and tRNS to 8-bit channels and alpha
    png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // opaque where the file has no alpha
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "an unexpected pixel layout");
    begin(static_cast<int>(width), static_cast<int>(height));
    if (passes > 1) {
        state.pixels.resize(rowBytes * height);
        state.rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y) state.rows[y] = state.pixels.data() + y * rowBytes;
        png_read_image(png, state.rows.data());
        for (png_uint_32 y = 0; y < height; ++y) row(static_cast<int>(y), state.rows[y]);
    } else {
        state.pixels.resize(rowBytes);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, state.pixels.data(), nullptr);
            row(static_cast<int>(y), state.pixels.data());
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool PngCodec::decode(const uint8_t* data, size_t size, Pixels& out, std::string& error, int maxSide) {
    out = {};
    Pixels read;
    const bool ok = decodeRows(
        data, size,
        [&](int width, int height) {
            read.width = width;
            read.height = height;
            read.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        },
        [&](int y, const uint8_t* rgba) {
            const size_t rowBytes = static_cast<size_t>(read.width) * 4;
            std::memcpy(read.rgba.data() + static_cast<size_t>(y) * rowBytes, rgba, rowBytes);
        },
        error, maxSide);
    if (ok) out = std::move(read);
    return ok;
}

bool PngCodec::encode(const uint8_t* rgba, int width, int height, std::string& out, std::string& error) {
    out.clear();
    if (!rgba || width <= 0 || height <= 0) {
        error = "no pixels";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    // The first call measures, the second writes into a buffer of that size.
    png_alloc_size_t bytes = 0;
    if (!png_image_write_to_memory(&image, nullptr, &bytes, 0, rgba, 0, nullptr)) {
        error = messageOf(image);
        return false;
    }
    out.resize(bytes);
    if (!png_image_write_to_memory(&image, out.data(), &bytes, 0, rgba, 0, nullptr)) {
        error = messageOf(image);
        out.clear();
        return false;
    }
    out.resize(bytes);
    return true;
}

}  // namespace engine
