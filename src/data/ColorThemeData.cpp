/*
 * Holds the chosen theme, the ownership states and the custom colour in one shared object, and
 * mirrors them in the key-value store. The first getInstance call builds the object and loads the
 * stored values over its defaults. After that a setter changes the fields, saves them and only
 * then tells the listeners, so a listener sees the new state already stored. The dark colour is a
 * cached value: it must be derived again whenever the theme index or the custom colour changes.
 */
#include "data/ColorThemeData.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Singletons.h"
#include "engine/platform/KeyValueStore.h"
#include "kit/KtTools.h"

namespace {

ColorThemeData* g_themeData = nullptr;

constexpr engine::Color4B kThemeColors[ColorThemeData::THEME_COUNT] = {
    {18, 196, 248, 255}, {217, 50, 105, 255}, {164, 51, 198, 255}, {31, 137, 71, 255}, {245, 173, 36, 255},
    {255, 111, 32, 255}, {234, 43, 234, 255}, {91, 103, 226, 255}, {76, 88, 94, 255},
};

// Guards the indexing of both the colour table and the state array. The custom theme's index, 9,
// fails it because it has no entry in either.
bool isBuiltIn(int index) { return index >= 0 && index < ColorThemeData::THEME_COUNT; }

std::string stateKey(int index) {
    char key[64];
    std::snprintf(key, sizeof key, data_theme_state, index);
    return key;
}

// The C library's decimal reading, kept within range: digits after optional blanks and sign, up to
// the first other character, 0 when there are none; a number too large for 64 bits saturates
// instead of being undefined as atoi's would be. The caller keeps the low 8 bits.
uint8_t channel(const std::string& text) {
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    // Going through unsigned keeps negative numbers well defined: "300" gives 44 and "-1" gives
    // 255.
    return static_cast<uint8_t>(static_cast<unsigned long long>(v) & 0xFF);
}

uint8_t low8(int v) { return static_cast<uint8_t>(static_cast<unsigned>(v) & 0xFF); }

}  // namespace

// Returns null if the allocation fails, and the next call tries again.
ColorThemeData* ColorThemeData::getInstance() {
    if (!g_themeData) {
        g_themeData = new (std::nothrow) ColorThemeData();
        if (!g_themeData) return nullptr;
        engine::registerSingletonRelease(&ColorThemeData::releaseInstance);
        g_themeData->readData();
    }
    return g_themeData;
}

void ColorThemeData::releaseInstance() {
    ColorThemeData* old = g_themeData;
    // Cleared before the release so that the global never points to a destroyed object. A later
    // getInstance builds a new one and reads the store again.
    g_themeData = nullptr;
    if (old) old->release();
}

ColorThemeData::ColorThemeData() : customColor(kThemeColors[0]) { deriveColor(); }

ColorThemeData::~ColorThemeData() { listeners.clear(); }

void ColorThemeData::dataChanged() { listeners.notify(KT_DATA_THEME); }

void ColorThemeData::addAListener(KtDataChangeListener* listener) { listeners.add(listener, KT_DATA_THEME); }

void ColorThemeData::removeAListener(KtDataChangeListener* listener) { listeners.remove(listener); }

void ColorThemeData::readData() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    const bool marked = store->getBoolForKey(data_theme_saved, false);
    if (!marked && !hasStoredTheme()) {
        // First start: the defaults are stored before the marker. If the app stops in between,
        // hasStoredTheme finds the values next time and they are read, not overwritten.
        saveData();
        store->setBoolForKey(data_theme_saved, true);
        store->flush();
        return;
    }
    // The marker alone lost or unreadable is no first start: the themes bought stay.
    if (!marked) engine::log("ColorThemeData: the theme marker is missing or unreadable; reading the themes stored");
    int index = store->getIntegerForKey(data_theme_index, 0);
    if (isBuiltIn(index) || index == CUSTOM_THEME) {
        themeIndex = index;
    } else {
        engine::log("ColorThemeData: stored theme index %d is not a theme; using theme 0", index);
        themeIndex = 0;
    }
    for (int i = 0; i < THEME_COUNT; ++i) {
        // A missing key keeps the default, so theme 0 stays owned.
        std::string key = stateKey(i);
        // As stored: owned is 1 or more (the panel's test), so an edited 0 or -1 is not owned.
        if (store->hasKey(key)) themeState[i] = store->getIntegerForKey(key, themeState[i]);
    }
    std::string text = store->getStringForKey(data_theme_color, "");
    if (!text.empty() && !parseColorText(text, customColor))
        engine::log("ColorThemeData: stored colour \"%s\" is not R#G#B#A; kept the default", text.c_str());
    // Needs both the index and the custom colour, so it comes after both are read.
    deriveColor();
    if (!marked) {
        store->setBoolForKey(data_theme_saved, true);
        store->flush();
    }
}

bool ColorThemeData::hasStoredTheme() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    if (store->hasKey(data_theme_index) || store->hasKey(data_theme_color)) return true;
    for (int i = 0; i < THEME_COUNT; ++i)
        if (store->hasKey(stateKey(i))) return true;
    return false;
}

void ColorThemeData::saveData() {
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    store->setIntegerForKey(data_theme_index, themeIndex);
    for (int i = 0; i < THEME_COUNT; ++i) store->setIntegerForKey(stateKey(i), themeState[i]);
    store->setStringForKey(data_theme_color, colorText(customColor));
    store->flush();
}

engine::Color4B ColorThemeData::getMainColor() const { return getThemeColor(themeIndex); }

engine::Color4B ColorThemeData::getThemeColor(int index) const {
    // Every index outside 0-8, not just 9, gives the custom colour.
    return isBuiltIn(index) ? kThemeColors[index] : customColor;
}

int ColorThemeData::getThemeState(int index) const { return isBuiltIn(index) ? themeState[index] : 0; }

void ColorThemeData::setThemeIndex(int index) {
    // The custom theme cannot be chosen here; only setMainColor switches to it.
    if (!isBuiltIn(index) || index == themeIndex) return;
    themeIndex = index;
    deriveColor();
    saveData();
    dataChanged();
}

void ColorThemeData::ownTheme(int index) {
    if (!isBuiltIn(index)) return;
    themeState[index] = 1;
    saveData();
    dataChanged();
}

void ColorThemeData::setMainColor(int r, int g, int b, int a) {
    engine::Color4B color(low8(r), low8(g), low8(b), low8(a));
    // The colour alone is not enough to skip: with a built-in theme chosen, the same custom colour
    // must still switch the theme.
    if (themeIndex == CUSTOM_THEME && customColor == color) return;
    customColor = color;
    themeIndex = CUSTOM_THEME;
    deriveColor();
    saveData();
    dataChanged();
}

void ColorThemeData::deriveColor() { darkColor = deriveDarkColor(getMainColor()); }

engine::Color4B ColorThemeData::deriveDarkColor(engine::Color4B main) {
    engine::HSV hsv = engine::rgbToHsv({main.r / 255.0, main.g / 255.0, main.b / 255.0});
    // For theme 8 (76, 88, 94) the value is 94/255, about 0.37, so it is scaled by 0.6 and the
    // result is (45, 52, 56), fractions dropped. Theme 0's value, 248/255, is cut to 0.45.
    hsv.v = hsv.v > 0.45 ? 0.45 : 0.6 * hsv.v;
    engine::RGBf rgb = engine::hsvToRgb(hsv);
    auto to8 = [](double c) { return static_cast<uint8_t>(c * 255.0); };
    return {to8(rgb.r), to8(rgb.g), to8(rgb.b), 255};
}

bool ColorThemeData::parseColorText(const std::string& text, engine::Color4B& out) {
    std::vector<std::string> parts = KtTools::ktSplit(text, "#");
    if (parts.size() != 4) return false;
    out = {channel(parts[0]), channel(parts[1]), channel(parts[2]), channel(parts[3])};
    return true;
}

std::string ColorThemeData::colorText(engine::Color4B c) {
    char text[64];
    std::snprintf(text, sizeof text, "%d#%d#%d#%d", c.r, c.g, c.b, c.a);
    return text;
}
