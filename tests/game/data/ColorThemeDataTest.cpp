/*
 * Checks the colour theme data against a headless engine: which of nine built-in themes or the
 * custom colour is in force, the darker shade derived from it, and which themes are owned. A test
 * changes the singleton, then looks at its getters, at the values flushed to the key-value store,
 * and at the codes a registered listener received. Reading stored data is tested the other way
 * round: a test writes raw keys, drops the instance and lets the next one load them. That order
 * matters, because a live instance is not told about keys changed behind its back.
 */
#include "data/ColorThemeData.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/platform/KeyValueStore.h"
#include "engine/platform/PlatformTestSupport.h"
#include "engine/testing/Headless.h"

namespace engine {
// Sits in the namespace of Color4B so that the test framework finds it by argument lookup when it
// prints a failed comparison. The casts to int keep 8-bit channels from being printed as
// characters.
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

namespace {

using engine::Color4B;

// Keeps the received codes in order, so a test can check how often it was told as well as what.
// Being a Ref, it is counted by the theme data while registered.
class ThemeListener : public engine::Ref, public KtDataChangeListener {
public:
    std::vector<int> codes;
    void dataChangedHandle(int code) override { codes.push_back(code); }
};

class ColorThemeDataTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::start(); }
    void TearDown() override { engine::testing::stop(); }
    // Asks for the instance on each call, since a pointer kept from before restart() refers to a
    // released object.
    static ColorThemeData* themes() { return ColorThemeData::getInstance(); }
    static engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }
    // Reads the stored data again, as the next start of the app does.
    static ColorThemeData* restart() {
        ColorThemeData::releaseInstance();
        return ColorThemeData::getInstance();
    }
    // Writes straight to the store, so the values take effect only once restart() has built a new
    // instance. The index and text are not checked here, which lets tests plant bad ones.
    static void storeThemeData(int index, const char* colorText) {
        store()->setBoolForKey(data_theme_saved, true);
        store()->setIntegerForKey(data_theme_index, index);
        store()->setStringForKey(data_theme_color, colorText);
    }
};

// The first access to the instance does the fresh-install work, so the getters run before the
// store is examined.
TEST_F(ColorThemeDataTest, FreshInstallStartsOnThemeZeroAndStoresIt) {
    EXPECT_EQ(themes()->getThemeIndex(), 0);
    EXPECT_EQ(themes()->getMainColor(), Color4B(18, 196, 248, 255));
    EXPECT_EQ(themes()->getDarkColor(), Color4B(8, 90, 114, 255));
    EXPECT_EQ(themes()->getThemeState(0), 1);
    for (int i = 1; i < 9; ++i) EXPECT_EQ(themes()->getThemeState(i), 0) << i;

    // The key texts are spelled out here so that a changed key fails the test; profiles already
    // stored under the old text would otherwise no longer be found.
    const engine::ValueMap& saved = store()->flushedValues();
    EXPECT_TRUE(engine::valueAt(saved, "isSaveThemeData").asBool());
    EXPECT_EQ(engine::valueAt(saved, "ahrjdahgfjaeuocvbahdindex1").asInt(), 0);
    EXPECT_EQ(engine::valueAt(saved, "akdjalkjhtgsvedtgdhjajer_0").asInt(), 1);
    EXPECT_EQ(engine::valueAt(saved, "akdjalkjhtgsvedtgdhjajer_8").asInt(), 0);
    EXPECT_EQ(engine::valueAt(saved, "jajdhfjetgdbjkdfkjajejafke2").asString(), "18#196#248#255");
    // Ownership is stored for themes 0 to 8 only; index 9, the custom colour, has no such key.
    EXPECT_EQ(saved.count("akdjalkjhtgsvedtgdhjajer_9"), 0u);
}

TEST_F(ColorThemeDataTest, DarkColoursOfEveryTheme) {
    struct Case {
        Color4B main;
        Color4B dark;
    };
    // In eight of the nine themes the brightest dark channel is 114, whether it started at 137 or
    // at 255. The last is dim: 94 * 0.6 = 56.4, 88 * 0.6 = 52.8 and 76 * 0.6 = 45.6 give 56, 52
    // and 45 with the fractions dropped.
    const Case cases[] = {
        {{18, 196, 248, 255}, {8, 90, 114, 255}},   {{217, 50, 105, 255}, {114, 26, 55, 255}},
        {{164, 51, 198, 255}, {95, 29, 114, 255}},  {{31, 137, 71, 255}, {25, 114, 59, 255}},
        {{245, 173, 36, 255}, {114, 81, 16, 255}},  {{255, 111, 32, 255}, {114, 49, 14, 255}},
        {{234, 43, 234, 255}, {114, 21, 114, 255}}, {{91, 103, 226, 255}, {46, 52, 114, 255}},
        {{76, 88, 94, 255}, {45, 52, 56, 255}},
    };
    auto listener = engine::makeRef<ThemeListener>();
    themes()->addAListener(listener);
    // Runs downwards because theme 0 is already chosen at the start. Beginning with it would
    // change nothing and send no notification, leaving nine codes instead of ten.
    for (int i = 8; i >= 0; --i) {
        EXPECT_EQ(themes()->getThemeColor(i), cases[i].main) << i;
        themes()->setThemeIndex(i);
        EXPECT_EQ(themes()->getMainColor(), cases[i].main) << i;
        EXPECT_EQ(themes()->getDarkColor(), cases[i].dark) << i;
        EXPECT_EQ(engine::valueAt(store()->flushedValues(), data_theme_index).asInt(), i);
    }
    EXPECT_EQ(listener->codes, std::vector<int>(10, 2));  // once on adding, once per change
    themes()->removeAListener(listener);

    // Grey and black have no saturation; a dim colour keeps 0.6 of its value.
    EXPECT_EQ(ColorThemeData::deriveDarkColor({0, 0, 0, 7}), Color4B(0, 0, 0, 255));
    EXPECT_EQ(ColorThemeData::deriveDarkColor({255, 255, 255, 255}), Color4B(114, 114, 114, 255));
    EXPECT_EQ(ColorThemeData::deriveDarkColor({100, 100, 100, 255}), Color4B(60, 60, 60, 255));
}

TEST_F(ColorThemeDataTest, ChoosingTheCurrentOrAnUnknownThemeDoesNothing) {
    auto listener = engine::makeRef<ThemeListener>();
    themes()->addAListener(listener);
    store()->deleteValueForKey(data_theme_index);  // a save would write it back
    // 0 is the current theme and 9 the custom colour, which setThemeIndex() does not accept;
    // setMainColor() is the way to choose that one.
    for (int index : {0, 9, -1, 10, 1000}) themes()->setThemeIndex(index);
    EXPECT_FALSE(store()->hasKey(data_theme_index));
    EXPECT_EQ(listener->codes.size(), 1u);
    EXPECT_EQ(themes()->getThemeIndex(), 0);
    themes()->removeAListener(listener);
}

TEST_F(ColorThemeDataTest, OwningAThemeDoesNotChooseIt) {
    auto listener = engine::makeRef<ThemeListener>();
    themes()->addAListener(listener);
    for (int index : {-1, 9, 12}) themes()->ownTheme(index);
    // The single code is the one sent on adding, so the refused indices notified nobody.
    EXPECT_EQ(listener->codes.size(), 1u);

    themes()->ownTheme(4);
    EXPECT_EQ(themes()->getThemeState(4), 1);
    EXPECT_EQ(themes()->getThemeIndex(), 0);
    EXPECT_EQ(engine::valueAt(store()->flushedValues(), "akdjalkjhtgsvedtgdhjajer_4").asInt(), 1);
    EXPECT_EQ(listener->codes.size(), 2u);
    for (int index : {-1, 9, 100}) EXPECT_EQ(themes()->getThemeState(index), 0);

    EXPECT_EQ(restart()->getThemeState(4), 1);
    themes()->removeAListener(listener);
}

TEST_F(ColorThemeDataTest, CustomColourIsTruncatedChosenAndStored) {
    auto listener = engine::makeRef<ThemeListener>();
    themes()->addAListener(listener);
    // Channels keep their low 8 bits instead of being clamped: 300 - 256 = 44. Further down, -1
    // becomes 255 and 256 becomes 0, which leaves that colour fully transparent.
    themes()->setMainColor(300, 20, 20, 255);
    EXPECT_EQ(themes()->getThemeIndex(), 9);
    EXPECT_EQ(themes()->getMainColor(), Color4B(44, 20, 20, 255));
    EXPECT_EQ(themes()->getThemeColor(9), Color4B(44, 20, 20, 255));
    EXPECT_EQ(themes()->getThemeColor(-3), Color4B(44, 20, 20, 255));
    EXPECT_EQ(themes()->getDarkColor(), ColorThemeData::deriveDarkColor({44, 20, 20, 255}));
    EXPECT_EQ(engine::valueAt(store()->flushedValues(), data_theme_color).asString(), "44#20#20#255");
    EXPECT_EQ(listener->codes.size(), 2u);

    themes()->setMainColor(44, 20, 20, 255);  // the same: nothing
    EXPECT_EQ(listener->codes.size(), 2u);
    themes()->setMainColor(-1, 0, 0, 256);
    EXPECT_EQ(themes()->getMainColor(), Color4B(255, 0, 0, 0));
    EXPECT_EQ(listener->codes.size(), 3u);
    themes()->removeAListener(listener);

    ColorThemeData* again = restart();
    EXPECT_EQ(again->getThemeIndex(), 9);
    EXPECT_EQ(again->getMainColor(), Color4B(255, 0, 0, 0));
}

TEST_F(ColorThemeDataTest, StoredColourTexts) {
    struct Case {
        const char* text;
        Color4B custom;
    };
    // The custom colour falls back to that of theme 0 when the stored text does not split into
    // exactly four parts.
    const Color4B theme0(18, 196, 248, 255);
    const Case cases[] = {
        {"300#20#20#255", {44, 20, 20, 255}},
        {"1#2#3#4", {1, 2, 3, 4}},
        {"1#2#3", theme0},  // three parts: ignored
        {"1#2#3#4#5", theme0},  // five parts: ignored
        {"1#2#3#", theme0},  // a final separator adds no part
        {"#1#2#3", {0, 1, 2, 3}},  // an empty part reads as 0
        {"a#b#c#d", {0, 0, 0, 0}},
        {" 7#-1#256#12abc", {7, 255, 0, 12}},
        {"99999999999999999999#1#1#1", {255, 1, 1, 1}},  // out of range saturates, then 8 bits
        {"", theme0},
        {"garbage", theme0},
    };
    for (const Case& c : cases) {
        // Index 9 makes the custom colour the main one, so getMainColor() shows directly what the
        // text was parsed into.
        storeThemeData(9, c.text);
        ColorThemeData* t = restart();
        EXPECT_EQ(t->getMainColor(), c.custom) << c.text;
        EXPECT_EQ(t->getDarkColor(), ColorThemeData::deriveDarkColor(c.custom)) << c.text;
        // Ends the case with a well-formed text and a new instance, so no parsed colour carries
        // over into the next one.
        store()->setStringForKey(data_theme_color, "18#196#248#255");
        restart();
    }
}

TEST_F(ColorThemeDataTest, StoredIndexAndStatesAreReadBack) {
    // The stored custom text is the colour of theme 0, so reading (255, 111, 32) below shows that
    // the index picked the colour.
    storeThemeData(5, "18#196#248#255");
    store()->setIntegerForKey("akdjalkjhtgsvedtgdhjajer_5", 1);
    store()->deleteValueForKey("akdjalkjhtgsvedtgdhjajer_0");  // missing: keeps the default
    ColorThemeData* t = restart();
    EXPECT_EQ(t->getThemeIndex(), 5);
    EXPECT_EQ(t->getMainColor(), Color4B(255, 111, 32, 255));
    EXPECT_EQ(t->getDarkColor(), Color4B(114, 49, 14, 255));
    EXPECT_EQ(t->getThemeState(5), 1);
    EXPECT_EQ(t->getThemeState(0), 1);

    platformtest::LogCapture logs;
    // 10 is the first index past the custom colour. A stored index outside 0 to 9 falls back to
    // theme 0 and leaves a log line.
    for (int bad : {42, -1, 10}) {
        storeThemeData(bad, "18#196#248#255");
        EXPECT_EQ(restart()->getThemeIndex(), 0) << bad;
    }
    EXPECT_TRUE(logs.has("not a theme"));
}

// A lost or odd marker is no fresh install: the themes bought and chosen stay.
TEST_F(ColorThemeDataTest, ThemesWhoseMarkerIsLostOrOddAreKept) {
    // The empty entry stands for a deleted marker; the other two replace the boolean with text.
    for (const char* marker : {"", "yes", "junk"}) {
        SCOPED_TRACE(marker);
        storeThemeData(5, "18#196#248#255");
        store()->setIntegerForKey("akdjalkjhtgsvedtgdhjajer_5", 1);
        if (*marker)
            store()->setStringForKey(data_theme_saved, marker);
        else
            store()->deleteValueForKey(data_theme_saved);
        ColorThemeData* t = restart();
        EXPECT_EQ(t->getThemeIndex(), 5);
        EXPECT_EQ(t->getThemeState(5), 1);
        EXPECT_EQ(engine::valueAt(store()->flushedValues(), data_theme_index).asInt(), 5);
        // Loading also puts the marker right, so it reads as true afterwards.
        EXPECT_TRUE(store()->getBoolForKey(data_theme_saved, false));
    }
}

TEST_F(ColorThemeDataTest, ReleaseDropsListenerReferences) {
    auto listener = engine::makeRef<ThemeListener>();
    themes()->addAListener(listener);
    EXPECT_EQ(listener->codes, std::vector<int>{2});
    // One reference belongs to the local pointer, the other to the listener list.
    EXPECT_EQ(listener->getReferenceCount(), 2u);
    ColorThemeData::releaseInstance();
    EXPECT_EQ(listener->getReferenceCount(), 1u);
}

}  // namespace
