#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "engine/platform/Device.h"

namespace {

using engine::Device;
using platformtest::EnvGuard;

TEST(Device, LanguageFromTheEnvironment) {
    EnvGuard env({"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"});
    EnvGuard::set("LC_ALL", nullptr);
    EnvGuard::set("LC_MESSAGES", nullptr);
    Device::setLanguageCode("");
    struct Case {
        const char* language;  // nullptr = unset
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "en_US.UTF-8", "en"},
        {nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, "es_ES.UTF-8", "sp"},  // the game's name for Spanish
        {nullptr, "ar_EG", "ar"},
        {nullptr, "DE_de", "de"},
        {nullptr, "fr", "fr"},
        {nullptr, "C", "en"},
        {nullptr, "C.UTF-8", "en"},
        {nullptr, "POSIX", "en"},
        {nullptr, "", "en"},
        {nullptr, nullptr, "en"},
        {"es:en", "en_US.UTF-8", "sp"},  // LANGUAGE leads, first entry of its list
        {"zh_TW", "fr_FR", "zh"},
        {"", "ko_KR", "ko"},  // an empty LANGUAGE is ignored
        {"C", "ja_JP", "ja"},
    };
    for (const auto& c : cases) {
        EnvGuard::set("LANGUAGE", c.language);
        EnvGuard::set("LANG", c.lang);
        EXPECT_EQ(Device::getLanguageCode(), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)");
    }
}

// The locale variables the C library reads for messages, in its order: LC_ALL, then LC_MESSAGES,
// then LANG (LANGUAGE leads them all, as above).
TEST(Device, LocaleVariablesInTheirOrder) {
    EnvGuard env({"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"});
    EnvGuard::set("LANGUAGE", nullptr);
    Device::setLanguageCode("");
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", "fr_FR", "en_US", "zh"},
        {nullptr, "fr_FR", "en_US", "fr"},
        {"C.UTF-8", "ar_EG", "en_US", "ar"},  // a "C" locale says nothing of the language
        {nullptr, nullptr, "es_ES", "sp"},
    };
    for (const auto& c : cases) {
        EnvGuard::set("LC_ALL", c.all);
        EnvGuard::set("LC_MESSAGES", c.messages);
        EnvGuard::set("LANG", c.lang);
        EXPECT_EQ(Device::getLanguageCode(), c.expected)
            << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-");
    }
}

TEST(Device, ExplicitLanguageWins) {
    EnvGuard env({"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"});
    EnvGuard::set("LANGUAGE", nullptr);
    EnvGuard::set("LC_ALL", nullptr);
    EnvGuard::set("LC_MESSAGES", nullptr);
    EnvGuard::set("LANG", "ar_EG.UTF-8");
    Device::setLanguageCode("zh");
    EXPECT_EQ(Device::getLanguageCode(), "zh");
    Device::setLanguageCode("sp");
    EXPECT_EQ(Device::getLanguageCode(), "sp");
    Device::setLanguageCode("ES");
    EXPECT_EQ(Device::getLanguageCode(), "sp");
    Device::setLanguageCode("");
    EXPECT_EQ(Device::getLanguageCode(), "ar");
}

// A code given on the command line is read as the environment's are: locale names and language
// tags map to the four tables' languages; what names no language at all gives English.
TEST(Device, ExplicitCodesAreLocaleNamesOrLanguageTags) {
    struct Case {
        const char* code;
        const char* expected;
    } cases[] = {
        {"zh_CN", "zh"}, {"zh-CN", "zh"}, {"zh-Hans", "zh"},    {"zh-Hant-TW", "zh"}, {"zh_CN.UTF-8", "zh"},
        {"ar_EG", "ar"}, {"ar-SA", "ar"}, {"es-ES", "sp"},      {"es", "sp"},         {"es_MX.UTF-8", "sp"},
        {"sp", "sp"},    {"EN-us", "en"}, {"en_GB@euro", "en"}, {"fr", "fr"},         {"fil_PH", "fil"},
        {"C", "en"},     {"POSIX", "en"}, {"123", "en"},        {"english", "en"},    {"x", "en"},
    };
    for (const Case& c : cases) {
        Device::setLanguageCode(c.code);
        EXPECT_EQ(Device::getLanguageCode(), c.expected) << c.code;
    }
    Device::setLanguageCode("");
}

}  // namespace
