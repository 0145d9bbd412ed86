/*
 * Runs the option parser on argument lists built in memory and checks the outcome three ways.
 * Accepted lists must set the matching fields, a screen size must become a window of the same
 * shape, and refused lists must give a reason that holds an expected phrase.
 */
#include "app/RunnerOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool parse(std::vector<std::string> args, RunnerOptions& o, std::string& error) {
    // The program name takes argv[0], so this has to come before the pointers are taken: inserting
    // moves the strings.
    args.insert(args.begin(), "vantor");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return RunnerOptions::parse(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(RunnerOptions, HelpIsAskedForEitherWay) {
    for (const char* flag : {"--help", "-h"}) {
        RunnerOptions o;
        std::string error;
        ASSERT_TRUE(parse({flag}, o, error)) << flag << ": " << error;
        EXPECT_TRUE(o.help) << flag;
    }
    // The usage names every option and the script's commands.
    const std::string usage = RunnerOptions::usage();
    for (const char* word : {"--headless", "--script", "--screen", "--lang", "--data-dir", "--seed", "--host", "--help",
                             "screenshot", "dump", "tap"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
}

TEST(RunnerOptions, AScreenGivesTheWindowItsShape) {
    RunnerOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--screen", "1668x2388"}, o, error)) << error;
    EXPECT_TRUE(o.hasScreen);
    EXPECT_FLOAT_EQ(o.screenWidth, 1668);
    int w = 0, h = 0;
    RunnerOptions::windowPointsFor(1668, 2388, w, h);
    EXPECT_EQ(h, 844);
    // Whole points can't match the ratio exactly: 844 * 1668 / 2388 is about 589.5, and one point
    // of width shifts the ratio by about 0.0012.
    EXPECT_NEAR(static_cast<double>(w) / h, 1668.0 / 2388.0, 0.002);
    RunnerOptions::windowPointsFor(2340, 1080, w, h);  // sideways: the long side is the width
    EXPECT_EQ(w, 844);
    // 844 * 1080 / 2340 is about 389.5, so the short side is rounded, not cut.
    EXPECT_EQ(h, 390);
    RunnerOptions plain;
    ASSERT_TRUE(parse({}, plain, error));
    EXPECT_FALSE(plain.hasScreen);
    EXPECT_FALSE(plain.help);
}

TEST(RunnerOptions, UnknownOrIncompleteOptionsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--screen", "big"}, "WxH"},
        {{"--screen"}, "needs a value"},
        {{"--seed", "x"}, "number"},
        {{"--host", "novalue"}, "KEY=VALUE"},
    };
    for (const Case& c : cases) {
        RunnerOptions o;
        std::string error;
        // The helper takes its list by value, so c.args[0] is still the option here.
        EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
