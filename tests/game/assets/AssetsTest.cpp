// The app package: every file and sprite frame the game loads by name is there, the atlases,
// particle files, shaders, fonts and sounds are well formed, and every text table holds every key
// with templates that take exactly what their callers pass.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Base64.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "engine/platform/Value.h"

namespace {

using engine::FileUtils;
using engine::Plist;
using engine::Value;
using engine::ValueMap;

// ---- the one table of names ---------------------------------------------------------------

enum class Kind { Picture, Atlas, Frame, Particles, Shader, Font, Sound, Texts };

// One row of the table below. The kind decides which tests look at it: every row but a Frame must
// be a non-empty file, and most kinds also have a test of their own format.
struct Asset {
    Kind kind;
    const char* name;  // a file under the asset root, or a frame name
    const char* atlas;  // for frames: the atlas that must hold it
};

// The frame rows name their atlas through these constants, and the frame test uses that text as a
// map key. It must therefore equal the name in the matching Atlas row, or all frames of that atlas
// are reported missing.
const char* const TILEFUSE = "res/tilefuse.plist";
const char* const GAME_RES = "res/game_res.plist";
const char* const TEST_RES = "res/test_res.plist";

// A new file or frame that the game loads by name needs a row here, since the tests walk this
// table and not the asset folder.
const Asset ASSETS[] = {
    {Kind::Picture, "res/game_age.png", nullptr},
    {Kind::Atlas, "res/tilefuse.plist", nullptr},
    {Kind::Atlas, "res/game_res.plist", nullptr},
    {Kind::Atlas, "res/test_res.plist", nullptr},

    // Board, tiles and shared shapes; the test scene loads only this atlas for block_red_swap.
    {Kind::Frame, "round_corner.png", TILEFUSE},
    {Kind::Frame, "bg_box_lite.png", TILEFUSE},
    {Kind::Frame, "block_3d.png", TILEFUSE},
    {Kind::Frame, "icon_infinity.png", TILEFUSE},
    {Kind::Frame, "flash_0.png", TILEFUSE},
    {Kind::Frame, "flash_1.png", TILEFUSE},
    {Kind::Frame, "flash_2.png", TILEFUSE},
    {Kind::Frame, "flash_3.png", TILEFUSE},
    {Kind::Frame, "flash_block_0.png", TILEFUSE},
    {Kind::Frame, "flash_block_1.png", TILEFUSE},
    {Kind::Frame, "flash_block_2.png", TILEFUSE},
    {Kind::Frame, "flash_block_3.png", TILEFUSE},
    {Kind::Frame, "paper_0.png", TILEFUSE},
    {Kind::Frame, "paper_1.png", TILEFUSE},
    {Kind::Frame, "paper_2.png", TILEFUSE},
    {Kind::Frame, "paper_3.png", TILEFUSE},
    {Kind::Frame, "paper_4.png", TILEFUSE},
    {Kind::Frame, "paper_5.png", TILEFUSE},
    {Kind::Frame, "dot.png", TILEFUSE},
    {Kind::Frame, "help_hand.png", TILEFUSE},
    {Kind::Frame, "arrow_next.png", TILEFUSE},
    {Kind::Frame, "arrow_left.png", TILEFUSE},
    {Kind::Frame, "arrow_exchange.png", TILEFUSE},
    {Kind::Frame, "sun_burst.png", TILEFUSE},
    {Kind::Frame, "block_red_swap.png", TILEFUSE},

    // Buttons and icons of the screens and panels.
    {Kind::Frame, "btn_close.png", GAME_RES},
    {Kind::Frame, "icon_coin.png", GAME_RES},
    {Kind::Frame, "icon_star.png", GAME_RES},
    {Kind::Frame, "icon_crown.png", GAME_RES},
    {Kind::Frame, "icon_pause.png", GAME_RES},
    {Kind::Frame, "btn_color_theme.png", GAME_RES},
    {Kind::Frame, "icon_del.png", GAME_RES},
    {Kind::Frame, "icon_hammer.png", GAME_RES},
    {Kind::Frame, "icon_bomb.png", GAME_RES},
    {Kind::Frame, "icon_flash.png", GAME_RES},
    {Kind::Frame, "icon_ad.png", GAME_RES},
    {Kind::Frame, "icon_reset.png", GAME_RES},
    {Kind::Frame, "icon_home.png", GAME_RES},
    {Kind::Frame, "icon_statistics.png", GAME_RES},
    {Kind::Frame, "icon_help.png", GAME_RES},
    {Kind::Frame, "sound_on.png", GAME_RES},
    {Kind::Frame, "sound_off.png", GAME_RES},
    {Kind::Frame, "icon_play.png", GAME_RES},
    {Kind::Frame, "icon_play_fill.png", GAME_RES},
    {Kind::Frame, "btn_add.png", GAME_RES},
    {Kind::Frame, "btn_daily.png", GAME_RES},
    {Kind::Frame, "btn_wheel.png", GAME_RES},
    {Kind::Frame, "icon_rate.png", GAME_RES},
    {Kind::Frame, "icon_info.png", GAME_RES},
    {Kind::Frame, "icon_more.png", GAME_RES},
    {Kind::Frame, "icon_cup.png", GAME_RES},
    {Kind::Frame, "wheel_main.png", GAME_RES},
    {Kind::Frame, "wheel_needle.png", GAME_RES},
    {Kind::Frame, "icon_back.png", GAME_RES},
    {Kind::Frame, "icon_right.png", GAME_RES},

    // The developer tuning panels.
    {Kind::Frame, "slide_bg.png", TEST_RES},
    {Kind::Frame, "slide_icon.png", TEST_RES},
    {Kind::Frame, "slide_bar.png", TEST_RES},
    {Kind::Frame, "icon_add.png", TEST_RES},
    {Kind::Frame, "icon_subtract.png", TEST_RES},

    {Kind::Particles, "particles/particle_block_merge.plist", nullptr},
    {Kind::Particles, "particles/particle_block_tail.plist", nullptr},
    {Kind::Particles, "particles/particle_bomb.plist", nullptr},
    {Kind::Particles, "particles/particle_float_star.plist", nullptr},
    {Kind::Particles, "particles/particle_lihua.plist", nullptr},
    {Kind::Particles, "particles/particle_paper.plist", nullptr},
    {Kind::Particles, "particles/particle_gold_tail.plist", nullptr},

    {Kind::Shader, "shaders/rectangle.frag", nullptr},
    {Kind::Shader, "shaders/rect_merge.frag", nullptr},
    {Kind::Shader, "shaders/rectbreak.frag", nullptr},
    {Kind::Shader, "shaders/grid_bg.frag", nullptr},
    {Kind::Shader, "shaders/center_glow_bg.frag", nullptr},
    {Kind::Shader, "shaders/circle.frag", nullptr},
    {Kind::Shader, "shaders/hollow_border.frag", nullptr},

    {Kind::Font, "fonts/font_dosis.ttf", nullptr},
    {Kind::Font, "fonts/font_fzcyt.ttf", nullptr},
    {Kind::Font, "fonts/arial.ttf", nullptr},

    {Kind::Sound, "sounds/bgm_menu.mp3", nullptr},
    {Kind::Sound, "sounds/amazing.mp3", nullptr},
    {Kind::Sound, "sounds/bonus.mp3", nullptr},
    {Kind::Sound, "sounds/effect_break.wav", nullptr},
    {Kind::Sound, "sounds/effect_button.wav", nullptr},
    {Kind::Sound, "sounds/effect_clean.wav", nullptr},
    {Kind::Sound, "sounds/effect_coins.wav", nullptr},
    {Kind::Sound, "sounds/effect_combo.wav", nullptr},
    {Kind::Sound, "sounds/effect_confetti.wav", nullptr},
    {Kind::Sound, "sounds/effect_drop.wav", nullptr},
    {Kind::Sound, "sounds/effect_failure.mp3", nullptr},
    {Kind::Sound, "sounds/effect_fall.wav", nullptr},
    {Kind::Sound, "sounds/effect_flycoin.mp3", nullptr},
    {Kind::Sound, "sounds/effect_merge.wav", nullptr},
    {Kind::Sound, "sounds/effect_newnum.wav", nullptr},
    {Kind::Sound, "sounds/effect_newrecord.wav", nullptr},
    {Kind::Sound, "sounds/effect_spin.mp3", nullptr},
    {Kind::Sound, "sounds/effect_transform.wav", nullptr},
    {Kind::Sound, "sounds/excellent.wav", nullptr},
    {Kind::Sound, "sounds/good.mp3", nullptr},
    {Kind::Sound, "sounds/great.mp3", nullptr},
    {Kind::Sound, "sounds/lighting.wav", nullptr},
    {Kind::Sound, "sounds/move_end.mp3", nullptr},
    {Kind::Sound, "sounds/prop_bomb.mp3", nullptr},
    {Kind::Sound, "sounds/replay_game.mp3", nullptr},
    {Kind::Sound, "sounds/revive_game.mp3", nullptr},
    {Kind::Sound, "sounds/start_game.wav", nullptr},
    {Kind::Sound, "sounds/tap_block.mp3", nullptr},

    {Kind::Texts, "strings/gameinfo_en.plist", nullptr},
    {Kind::Texts, "strings/gameinfo_zh.plist", nullptr},
    {Kind::Texts, "strings/gameinfo_sp.plist", nullptr},
    {Kind::Texts, "strings/gameinfo_ar.plist", nullptr},
};

// Every text key the game asks for. For a template: the printf arguments its caller passes, in
// order (d an int, s a text), and the caller's buffer; plain texts have no arguments.
struct TextKey {
    const char* key;
    // Compared letter for letter with what conversionsOf finds, so both the number and the order
    // of the conversions count.
    const char* args;  // nullptr: a plain text, shown as it is
    // Includes the byte for the closing zero: a buffer of 64 holds at most 63 bytes of text.
    size_t buffer;
};

// Every key is looked up in each of the text tables listed in ASSETS, so a new key needs a text in
// every language before the tests pass.
const TextKey TEXT_KEYS[] = {
    {"format_buy_theme", "d", 128},  // the theme price
    {"format_combo", "d", 64},  // the merge count of the streak
    {"format_daily_ad", "ddd", 128},  // target, progress, target
    {"format_daily_game", "ddd", 128},  // target, progress, target
    {"format_daily_merge_number", "s", 128},  // the tile label of the target
    {"format_daily_wheel", "ddd", 128},  // target, progress, target
    {"format_lack_gold", "d", 128},  // the gold an advertisement pays
    {"format_prop_use_count", "d", 128},  // uses of a prop per game
    {"format_reward_gold", "d", 128},  // the gold paid
    {"format_reward_gold_msg", "d", 128},  // the gold an advertisement pays
    {"str_about", nullptr, 0},
    {"str_ad_get", nullptr, 0},
    {"str_best_record", nullptr, 0},
    {"str_block_intr", nullptr, 0},
    {"str_browser_no_store", nullptr, 0},
    {"str_cancel", nullptr, 0},
    {"str_color_theme", nullptr, 0},
    {"str_continue", nullptr, 0},
    {"str_daily_login", nullptr, 0},
    {"str_daily_reward", nullptr, 0},
    {"str_free", nullptr, 0},
    {"str_free_gold", nullptr, 0},
    {"str_game_over", nullptr, 0},
    {"str_goal_attainment", nullptr, 0},
    {"str_help", nullptr, 0},
    {"str_help_tips_0", nullptr, 0},
    {"str_help_tips_1", nullptr, 0},
    {"str_help_tips_2", nullptr, 0},
    {"str_history_record", nullptr, 0},
    {"str_home", nullptr, 0},
    {"str_how2play", nullptr, 0},
    {"str_infinity_block", nullptr, 0},
    {"str_lack_gold", nullptr, 0},
    {"str_leaderboard", nullptr, 0},
    {"str_more", nullptr, 0},
    {"str_new_record", nullptr, 0},
    {"str_normal_block", nullptr, 0},
    {"str_ok", nullptr, 0},
    {"str_other_tab", nullptr, 0},
    {"str_prop_bomb", nullptr, 0},
    {"str_prop_delete", nullptr, 0},
    {"str_prop_hammer", nullptr, 0},
    {"str_prop_intr", nullptr, 0},
    {"str_prop_lighting", nullptr, 0},
    {"str_prop_use", nullptr, 0},
    {"str_rate", nullptr, 0},
    {"str_receive", nullptr, 0},
    {"str_relive", nullptr, 0},
    {"str_relive_msg", nullptr, 0},
    {"str_restart", nullptr, 0},
    {"str_reward", nullptr, 0},
    {"str_reward_failed", nullptr, 0},
    {"str_save_failed", nullptr, 0},
    {"str_sound_off", nullptr, 0},
    {"str_sound_on", nullptr, 0},
    {"str_tab_taken_over", nullptr, 0},
    {"str_today_record", nullptr, 0},
    {"str_try_later", nullptr, 0},
    {"str_watch_ad", nullptr, 0},
    {"str_wheel", nullptr, 0},
};

// The uniforms a shader node feeds and the one varying its vertex shader hands on.
const std::set<std::string> SHADER_UNIFORMS = {"u_resolution", "u_mainColor",  "u_MVPMatrix",
                                               "u_time",       "u_screenSize", "u_extraData"};

// ---- small readers ------------------------------------------------------------------------

class AppPackage : public ::testing::Test {
protected:
    // A fresh lookup, rooted where CTest points VANTOR_ASSET_ROOT (else the build's assets/).
    void SetUp() override { FileUtils::destroyInstance(); }
    // The file lookup is one shared instance, so it is dropped on both sides of a test and nothing
    // it holds reaches the next one.
    void TearDown() override { FileUtils::destroyInstance(); }

    // The raw contents, for the binary checks. Callers test the size before they index into the
    // result.
    static std::vector<uint8_t> bytes(const std::string& name) {
        return FileUtils::getInstance()->getDataFromFile(name);
    }
    static std::string text(const std::string& name) { return FileUtils::getInstance()->getStringFromFile(name); }
};

// Picks the rows of one kind in table order. The pointers lead into the static table, so they stay
// valid for the whole run.
std::vector<const Asset*> assetsOf(Kind kind) {
    std::vector<const Asset*> out;
    for (const Asset& a : ASSETS)
        if (a.kind == kind) out.push_back(&a);
    return out;
}

// "{{x,y},{w,h}}" or "{w,h}" as numbers.
std::vector<int> numbersIn(const std::string& s) {
    // Collects each run of digits, with an optional minus sign, and ignores braces and commas:
    // "{{2,3},{40,50}}" gives 2, 3, 40, 50. How many numbers came out is left to the caller, which
    // must check it before indexing.
    std::vector<int> out;
    // Static, so the pattern is compiled once although this runs for every frame of every atlas.
    static const std::regex number("-?[0-9]+");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), number); it != std::sregex_iterator(); ++it)
        out.push_back(std::stoi(it->str()));
    return out;
}

// Big-endian, the byte order of PNG and TrueType headers. The bytes 00 01 00 00 give 0x00010000.
// There is no bounds check, so the caller must know that at + 3 lies inside the data. Each shifted
// byte is widened to unsigned first, since a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
// Little-endian, as WAV headers store their numbers: the bytes 44 AC 00 00 give 0xAC44, which is
// 44100. The caller checks the bounds here too.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// The two-byte form: 10 00 gives 16. The shift binds tighter than the "or", so only the second
// byte is moved up.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// Width and height of a PNG from its header, or {0, 0} when it is not one.
std::pair<int, int> pngSize(const std::vector<uint8_t>& b) {
    // The fixed eight bytes that open every PNG file.
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes are needed: 8 of signature, 4 of chunk length, 4 of the name IHDR, then 4 each for
    // width and height. The size is tested first, so the comparisons after it never read past the
    // end of a short or empty input.
    if (b.size() < 24 || std::memcmp(b.data(), signature, 8) != 0 || std::memcmp(&b[12], "IHDR", 4) != 0) return {0, 0};
    // Width starts at byte 16 and height at byte 20, right behind the IHDR name.
    return {int(be32(b, 16)), int(be32(b, 20))};
}

// The inline picture as the engine reads it (strictly: a damaged text is no picture).
std::vector<uint8_t> base64Decode(const std::string& s) {
    std::vector<uint8_t> out;
    // Whatever was decoded before the damage is dropped. The empty result then passes through
    // gunzip and pngSize and comes out as width 0, which the particle test reports.
    if (!engine::Base64::decode(s, out)) out.clear();
    return out;
}

// Unpacks a whole gzip stream held in memory. Anything short of a complete stream, empty input
// included, gives an empty result, so the caller needs no separate error code.
std::vector<uint8_t> gunzip(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    z_stream z{};
    // Adding 16 to the window bits tells zlib to expect a gzip header and trailer instead of its
    // own format. When the setup fails there is no state to release, so returning at once is
    // enough.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return out;
    // The cast only satisfies zlib's non-const field; inflate reads its input and does not write
    // to it.
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = uInt(in.size());
    uint8_t chunk[16384];
    int rc;
    // All input is handed over at once and the output is drained a chunk at a time: 40000 bytes
    // come out as 16384, 16384 and 7232. Z_OK means there is more to do. The end of the stream,
    // damaged data, or input that stops too early each return another code and end the loop.
    do {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        // avail_out is what inflate left unused, so the difference is what it wrote. This runs
        // before the return code is looked at, because the last bytes arrive together with
        // Z_STREAM_END.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    } while (rc == Z_OK);
    inflateEnd(&z);
    // Only a stream that reached its end counts. A cut or damaged one may already have produced
    // bytes, and a PNG header among them would otherwise pass for a whole picture.
    if (rc != Z_STREAM_END) out.clear();
    return out;
}

// The conversions of a printf template in order ("d", "s"), with "%%" as a plain percent sign;
// "?" stands for anything else, which no caller can fill safely.
std::string conversionsOf(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != '%') continue;
        // A percent sign as the very last character starts a conversion that never comes, so it is
        // marked as one no caller can fill.
        if (i + 1 >= t.size()) return out + "?";
        // Steps onto the character behind the percent sign and so consumes it. In "%%d" the second
        // sign is used up here, and the d is read as ordinary text.
        char c = t[++i];
        if (c == '%') continue;
        // Just the bare forms count. In "%5d" the 5 gives "?" and the d after it is plain text, so
        // the result is "?" and not "?d".
        out += (c == 'd' || c == 's') ? c : '?';
    }
    return out;
}

// The template filled with the widest values its callers pass, as bytes.
size_t filledLength(const std::string& t) {
    // Counts bytes, not characters, because the buffers are measured in bytes: a Chinese or Arabic
    // letter in UTF-8 adds two or more.
    size_t n = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '%' && i + 1 < t.size()) {
            char c = t[++i];
            // "%%" prints as one byte, a number is taken as 8 bytes and a text as 4. Anything else
            // is also counted as 4, which does no harm because conversionsOf rejects such a
            // template. "Combo %d" comes to 6 + 8 = 14.
            n += c == '%' ? 1 : c == 'd' ? std::strlen("-2000000") : std::strlen("512N");
        } else {
            ++n;
        }
    }
    return n;
}

// ---- the checker for templates checks itself first -----------------------------------------

TEST(TemplateChecker, CountsConversionsAndKnowsPercentSigns) {
    // The template test below is worth only as much as these two helpers, so they are tried on
    // fixed texts, among them escaped signs, unsupported forms and a text cut off after its
    // percent sign.
    struct Case {
        const char* text;
        const char* conversions;
    };
    const Case cases[] = {
        {"plain", ""},       {"%d gold", "d"}, {"%d/%d/%d", "ddd"}, {"make %s", "s"},   {"100%% sure", ""},
        {"%%d is text", ""}, {"%x", "?"},      {"%5d", "?"},        {"cut off %", "?"}, {"%s and %d", "sd"},
    };
    for (const Case& c : cases) EXPECT_EQ(conversionsOf(c.text), c.conversions) << c.text;
    EXPECT_EQ(filledLength("Combo %d"), std::strlen("Combo -2000000"));
    EXPECT_EQ(filledLength("%s!"), std::strlen("512N!"));
    // The two digits and one printed percent sign, although the template itself is four bytes
    // long.
    EXPECT_EQ(filledLength("50%%"), 3u);
}

// ---- the package ----------------------------------------------------------------------------

TEST_F(AppPackage, EveryFileTheGameLoadsExists) {
    for (const Asset& a : ASSETS) {
        // A frame name is an entry inside an atlas, not a file on disk; the next test looks for
        // those.
        if (a.kind == Kind::Frame) continue;
        EXPECT_TRUE(FileUtils::getInstance()->isFileExist(a.name)) << a.name;
        // A file can exist and still be empty, or be found and not be readable, so the contents
        // are fetched as well.
        EXPECT_FALSE(bytes(a.name).empty()) << a.name;
    }
}

// Runs in three steps over the same loaded atlases: each page and its frames must agree, the two
// atlases loaded together must not share a name, and each frame of the table must be in the atlas
// named for it.
TEST_F(AppPackage, EveryFrameIsInItsAtlasOnceAndInsideItsPage) {
    std::map<std::string, ValueMap> atlases;
    for (const Asset* a : assetsOf(Kind::Atlas)) atlases[a->name] = Plist::readMapFromFile(a->name);

    for (const auto& [name, atlas] : atlases) {
        const ValueMap& meta = engine::valueAt(atlas, "metadata").asValueMap();
        // The layout whose frames carry the keys textureRect, spriteSize and textureRotated that
        // are read below.
        EXPECT_EQ(engine::valueAt(meta, "format").asInt(), 3) << name;
        std::string picture = engine::valueAt(meta, "textureFileName").asString();
        // The picture is named relative to its plist, so the folder is kept with its slash:
        // "res/tilefuse.plist" gives "res/". For a name without a slash, npos + 1 wraps to 0 and
        // the folder is empty.
        std::string folder = std::string(name).substr(0, std::string(name).rfind('/') + 1);
        auto [pw, ph] = pngSize(bytes(folder + picture));
        // Stops the whole test, since every check below measures against the size of this page.
        ASSERT_GT(pw, 0) << name << ": no picture " << picture;
        // The size written in the plist must be that of the actual PNG, which catches a picture
        // exported again without its plist.
        EXPECT_EQ(numbersIn(engine::valueAt(meta, "size").asString()), (std::vector<int>{pw, ph})) << name;
        EXPECT_LE(pw, 4096) << name;
        EXPECT_LE(ph, 4096) << name;

        for (const auto& [frame, v] : engine::valueAt(atlas, "frames").asValueMap()) {
            const ValueMap& f = v.asValueMap();
            std::vector<int> r = numbersIn(engine::valueAt(f, "textureRect").asString());
            // Guards the four indexed reads that follow.
            ASSERT_EQ(r.size(), 4u) << name << " " << frame;
            // The right and bottom edges may touch the border of the page but not cross it: on a
            // page 128 wide, x 100 with width 28 fits and width 29 does not.
            EXPECT_TRUE(r[0] >= 0 && r[1] >= 0 && r[2] > 0 && r[3] > 0 && r[0] + r[2] <= pw && r[1] + r[3] <= ph)
                << name << " " << frame << " lies outside its page";
            // The sprite is as large as its rectangle on the page. Width and height can be
            // compared in the same order because the next check rules out rotated frames.
            EXPECT_EQ(numbersIn(engine::valueAt(f, "spriteSize").asString()), (std::vector<int>{r[2], r[3]})) << frame;
            EXPECT_FALSE(engine::valueAt(f, "textureRotated").asBool()) << frame;
        }
    }

    std::map<std::string, int> seen;  // frames of the atlases loaded together must not shadow each other
    // The developer atlas is not part of this check, so its names may repeat those of the other
    // two.
    for (const char* atlas : {TILEFUSE, GAME_RES})
        for (const auto& entry : engine::valueAt(atlases[atlas], "frames").asValueMap()) ++seen[entry.first];
    // A map holds a name once per atlas, so a count of 2 can only mean that both atlases have it.
    for (const auto& [frame, count] : seen) EXPECT_EQ(count, 1) << frame << " is in both atlases";

    for (const Asset* a : assetsOf(Kind::Frame)) {
        const ValueMap& frames = engine::valueAt(atlases[a->atlas], "frames").asValueMap();
        // The frame must be in the very atlas its row names; finding it in another one does not
        // count.
        EXPECT_EQ(frames.count(a->name), 1u) << a->name << " missing from " << a->atlas;
    }
}

TEST_F(AppPackage, FramesThatWorkAsNineSlicesOrSetLayoutHaveSensibleSizes) {
    ValueMap tilefuse = Plist::readMapFromFile(TILEFUSE);
    ValueMap gameRes = Plist::readMapFromFile(GAME_RES);
    // Width and height of one frame as its atlas states them. Each caller checks that two numbers
    // came back before using them.
    auto size = [](const ValueMap& atlas, const char* frame) {
        const ValueMap& f = engine::valueAt(engine::valueAt(atlas, "frames").asValueMap(), frame).asValueMap();
        return numbersIn(engine::valueAt(f, "spriteSize").asString());
    };
    // Nine-slice sources: square, small enough that two corners fit the thinnest panel.
    for (const char* frame : {"round_corner.png", "bg_box_lite.png", "block_3d.png"}) {
        std::vector<int> s = size(tilefuse, frame);
        ASSERT_EQ(s.size(), 2u) << frame;
        EXPECT_EQ(s[0], s[1]) << frame;
        // The upper limit for the corners: a source of 96 has halves of 48, so two corners side by
        // side need no more than 96.
        EXPECT_LE(s[0], 96) << frame;
    }
    // The pause icon's height sets the game screen's top bar.
    std::vector<int> pause = size(gameRes, "icon_pause.png");
    ASSERT_EQ(pause.size(), 2u);
    // Index 1 is the height. A new icon outside 80 to 140 would move the layout that is measured
    // from it, so the range is checked on both sides.
    EXPECT_GE(pause[1], 80);
    EXPECT_LE(pause[1], 140);
    // The wheel is square: its prizes sit on a circle of 0.293 of its width.
    std::vector<int> wheel = size(gameRes, "wheel_main.png");
    ASSERT_EQ(wheel.size(), 2u);
    // The circle is measured from the width alone, so it matches the picture only while the height
    // is the same.
    EXPECT_EQ(wheel[0], wheel[1]);
}

TEST_F(AppPackage, ParticleFilesHaveTheirValuesAndTextures) {
    // Each of these keys must be present in every particle file and hold a number; a number stored
    // as text fails as well.
    const char* const numbers[] = {"maxParticles",
                                   "duration",
                                   "emitterType",
                                   "angle",
                                   "angleVariance",
                                   "speed",
                                   "speedVariance",
                                   "gravityx",
                                   "gravityy",
                                   "particleLifespan",
                                   "startParticleSize",
                                   "finishParticleSize",
                                   "startColorRed",
                                   "startColorAlpha",
                                   "finishColorAlpha",
                                   "blendFuncSource",
                                   "blendFuncDestination",
                                   "sourcePositionVariancex",
                                   "emissionRate"};
    // Counts the files that take the inline branch below. Without the final check on it, that
    // branch could go untested once no file carried a picture any more.
    int embedded = 0;
    for (const Asset* a : assetsOf(Kind::Particles)) {
        ValueMap p = Plist::readMapFromFile(a->name);
        ASSERT_FALSE(p.empty()) << a->name;
        for (const char* key : numbers) EXPECT_TRUE(engine::valueAt(p, key).isNumber()) << a->name << " " << key;
        // An emitter with room for no particles, or particles that live for no time, would load
        // without an error and show nothing.
        EXPECT_GT(engine::valueAt(p, "maxParticles").asInt(), 0) << a->name;
        EXPECT_GT(engine::valueAt(p, "particleLifespan").asFloat(), 0.0f) << a->name;
        int emitter = engine::valueAt(p, "emitterType").asInt();
        EXPECT_TRUE(emitter == 0 || emitter == 1) << a->name;

        std::string texture = engine::valueAt(p, "textureFileName").asString();
        std::string folder = std::string(a->name).substr(0, std::string(a->name).rfind('/') + 1);
        // The texture file beside the plist is required even when the same plist also carries its
        // picture inline.
        EXPECT_GT(pngSize(bytes(folder + texture)).first, 0) << a->name << ": no texture " << texture;

        const Value& inline_ = engine::valueAt(p, "textureImageData");
        // The inline picture is optional, so a plist without one is passed over rather than
        // failed.
        if (!inline_.isNull()) {
            ++embedded;
            // Undoes the packing from the outside in: base64 text, then gzip, then the PNG header.
            // Each step answers bad input with an empty result or zero, so one check on the width
            // covers all three.
            EXPECT_GT(pngSize(gunzip(base64Decode(inline_.asString()))).first, 0)
                << a->name << ": its embedded texture is not a gzip'd PNG";
        }
    }
    EXPECT_GE(embedded, 1) << "no particle file carries its texture inline";
}

TEST_F(AppPackage, ShadersAreEsOneShadersReadingOnlyTheNodeUniforms) {
    // The first group captures the name: "uniform vec2 u_resolution;" gives u_resolution. The
    // leading word boundary keeps a longer word that merely ends in "uniform" from matching.
    static const std::regex uniform(R"(\buniform\s+\w+\s+(\w+)\s*;)");
    static const std::regex varying(R"(\bvarying\s+\w+\s+(\w+)\s*;)");
    for (const Asset* a : assetsOf(Kind::Shader)) {
        std::string src = text(a->name);
        ASSERT_FALSE(src.empty()) << a->name;
        EXPECT_EQ(src.find("#version"), std::string::npos) << a->name << ": ES 1.00 shaders carry no #version";
        // GLSL ES gives floats no default precision in fragment shaders, so one that uses them
        // without this line does not compile.
        EXPECT_NE(src.find("precision mediump float;"), std::string::npos) << a->name;
        EXPECT_NE(src.find("void main()"), std::string::npos) << a->name;
        EXPECT_NE(src.find("gl_FragColor"), std::string::npos) << a->name;
        // Walks every declaration in the source. A uniform outside the known set would have no
        // node value behind it.
        for (auto it = std::sregex_iterator(src.begin(), src.end(), uniform); it != std::sregex_iterator(); ++it)
            EXPECT_EQ(SHADER_UNIFORMS.count((*it)[1]), 1u) << a->name << " reads " << (*it)[1];
        // A fragment shader can read only what the vertex shader passes on, and that is v_position
        // alone.
        for (auto it = std::sregex_iterator(src.begin(), src.end(), varying); it != std::sregex_iterator(); ++it)
            EXPECT_EQ((*it)[1], "v_position") << a->name;
    }
}

TEST_F(AppPackage, FontsAreTrueTypeFilesWithTheirLicences) {
    for (const Asset* a : assetsOf(Kind::Font)) {
        std::vector<uint8_t> b = bytes(a->name);
        // 12 bytes is the length of the header that opens a TrueType file; the version read next
        // is its first field.
        ASSERT_GE(b.size(), 12u) << a->name;
        // OpenType fonts with PostScript outlines begin with "OTTO" instead and are turned away
        // here.
        EXPECT_EQ(be32(b, 0), 0x00010000u) << a->name << " is not a TrueType font";
        std::string file = std::string(a->name).substr(std::string(a->name).rfind('/') + 1);
        // Built from the font's own name: "fonts/font_dosis.ttf" needs
        // "fonts/LICENSE-font_dosis.txt". A new font row therefore needs a licence file named the
        // same way.
        std::string licence = "fonts/LICENSE-" + file.substr(0, file.rfind('.')) + ".txt";
        EXPECT_NE(text(licence).find("Copyright"), std::string::npos) << licence;
    }
}

TEST_F(AppPackage, SoundsAreRealWavOrMp3Files) {
    for (const Asset* a : assetsOf(Kind::Sound)) {
        std::vector<uint8_t> b = bytes(a->name);
        std::string name = a->name;
        // Covers every fixed offset read below, the furthest being the two bytes at 34.
        ASSERT_GE(b.size(), 64u) << name;
        if (name.substr(name.size() - 4) == ".wav") {
            // RIFF/WAVE with a PCM format chunk first: 16-bit, 44.1 kHz, mono.
            EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0) << name;
            // One comparison covers the WAVE mark and the name of the first chunk, including its
            // trailing space. The offsets below hold only when the format chunk comes first.
            EXPECT_EQ(std::memcmp(&b[8], "WAVEfmt ", 8), 0) << name;
            EXPECT_EQ(le16(b, 20), 1) << name << " is not PCM";
            EXPECT_EQ(le16(b, 22), 1) << name << " is not mono";
            EXPECT_EQ(le32(b, 24), 44100u) << name;
            EXPECT_EQ(le16(b, 34), 16) << name;
        } else {
            // An MPEG audio frame header (or an ID3 tag before one).
            bool frame = b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
            // Either beginning is accepted. The frame test above wants the eleven sync bits set:
            // the whole first byte and the top three bits of the second, so FF FB passes because
            // FB & E0 is E0.
            bool id3 = std::memcmp(b.data(), "ID3", 3) == 0;
            EXPECT_TRUE(frame || id3) << name << " is not an MP3 file";
        }
    }
}

TEST_F(AppPackage, EveryTextTableHasEveryKey) {
    for (const Asset* a : assetsOf(Kind::Texts)) {
        ValueMap table = Plist::readMapFromFile(a->name);
        // An unreadable or empty table ends the test here, instead of reporting each key as
        // lacking.
        ASSERT_FALSE(table.empty()) << a->name;
        for (const TextKey& k : TEXT_KEYS) {
            auto it = table.find(k.key);
            if (it == table.end()) {
                // Records the failure and goes on, so one run names every key missing from every
                // table. The continue is needed because the iterator points at no entry.
                ADD_FAILURE() << a->name << " lacks " << k.key;
                continue;
            }
            // The key alone is not enough: a value of another type, or an empty text, would leave
            // the player without words.
            EXPECT_TRUE(it->second.isString()) << a->name << " " << k.key;
            EXPECT_FALSE(it->second.asString().empty()) << a->name << " " << k.key;
        }
    }
}

TEST_F(AppPackage, EveryTemplateTakesExactlyWhatItsCallerPasses) {
    for (const Asset* a : assetsOf(Kind::Texts)) {
        ValueMap table = Plist::readMapFromFile(a->name);
        for (const TextKey& k : TEXT_KEYS) {
            std::string t = engine::valueAt(table, k.key).asString();
            // "#" would turn into a tab when the table is read.
            EXPECT_EQ(t.find('#'), std::string::npos) << a->name << " " << k.key;
            // A plain text never goes through printf, so even "%%" is refused: the player would
            // see both signs.
            if (!k.args) {
                EXPECT_EQ(t.find('%'), std::string::npos) << a->name << " " << k.key << " is shown as it is";
                continue;
            }
            // Printf takes its arguments by position, so a translation must keep the conversions
            // in the caller's order even where its grammar would prefer another.
            EXPECT_EQ(conversionsOf(t), k.args) << a->name << " " << k.key << ": \"" << t << "\"";
            // Strictly less, to leave the closing zero its byte. With a buffer of 64 and one
            // number of 8 bytes, 55 bytes of other text fit and 56 do not.
            EXPECT_LT(filledLength(t), k.buffer) << a->name << " " << k.key << " does not fit its buffer";
        }
    }
}

}  // namespace
