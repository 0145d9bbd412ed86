#pragma once
#include <cstdint>
#include <string>

#include "data/KtDataChangeListener.h"
#include "data/ListenerList.h"
#include "engine/base/Color.h"
#include "engine/base/Ref.h"

// Stored theme data; stored data relies on these exact key texts.
inline constexpr char data_theme_saved[] = "isSaveThemeData";
inline constexpr char data_theme_index[] = "ahrjdahgfjaeuocvbahdindex1";
inline constexpr char data_theme_state[] = "akdjalkjhtgsvedtgdhjajer_%d";  // with the theme index 0-8
inline constexpr char data_theme_color[] = "jajdhfjetgdbjkdfkjajejafke2";  // "R#G#B#A"

// The colour theme of the whole interface: which of the nine built-in themes is chosen (or the
// custom colour, index 9), which ones the player owns, and the dark shade of the chosen colour for
// framed panels. Saved after every change; listeners are told with code 2.
class ColorThemeData : public engine::Ref {
public:
    static constexpr int THEME_COUNT = 9;
    static constexpr int CUSTOM_THEME = 9;

    static ColorThemeData* getInstance();
    static void releaseInstance();

    ~ColorThemeData() override;
    virtual void dataChanged();
    virtual int getThemeIndex() const { return themeIndex; }

    void readData();
    void saveData();

    void addAListener(KtDataChangeListener* listener);
    void removeAListener(KtDataChangeListener* listener);

    engine::Color4B getMainColor() const;
    engine::Color4B getDarkColor() const { return darkColor; }
    engine::Color4B getThemeColor(int index) const;
    int getThemeState(int index) const;

    // A built-in theme (0-8); it need not be owned.
    void setThemeIndex(int index);
    void ownTheme(int index);
    // A custom colour (theme 9), for the developer screens; each channel is truncated to 8 bits.
    void setMainColor(int r, int g, int b, int a);

    // The dark shade of a colour: the same hue and saturation at value 0.45, or at 0.6 times the
    // value when that is 0.45 or less.
    static engine::Color4B deriveDarkColor(engine::Color4B main);
    // "R#G#B#A" in decimal into a colour; false, leaving `out` alone, unless there are exactly
    // four parts.
    static bool parseColorText(const std::string& text, engine::Color4B& out);
    static std::string colorText(engine::Color4B color);

    size_t listenerCount() const { return listeners.size(); }

private:
    ColorThemeData();
    void deriveColor();
    // Any of the theme data's own values is in the store.
    static bool hasStoredTheme();

    int32_t themeIndex = 0;
    int32_t themeState[THEME_COUNT] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    engine::Color4B customColor;
    engine::Color4B darkColor;
    ListenerList listeners;
};
