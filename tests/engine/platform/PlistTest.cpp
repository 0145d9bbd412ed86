/*
 * Tests the plist writer and parser against each other, against fixed text and against a file from
 * another writer. Most tests build a Value, pass it through Plist::write and Plist::parse and
 * compare with ==, so they also lean on Value's equality. Text the parser must refuse is checked
 * by its result, the nulled output and the logged message, which LogCapture collects. The last
 * test goes through FileUtils and real files, and therefore runs on the temporary folder fixture.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "PlatformTestSupport.h"
#include "engine/platform/Plist.h"

namespace {

using engine::Plist;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using platformtest::LogCapture;

// Compared byte for byte in WritesTheStandardForm, so line ends and quotes count.
const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";

std::vector<uint8_t> allBytes() {
    std::vector<uint8_t> b;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int i = 0; i < 256; ++i) b.push_back(uint8_t(i));
    return b;
}

// Holds the values that are easiest to lose on the way. XML parsers turn a bare \r or \r\n into
// \n, so "lines" survives only if the writer escapes the carriage returns. The 64-bit limits do
// not fit a double exactly, 5e-324 is the smallest positive double, and "moon landing" lies before
// 1970. The NaN entry requires Value's == to treat two NaNs as equal, or the round trip could not
// match.
Value everyType() {
    return Value(ValueMap{
        {"text", Value("plain")},
        {"unicode", Value("Grüße 你好 مرحبا 123 🎉")},
        {"markup", Value("<b>&amp;</b> \"quoted\" 'single' ]]>")},
        {"blanks", Value("  both ends \t")},
        {"only blanks", Value("   ")},
        {"lines", Value("one\ntwo\r\nthree\r")},
        {"empty", Value("")},
        {"", Value("empty key")},
        {"int", Value(42)},
        {"negative", Value(-7)},
        {"int64 max", Value(INT64_MAX)},
        {"int64 min", Value(INT64_MIN)},
        {"real", Value(0.1)},
        {"third", Value(1.0 / 3.0)},
        {"tiny", Value(5e-324)},
        {"huge", Value(DBL_MAX)},
        {"infinite", Value(HUGE_VAL)},
        {"not a number", Value(std::nan(""))},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"bytes", Value::data(allBytes())},
        {"no bytes", Value::data({})},
        {"when", Value::date(1798008300)},
        {"moon landing", Value::date(-14182940)},
        {"list", Value(ValueVector{Value(1), Value("two"), Value(ValueVector{}), Value(ValueMap{}),
                                   Value(ValueVector{Value(ValueMap{{"deep", Value::data({1, 2})}})})})},
        {"nested", Value(ValueMap{{"inner", Value(ValueMap{{"level", Value(3)}, {"on", Value(true)}})}})},
    });
}

TEST(Plist, RoundTripOfEveryType) {
    Value original = everyType();
    std::string xml = Plist::write(original);
    Value back;
    ASSERT_TRUE(Plist::parse(xml, back)) << xml;
    EXPECT_EQ(back, original);
    // Same value, same bytes.
    EXPECT_EQ(Plist::write(back), xml);
    // Built anew, so the text may depend on the contents alone and not on how one particular map
    // came to be.
    EXPECT_EQ(Plist::write(everyType()), xml);
}

TEST(Plist, RootsOfEveryKindRoundTrip) {
    // A plist need not have a dict at its root; scalars, data, dates and empty containers must
    // work there as well.
    const Value roots[] = {Value("top"),
                           Value(5),
                           Value(2.5),
                           Value(true),
                           Value::data({9}),
                           Value::date(0),
                           Value(ValueVector{Value(1)}),
                           Value(ValueMap{})};
    for (const Value& root : roots) {
        Value back;
        ASSERT_TRUE(Plist::parse(Plist::write(root), back)) << Plist::write(root);
        EXPECT_EQ(back, root) << Plist::write(root);
    }
}

TEST(Plist, WritesTheStandardForm) {
    // Keys are given with b before a, yet the text below has them sorted. The null under "skipped"
    // leaves neither key nor value, an empty dict shrinks to one tag, and the bytes 56 61 6E
    // become the base64 text VmFu.
    Value v(ValueMap{{"b", Value(ValueVector{Value(true), Value(1.5)})},
                     {"a", Value("x & y")},
                     {"c", Value(ValueMap{})},
                     {"d", Value::date(1798008300)},
                     {"e", Value::data({'V', 'a', 'n'})},
                     {"skipped", Value()}});
    EXPECT_EQ(Plist::write(v), kHeader +
                                   "<dict>\n"
                                   "\t<key>a</key>\n"
                                   "\t<string>x &amp; y</string>\n"
                                   "\t<key>b</key>\n"
                                   "\t<array>\n"
                                   "\t\t<true/>\n"
                                   "\t\t<real>1.5</real>\n"
                                   "\t</array>\n"
                                   "\t<key>c</key>\n"
                                   "\t<dict/>\n"
                                   "\t<key>d</key>\n"
                                   "\t<date>2026-12-23T06:45:00Z</date>\n"
                                   "\t<key>e</key>\n"
                                   "\t<data>VmFu</data>\n"
                                   "</dict>\n"
                                   "</plist>\n");
}

TEST(Plist, RealsAndDatesKeepTheirValue) {
    // 1e-310 is below the normal range of a double, and a third has no short decimal form, so the
    // writer must put out enough digits to get the same bits back.
    for (double d : {0.1, 0.7, 1.0 / 3.0, 1e-310, 123456789.125, -2.5e-8, DBL_MAX, -0.0}) {
        Value back;
        ASSERT_TRUE(Plist::parse(Plist::write(Value(d)), back));
        EXPECT_EQ(back.asDouble(), d);
        // -0.0 == 0.0 holds, so the comparison above would miss a lost sign.
        EXPECT_EQ(std::signbit(back.asDouble()), std::signbit(d));
    }
    struct DateCase {
        double seconds;
        const char* text;
    };
    // Negative seconds must round down to the day: -14182940 is 165 days before 1970 plus 73060
    // seconds, which is 20 July, 20:17:40. Rounding towards zero would land on 21 July. The last
    // two entries are the first and last second that a four-digit year can express.
    const DateCase dates[] = {
        {0, "1970-01-01T00:00:00Z"},
        {1798008300, "2026-12-23T06:45:00Z"},
        {-14182940, "1969-07-20T20:17:40Z"},
        {1709251199, "2024-02-29T23:59:59Z"},
        {-62135596800.0, "0001-01-01T00:00:00Z"},
        {253402300799.0, "9999-12-31T23:59:59Z"},
    };
    for (const auto& c : dates) {
        std::string xml = Plist::write(Value::date(c.seconds));
        EXPECT_NE(xml.find(std::string("<date>") + c.text + "</date>"), std::string::npos) << xml;
        Value back;
        ASSERT_TRUE(Plist::parse(xml, back));
        EXPECT_EQ(back, Value::date(c.seconds)) << c.text;
    }
    // Moments outside four-digit years are clamped; fractions of a second are read, not written.
    EXPECT_NE(Plist::write(Value::date(1e18)).find("9999-12-31T23:59:59Z"), std::string::npos);
    Value fraction;
    // A quarter of a second is exact in binary, so the sum with the whole seconds loses nothing.
    ASSERT_TRUE(Plist::parse("<plist><date>2026-12-23T06:45:00.25Z</date></plist>", fraction));
    EXPECT_DOUBLE_EQ(fraction.asDouble(), 1798008300.25);
}

TEST(Plist, ReadsLenientForms) {
    struct Case {
        const char* xml;
        Value expected;
    };
    // Forms the writer does not produce but the parser accepts: no <plist> around the root, blanks
    // and a plus sign around a number, CDATA, a byte order mark, and base64 with line breaks or
    // without padding. AAEC decodes to 0, 1, 2 and Aw to 3. Of two equal keys the later value wins
    // when reading, so k becomes 2. A carriage return given as &#13; must stay one.
    const Case cases[] = {
        {"<dict><key>a</key><integer>1</integer></dict>", Value(ValueMap{{"a", Value(1)}})},
        {"<plist><integer> +12 </integer></plist>", Value(12)},
        {"<plist><real>1</real></plist>", Value(1.0)},
        {"<plist><real>-infinity</real></plist>", Value(-HUGE_VAL)},
        {"<plist><real>inf</real></plist>", Value(HUGE_VAL)},
        {"<plist><string><![CDATA[<raw> & text]]></string></plist>", Value("<raw> & text")},
        {"<plist><string>a&#13;b&#x1F600;</string></plist>", Value("a\rb\xF0\x9F\x98\x80")},
        {"<plist><data>\n\tAAEC\n\tAw==\n</data></plist>", Value::data({0, 1, 2, 3})},
        {"<plist><data>AAECAw</data></plist>", Value::data({0, 1, 2, 3})},
        {"<plist>\n<!-- note -->\n<array>\n</array>\n</plist>", Value(ValueVector{})},
        {"<plist><dict><key>k</key><integer>1</integer><key>k</key><integer>2</integer></dict></plist>",
         Value(ValueMap{{"k", Value(2)}})},
        {"\xEF\xBB\xBF<plist><string>bom</string></plist>", Value("bom")},
    };
    for (const auto& c : cases) {
        Value v;
        EXPECT_TRUE(Plist::parse(c.xml, v)) << c.xml;
        EXPECT_EQ(v, c.expected) << c.xml;
    }
}

// The path is joined at compile time, so VANTOR_SOURCE_DIR has to be a string literal. "big" is
// 2^53 + 1, which a detour through double would turn into 9007199254740992.
TEST(Plist, ReadsAFileWrittenByPlistlib) {
    // fixtures/plistlib_sample.plist was written once by Python's plistlib.dump(..., sort_keys=True).
    ValueMap m = Plist::readMapFromFile(VANTOR_SOURCE_DIR "/tests/engine/platform/fixtures/plistlib_sample.plist");
    std::vector<uint8_t> blob;
    // Counts 0, 5, 10 up to 255, which makes 52 bytes.
    for (int i = 0; i < 256; i += 5) blob.push_back(uint8_t(i));
    ValueMap expected{
        {"name", Value("Vantor")},
        {"unicode", Value("Grüße, 你好, مرحبا 🎉")},
        {"escaped", Value("a < b & c > d")},
        {"empty", Value("")},
        {"count", Value(42)},
        {"negative", Value(-7)},
        {"big", Value(int64_t(9007199254740993LL))},
        {"ratio", Value(0.1)},
        {"scale", Value(1.5e-7)},
        {"whole", Value(3.0)},
        {"on", Value(true)},
        {"off", Value(false)},
        {"blob", Value::data(blob)},
        {"when", Value::date(1798008300)},
        {"list",
         Value(ValueVector{Value(1), Value("two"), Value(3.25), Value(ValueVector{Value(false)}), Value(ValueMap{})})},
        {"nested", Value(ValueMap{{"inner", Value(ValueMap{{"depth", Value(3)},
                                                           {"tags", Value(ValueVector{Value("a"), Value("b")})}})},
                                  {"none", Value(ValueVector{})}})},
    };
    // A failed read gives an empty map, so an absent fixture shows up here as a mismatch.
    EXPECT_EQ(Value(m), Value(expected));
}

TEST(Plist, RejectsMalformedDocuments) {
    // 300 arrays, properly closed: the XML itself is well formed, so it is the depth limit that
    // has to refuse it.
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    // logged is a part of the expected message, which ties a refusal to its cause instead of to
    // some earlier error.
    struct Case {
        std::string xml;
        const char* logged;
    };
    // Among the less obvious ones, 99999999999999999999 is beyond the 64-bit maximum of about
    // 9.22e18, 30 February has the right shape but is no day, and a single base64 character
    // carries 6 bits, too few for a byte.
    const Case cases[] = {
        {"", "malformed XML"},
        {"not xml at all", "plist:"},
        {"<plist><dict><key>a</key><integer>1</integer>", "malformed XML"},
        {"<plist><dict></array></plist>", "malformed XML"},
        {"<plist version=\"1.0\"><foo/></plist>", "unknown element <foo>"},
        {"<plist><dict><key>a</key><color>red</color></dict></plist>", "unknown element <color>"},
        {"<plist><dict><string>x</string><string>y</string></dict></plist>", "expects <key>"},
        {"<plist><dict><key>a</key></dict></plist>", "key and no value"},
        {"<plist><integer>12x</integer></plist>", "bad <integer>"},
        {"<plist><integer></integer></plist>", "bad <integer>"},
        {"<plist><integer>99999999999999999999</integer></plist>", "bad <integer>"},
        {"<plist><real>abc</real></plist>", "bad <real>"},
        {"<plist><date>2026-13-01T00:00:00Z</date></plist>", "bad <date>"},
        {"<plist><date>2026-02-30T00:00:00Z</date></plist>", "bad <date>"},
        {"<plist><date>yesterday</date></plist>", "bad <date>"},
        {"<plist><data>!!!!</data></plist>", "bad base64"},
        {"<plist><data>A</data></plist>", "bad base64"},
        {"<plist><string>a<b/>c</string></plist>", "unexpected element <b>"},
        {"<plist></plist>", "exactly one value"},
        {"<plist><true/><false/></plist>", "exactly one value"},
        {"<plist><true>x</true></plist>", "stray text"},
        {"<plist><array>text</array></plist>", "stray text"},
        {"<plist><true/></plist><plist><true/></plist>", "one root element"},
        {deep, "nesting deeper"},
    };
    for (const auto& c : cases) {
        // One capture per case, so a message from an earlier case cannot satisfy this one.
        LogCapture log;
        // Starts as 5 so that the null check proves a failed parse clears the output.
        Value v(5);
        EXPECT_FALSE(Plist::parse(c.xml, v)) << c.xml;
        EXPECT_TRUE(v.isNull()) << c.xml;
        EXPECT_TRUE(log.has(c.logged)) << c.xml << " logged: " << (log.lines().empty() ? "" : log.lines()[0]);
    }
}

TEST(Plist, TextThatXmlCannotHoldIsReplaced) {
    LogCapture log;
    // The literal is split because a hex escape takes in all hex digits after it, and b, c and d
    // are such digits. The length 8 counts a, 01, b, FF, c, C0, 80, d.
    std::string xml =
        Plist::write(Value(std::string("a\x01"
                                       "b\xFF"
                                       "c\xC0\x80"
                                       "d",
                                       8)));
    Value back;
    ASSERT_TRUE(Plist::parse(xml, back));
    // EF BF BD is U+FFFD in UTF-8. C0 80 is not valid UTF-8 and gives two marks, one for each
    // byte.
    EXPECT_EQ(back.asString(),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD"
              "c\xEF\xBF\xBD\xEF\xBF\xBD"
              "d");
    EXPECT_TRUE(log.has("U+FFFD"));

    // Keys are sorted as they read back; keys that become equal keep the first one.
    Value keys(ValueMap{{"\x01z", Value(1)}, {"\x02z", Value(2)}, {"a", Value(3)}});
    std::string once = Plist::write(keys);
    ASSERT_TRUE(Plist::parse(once, back));
    EXPECT_EQ(back, Value(ValueMap{{"a", Value(3)}, {"\xEF\xBF\xBDz", Value(1)}}));
    // Sorting by the raw keys would put "\x01z" before "a" in the first text but after it in the
    // second, once the key has become U+FFFD and z.
    EXPECT_EQ(Plist::write(back), once);
}

// Brings the fresh folder and new FileUtils instance, so the asset root set in a test does not
// reach the next one.
class PlistFileTest : public platformtest::TempDirTest {};

TEST_F(PlistFileTest, FilesByNameAndByPath) {
    auto* files = engine::FileUtils::getInstance();
    // Relative names are looked up under this folder. list.plist is written outside it and is
    // therefore reached by its full path.
    files->setAssetRoot(dir() + "assets");
    Value dict(ValueMap{{"frames", Value(ValueMap{{"a.png", Value("{{0,0},{4,4}}")}})}});
    Value list(ValueVector{Value(1), Value(2)});
    ASSERT_TRUE(files->createDirectory(dir() + "assets/res"));
    ASSERT_TRUE(Plist::writeToFile(dict, dir() + "assets/res/atlas.plist"));
    ASSERT_TRUE(Plist::writeToFile(list, dir() + "list.plist"));

    EXPECT_EQ(Value(Plist::readMapFromFile("res/atlas.plist")), dict);
    EXPECT_EQ(Value(Plist::readVectorFromFile(dir() + "list.plist")), list);

    struct Failure {
        std::string name;
        bool asMap;
        const char* logged;
    };
    // Cut off after <dict>, so the file is found and read but fails in the parser.
    platformtest::writeFile(dir() + "assets/broken.plist", "<plist><dict>");
    // Covers a file that is not there, one that does not parse, and two good files whose root is
    // of the other kind.
    const Failure failures[] = {
        {"res/missing.plist", true, "not found"},
        {"broken.plist", true, "cannot read broken.plist"},
        {dir() + "list.plist", true, "not a dict"},
        {"res/atlas.plist", false, "not an array"},
    };
    for (const auto& f : failures) {
        LogCapture log;
        if (f.asMap) {
            EXPECT_TRUE(Plist::readMapFromFile(f.name).empty()) << f.name;
        } else {
            EXPECT_TRUE(Plist::readVectorFromFile(f.name).empty()) << f.name;
        }
        // The readers return an empty container on failure, which looks the same as an empty
        // plist, so the log line is what tells the causes apart.
        EXPECT_TRUE(log.has(f.logged)) << f.name;
    }
}

}  // namespace
