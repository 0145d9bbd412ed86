/*
 * Exercises the text manager from table choice to finished text: which table a device language
 * picks, lookups both ways, marked picture names, replacement and template filling. The table is
 * loaded on getInstance(), so the language and asset root have to be set before that call. Tests
 * on HeadlessKitTest leave starting the engine to their fixture, while the plain ones that need an
 * engine start and stop it themselves. Most run on fixture tables; the last one reads the tables
 * of the app package. Several also capture the log, because a fallback or a refused template has
 * to be reported there as well as give a usable text.
 */
#include "kit/KtTextManager.h"

#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/PlatformTestSupport.h"
#include "game/kit/KitTestSupport.h"

namespace {

using kittest::HeadlessKitTest;

TEST(KtTextManagerLanguage, TableFollowsTheDeviceLanguageWithEnglishAsFallback) {
    struct Case {
        const char* language;
        const char* table;  // the table's own "str_lang" text
    };
    const Case cases[] = {
        {"en", "en"},
        {"zh", "zh"},
        {"ar", "ar"},
        {"sp", "en"},  // no Spanish fixture: the English table
        {"es", "en"},  // the engine reports Spanish as "sp"
        {"fr", "en"},
        {"de", "en"},
        {"xx", "en"},
        // Locale names and language tags name the same tables.
        {"zh_CN", "zh"},
        {"zh-CN", "zh"},
        {"zh-Hans", "zh"},
        {"ar_EG", "ar"},
        {"en-GB", "en"},
    };
    for (const Case& c : cases) {
        // Every row needs a fresh engine. Nothing here calls releaseInstance(), so the start and
        // stop pair alone has to make the next getInstance() load again for the new language.
        kittest::startWithFixtures(c.language);
        // Opened before the first getInstance() of the row, because the fallback message is logged
        // while the table loads.
        platformtest::LogCapture logs;
        EXPECT_EQ(KtTextManager::getInstance()->getStringByName("str_lang"), c.table) << c.language;
        // A language without a table of its own says so once.
        const std::string code = engine::Device::getLanguageCode();
        // Judged by the code the engine reports, not by the row. "es" comes back as "sp", which
        // counts as a language with its own table, so no message is expected although the fixtures
        // answer in English. "fr" is none of the four, so it must be logged.
        const bool ownTable = code == "en" || code == "zh" || code == "sp" || code == "ar";
        EXPECT_EQ(logs.has("no text table for the language"), !ownTable) << c.language;
        engine::testing::stop();
    }
}

TEST(KtTextManagerLanguage, NoTableAtAllGivesEmptyTexts) {
    engine::testing::start();
    // Has to come before getInstance(), which looks for the tables under the root set at that
    // moment.
    engine::FileUtils::getInstance()->setAssetRoot(kittest::fixtureRoot() + "/nothing-here");
    platformtest::LogCapture logs;
    KtTextManager* texts = KtTextManager::getInstance();
    EXPECT_EQ(texts->size(), 0u);
    EXPECT_EQ(texts->getStringByName("str_ok"), "");
    EXPECT_TRUE(logs.has("no text table"));
    engine::testing::stop();
}

TEST(KtTextManagerLanguage, ReleaseLoadsAgainInTheNewLanguage) {
    kittest::startWithFixtures("en");
    EXPECT_EQ(KtTextManager::getInstance()->getStringByName("str_ok"), "OK");
    // The engine keeps running here. Dropping the instance is what makes the next getInstance()
    // read the language again, so the new code is set between the two calls.
    KtTextManager::releaseInstance();
    engine::Device::setLanguageCode("zh");
    EXPECT_EQ(KtTextManager::getInstance()->getStringByName("str_ok"), "确定");
    engine::testing::stop();
}

TEST_F(HeadlessKitTest, LookupsByKeyAndByText) {
    // Captured before getInstance() because the text under an empty key is reported during
    // loading, not at lookup.
    platformtest::LogCapture logs;
    KtTextManager* texts = KtTextManager::getInstance();
    EXPECT_TRUE(logs.has("a text under an empty key"));
    struct Case {
        const char* key;
        const char* text;
    };
    const Case byName[] = {
        {"str_ok", "OK"},
        {"str_cancel", "Cancel"},
        {"number_value", "42"},  // a number in the table reads as its text
        {"str_multi", "Line one\nLine two\ttabbed \n\n \t\t"},
        {"str_missing", ""},
        {"", ""},  // the table has a text under an empty key: left out
    };
    for (const Case& c : byName) EXPECT_EQ(texts->getStringByName(c.key), c.text) << c.key;

    const Case byText[] = {
        {"str_same_a", "Same"},  // two keys share it: the one that sorts first
        {"str_ok", "OK"},        {"", "ok"},  // exact match only
        {"", "Nothing like it"}, {"", "A text under no key"},
    };
    // The roles are swapped from the loop above: text is the input and key the expected answer. An
    // empty key means that no entry has exactly this text, so "ok" does not find "OK".
    for (const Case& c : byText) EXPECT_EQ(texts->getStringKey(c.text), c.key) << c.text;
}

// The mark goes in front of a four-character extension: ".png" is just long enough and becomes
// "_en.png", while "abc" is one character short. Arabic gets the English mark too, although it has
// a text table of its own; only the Chinese row keeps its name.
TEST(KtTextManagerLocalImg, EnglishMarkUnlessChinese) {
    struct Case {
        const char* language;
        const char* name;
        const char* result;
    };
    const Case cases[] = {
        {"en", "res/btn_start.png", "res/btn_start_en.png"},
        {"ar", "title.png", "title_en.png"},
        {"fr", "a.jpg", "a_en.jpg"},
        {"en", ".png", "_en.png"},
        {"en", "abc", "abc"},  // too short to carry an extension: unchanged
        {"en", "", ""},
        {"zh", "res/btn_start.png", "res/btn_start.png"},
    };
    for (const Case& c : cases) {
        kittest::startWithFixtures(c.language);
        EXPECT_EQ(KtTextManager::getInstance()->getLocalImg(c.name), c.result) << c.language << " " << c.name;
        engine::testing::stop();
    }
}

// The search has to go on behind the inserted text. With "a" replaced by "aa", a search that
// restarted inside the replacement would find a new "a" each time and never end; here three become
// exactly six.
TEST(KtTextManagerReplaceAll, ReplacesEveryOccurrenceWithoutRescanning) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* result;
    };
    const Case cases[] = {
        {"a\\b\\c", "\\", "\n", "a\nb\nc"},
        {"aaa", "a", "aa", "aaaaaa"},  // the replacement holds what it replaces
        {"abab", "ab", "", ""},
        {"xyz", "q", "r", "xyz"},
        {"", "a", "b", ""},
        {"abc", "", "x", "abc"},  // nothing to search for: unchanged
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        KtTextManager::replaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST_F(HeadlessKitTest, PrintAllStringLogsEveryTextInKeyOrder) {
    KtTextManager* texts = KtTextManager::getInstance();
    // Opened after getInstance() so that messages from loading are not counted among the printed
    // texts.
    platformtest::LogCapture logs;
    texts->printAllString();
    // One log line for each entry, so a text that itself holds line breaks, such as str_multi,
    // still counts once.
    ASSERT_EQ(logs.lines().size(), texts->size());
    EXPECT_NE(logs.lines().front().find("Bad %n template"), std::string::npos);  // format_bad sorts first
}

TEST_F(HeadlessKitTest, TemplatesAreFilledOnlyWhenTheyFit) {
    KtTextManager* texts = KtTextManager::getInstance();
    platformtest::LogCapture logs;
    EXPECT_EQ(texts->formatString("format_reward_gold", {100}), "Get 100 gold");
    EXPECT_TRUE(logs.lines().empty());

    EXPECT_EQ(texts->formatString("format_bad", {5}), "Bad %n template");
    EXPECT_EQ(texts->formatString("format_bad", {5}), "Bad %n template");
    EXPECT_EQ(texts->formatString("format_reward_gold", {"text"}), "Get %d gold");
    // Three refused calls but two lines: format_bad is asked for twice and logged once, and
    // format_reward_gold adds one for getting a text where %d needs a number.
    EXPECT_EQ(logs.lines().size(), 2u);  // each refused template once
    EXPECT_TRUE(logs.has("format_bad") || logs.has("Bad %n template"));
}

}  // namespace

namespace {

// The tables of the app package, read the way the game reads them: each template takes its
// callers' arguments through the checked formatter.
TEST(KtTextManagerPackage, EveryLanguageTableFillsItsTemplates) {
    struct Template {
        const char* key;
        std::vector<TemplateFormatter::Arg> args;
        size_t buffer;
    };
    // Arguments must match the template's conversions in number and kind in all four languages,
    // since the formatter refuses a spare argument as well as a missing one. "16K" is passed as
    // text, so that template needs %s, not %d.
    const std::vector<Template> templates = {
        {"format_buy_theme", {500}, TemplateFormatter::LARGE_BUFFER},
        {"format_combo", {12}, TemplateFormatter::SMALL_BUFFER},
        {"format_daily_ad", {3, 1, 3}, TemplateFormatter::LARGE_BUFFER},
        {"format_daily_game", {5, 2, 5}, TemplateFormatter::LARGE_BUFFER},
        {"format_daily_merge_number", {"16K"}, TemplateFormatter::LARGE_BUFFER},
        {"format_daily_wheel", {2, 0, 2}, TemplateFormatter::LARGE_BUFFER},
        {"format_lack_gold", {100}, TemplateFormatter::LARGE_BUFFER},
        {"format_prop_use_count", {2}, TemplateFormatter::LARGE_BUFFER},
        {"format_reward_gold", {100}, TemplateFormatter::LARGE_BUFFER},
        {"format_reward_gold_msg", {100}, TemplateFormatter::LARGE_BUFFER},
    };
    for (const char* language : {"en", "zh", "sp", "ar"}) {
        engine::testing::HeadlessOptions options;
        options.language = language;
        engine::testing::start(options);
        KtTextManager* texts = KtTextManager::getInstance();
        if (texts->size() == 0) {
            // The skip below returns from the test at once, so the engine has to be stopped first.
            engine::testing::stop();
            GTEST_SKIP() << "the app package has no text tables yet";
        }
        for (const Template& t : templates) {
            std::string templ = texts->getStringByName(t.key);
            std::string out;
            std::string problem;
            EXPECT_FALSE(templ.empty()) << language << " " << t.key;
            EXPECT_TRUE(TemplateFormatter::fill(templ, t.args, t.buffer, out, &problem))
                << language << " " << t.key << ": \"" << templ << "\" " << problem;
            // A filled text may have been cut to its buffer, and the cut must not leave half a
            // character behind.
            EXPECT_TRUE(TemplateFormatter::isValidUtf8(out)) << language << " " << t.key;
        }
        EXPECT_FALSE(texts->getStringByName("str_ok").empty()) << language;
        engine::testing::stop();
    }
}

}  // namespace
