/*
 * Remembers finished text layouts in a map, with a queue of the same keys in insertion order to
 * choose what to drop.
 */
#include "engine/render/TextLayoutCache.h"

#include "engine/base/Singletons.h"
#include "engine/render/FontCache.h"

namespace engine {

namespace {
TextLayoutCache* g_layouts = nullptr;
}

TextLayoutCache* TextLayoutCache::getInstance() {
    if (!g_layouts) {
        g_layouts = new TextLayoutCache();
        registerSingletonRelease(&TextLayoutCache::destroyInstance);
    }
    return g_layouts;
}

void TextLayoutCache::destroyInstance() {
    delete g_layouts;
    g_layouts = nullptr;
}

const TextLayout::Result& TextLayoutCache::layout(const std::string& utf8, FT_Face primary, float size,
                                                  float maxWidth) {
    // Must run before the lookup, as old entries hold faces of the earlier font cache. Both
    // containers are cleared together to stay in step.
    if (fontGeneration_ != FontCache::generation()) {
        entries_.clear();
        order_.clear();
        fontGeneration_ = FontCache::generation();
    }
    Key key(utf8, primary, size, maxWidth);
    auto it = entries_.find(key);
    if (it != entries_.end()) return it->second;
    // A hit does not move its key, so the entry inserted first goes, even if used recently.
    // References returned earlier to that entry end here.
    if (entries_.size() >= kMaxEntries) {
        entries_.erase(order_.front());
        order_.pop_front();
    }
    // Copied before the move below empties the key.
    order_.push_back(key);
    return entries_.emplace(std::move(key), TextLayout::layout(utf8, primary, size, maxWidth)).first->second;
}

}  // namespace engine
