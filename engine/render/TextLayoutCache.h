#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/TextLayout.h"

namespace engine {

// Text layouts by everything TextLayout::layout is given (text, face, size, wrapping width): a
// label whose text comes again (a tile's number, a caption) is not shaped again. A layout holds
// faces of the font cache it was made with; when that cache starts anew the layouts go with it.
// Holds the most recent kMaxEntries. Released with the other single instances.
class TextLayoutCache {
public:
    static constexpr size_t kMaxEntries = 2048;

    static TextLayoutCache* getInstance();
    static void destroyInstance();

    const TextLayout::Result& layout(const std::string& utf8, FT_Face primary, float size, float maxWidth);
    size_t size() const { return entries_.size(); }

private:
    // text, face, size, width (the floats as they are: a layout is the same only for the same ones)
    using Key = std::tuple<std::string, FT_Face, float, float>;
    std::map<Key, TextLayout::Result> entries_;
    std::deque<Key> order_;  // oldest first
    uint32_t fontGeneration_ = 0;
};

}  // namespace engine
