/*
 * Turns property list XML into a Value tree and back. For reading, pugixml parses the text and
 * Reader walks its nodes, with value, dict and array calling one another down the tree; for
 * writing, Writer walks the Value and appends to one string. Dates pass through the calendar
 * helpers as seconds since 1970 in UTC. A failure logs a line and travels up as false, unless
 * Reader was told to keep bad values, in which case the enclosing dict or array deals with it and
 * goes on. The file functions at the end add FileUtils and a check of the root's type.
 */
#include "engine/platform/Plist.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/base/AsciiText.h"
#include "engine/base/Base64.h"
#include "engine/base/Log.h"
#include "engine/base/NumberText.h"
#include "engine/base/RealText.h"
#include "engine/base/Utf8.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Deeper documents than this are refused rather than risking the stack on hostile input.
constexpr int kMaxDepth = 256;

// An empty string counts as blank.
bool isBlankText(const char* s) {
    for (; *s; ++s) {
        if (!AsciiText::isBlank(*s)) return false;
    }
    return true;
}

// ---- dates: ISO 8601 in UTC, "2026-12-23T06:45:00Z" ------------------------

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end of its year.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is first moved down by 399 to round
    // toward minus infinity: year -1 gives era -1, not 0.
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 those from 0000-03-01 to 1970-01-01.
    // For 1970-01-01 itself y is 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080
    // - 719468 = 0.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the same eras and March-based years; it takes negative day
// numbers too.
void civilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 0 to 9 become March to December, and 10 and 11 become
    // January and February, for which the next line moves the year on by one.
    m = mp + (mp < 10 ? 3 : -9);
    y = yoe + era * 400 + (m <= 2);
}

// 2000 is a leap year, 1900 is not.
bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; parseDate tests that before it calls
// here.
int daysInMonth(int64_t y, int64_t m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

std::string formatDate(double seconds) {
    // The format has whole seconds and four-digit years; other moments are clamped into it.
    const double lo = double(daysFromCivil(1, 1, 1)) * 86400.0;
    const double hi = double(daysFromCivil(9999, 12, 31)) * 86400.0 + 86399.0;
    // NaN becomes 0, written as 1970-01-01T00:00:00Z; it would pass both clamps below and has no
    // integer value to convert to. The floor drops the fraction toward the past, so -0.5 becomes
    // -1.
    double s = std::isnan(seconds) ? 0.0 : std::floor(seconds);
    if (s < lo) s = lo;
    if (s > hi) s = hi;
    int64_t total = static_cast<int64_t>(s);
    // Rounds down for moments before 1970 as well, so that rem stays within 0 to 86399. A total of
    // -1 gives day -1 and rem 86399, which is 1969-12-31T23:59:59Z.
    int64_t days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    int64_t rem = total - days * 86400;
    int64_t y, m, d;
    civilFromDays(days, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", int(y), int(m), int(d), int(rem / 3600),
                  int(rem / 60 % 60), int(rem % 60));
    return buf;
}

// Takes exactly count digits and moves pos past them. On failure pos and out are left partway, so
// the caller has to give up on the whole text.
bool readDigits(const std::string& s, size_t& pos, size_t count, int64_t& out) {
    out = 0;
    for (size_t i = 0; i < count; ++i, ++pos) {
        if (pos >= s.size() || s[pos] < '0' || s[pos] > '9') return false;
        out = out * 10 + (s[pos] - '0');
    }
    return true;
}

bool expect(const std::string& s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

// Accepts the full form, with optional fractional seconds.
bool parseDate(const std::string& text, double& out) {
    std::string s = AsciiText::trimmed(text);
    size_t p = 0;
    int64_t y, mo, d, h, mi, se;
    if (!readDigits(s, p, 4, y) || !expect(s, p, '-') || !readDigits(s, p, 2, mo) || !expect(s, p, '-') ||
        !readDigits(s, p, 2, d) || !expect(s, p, 'T') || !readDigits(s, p, 2, h) || !expect(s, p, ':') ||
        !readDigits(s, p, 2, mi) || !expect(s, p, ':') || !readDigits(s, p, 2, se)) {
        return false;
    }
    double fraction = 0, scale = 0.1;
    if (p < s.size() && s[p] == '.') {
        ++p;
        size_t start = p;
        // Each digit weighs a tenth of the one before: ".25" adds 2 * 0.1 and 5 * 0.01.
        for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p, scale /= 10) fraction += (s[p] - '0') * scale;
        if (p == start) return false;
    }
    if (!expect(s, p, 'Z') || p != s.size()) return false;
    // The month is tested before the day because daysInMonth indexes by it. Second 60 is let
    // through as a leap second and runs into the next minute: 23:59:60 gives the same moment as
    // 00:00:00 of the next day.
    if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo) || h > 23 || mi > 59 || se > 60) return false;
    out = double(daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se) + fraction;
    return true;
}

// ---- numbers ----------------------------------------------------------------

std::string formatReal(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "+infinity" : "-infinity";
    // Shortest text that reads back as the same double, so reals round-trip exactly.
    return RealText::shortest(d);
}

// ---- reading ------------------------------------------------------------------

class Reader {
public:
    // Must be set before document is called; recovered looks at it after each value that failed.
    bool keepBadValues = false;
    int badValues = 0;

    // Answers false so that a caller can log and give up in one return statement. recovered uses
    // it for the log line alone and ignores the answer.
    bool fail(const std::string& why) {
        engine::logLevel(LogLevel::Warning, "plist: %s", why.c_str());
        return false;
    }

    // The text of a leaf element: its character data, with no element inside.
    bool textOf(const pugi::xml_node& node, std::string& out) {
        out.clear();
        for (pugi::xml_node c : node.children()) {
            // Text and CDATA pieces are joined in document order, so a<![CDATA[b]]>c reads as
            // "abc".
            if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
                out += c.value();
            } else if (c.type() == pugi::node_element) {
                return fail(std::string("unexpected element <") + c.name() + "> inside <" + node.name() + ">");
            }
        }
        return true;
    }

    // Element children of a container; stray text is an error.
    bool elementsOf(const pugi::xml_node& node, std::vector<pugi::xml_node>& out) {
        // Appends to out without clearing it, so callers pass an empty vector.
        for (pugi::xml_node c : node.children()) {
            if (c.type() == pugi::node_element) {
                out.push_back(c);
            } else if ((c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) && !isBlankText(c.value())) {
                return fail(std::string("stray text inside <") + node.name() + ">");
            }
        }
        return true;
    }

    bool emptyElement(const pugi::xml_node& node) {
        std::vector<pugi::xml_node> kids;
        if (!elementsOf(node, kids)) return false;
        if (!kids.empty()) return fail(std::string("<") + node.name() + "> must be empty");
        return true;
    }

    // Sets out only on success. The depth is 0 at the root value and grows by one for each dict or
    // array around a value, so depth 256 still reads and 257 is refused.
    bool value(const pugi::xml_node& node, int depth, Value& out) {
        if (depth > kMaxDepth) return fail("nesting deeper than " + std::to_string(kMaxDepth));
        const std::string name = node.name();
        if (name == "dict") return dict(node, depth, out);
        if (name == "array") return array(node, depth, out);
        if (name == "true" || name == "false") {
            if (!emptyElement(node)) return false;
            out = Value(name == "true");
            return true;
        }
        std::string text;
        if (name == "string") {
            if (!textOf(node, text)) return false;
            // The text is kept as it stands, leading and trailing blanks included.
            out = Value(std::move(text));
            return true;
        }
        if (name == "integer") {
            int64_t i = 0;
            if (!textOf(node, text)) return false;
            // Log lines quote at most 40 bytes of the text, so a huge element cannot flood the
            // log.
            if (!NumberText::readInteger(text, i)) return fail("bad <integer> '" + text.substr(0, 40) + "'");
            out = Value(i);
            return true;
        }
        if (name == "real") {
            double d = 0;
            if (!textOf(node, text)) return false;
            if (!NumberText::readReal(text, d)) return fail("bad <real> '" + text.substr(0, 40) + "'");
            out = Value(d);
            return true;
        }
        if (name == "date") {
            double d = 0;
            if (!textOf(node, text)) return false;
            if (!parseDate(text, d)) return fail("bad <date> '" + text.substr(0, 40) + "'");
            out = Value::date(d);
            return true;
        }
        if (name == "data") {
            std::vector<uint8_t> bytes;
            if (!textOf(node, text)) return false;
            if (!Base64::decode(text, bytes)) return fail("bad base64 in <data>");
            out = Value::data(std::move(bytes));
            return true;
        }
        return fail("unknown element <" + name.substr(0, 40) + ">");
    }

    bool dict(const pugi::xml_node& node, int depth, Value& out) {
        std::vector<pugi::xml_node> kids;
        if (!elementsOf(node, kids)) return false;
        // Children are taken in pairs, the key at i and its value at i + 1, so an odd count leaves
        // no sure pairing and the whole dict fails. If bad values are kept, a container around
        // this dict can still leave it out and go on.
        if (kids.size() % 2 != 0) return fail("<dict> with a key and no value");
        ValueMap map;
        for (size_t i = 0; i < kids.size(); i += 2) {
            if (std::strcmp(kids[i].name(), "key") != 0) {
                return fail(std::string("<dict> expects <key>, found <") + kids[i].name() + ">");
            }
            std::string key;
            if (!textOf(kids[i], key)) return false;
            Value v;
            // recovered is asked only after value has failed. When it declines, the failure climbs
            // to the root and ends the read.
            if (!value(kids[i + 1], depth + 1, v) && !recovered(kids[i + 1], v)) return false;
            if (v.isNull()) continue;  // a bad value with nothing to keep
            map[key] = std::move(v);  // a repeated key: the last one wins
        }
        out = Value(std::move(map));
        return true;
    }

    bool array(const pugi::xml_node& node, int depth, Value& out) {
        std::vector<pugi::xml_node> kids;
        if (!elementsOf(node, kids)) return false;
        ValueVector vec;
        vec.reserve(kids.size());
        for (const pugi::xml_node& k : kids) {
            Value v;
            if (!value(k, depth + 1, v) && !recovered(k, v)) return false;
            // A left-out element leaves no gap: the later ones move down by one index.
            if (v.isNull()) continue;
            vec.push_back(std::move(v));
        }
        out = Value(std::move(vec));
        return true;
    }

    // After a value failed to read: when bad values are kept, a leaf's text as a string (Null for
    // anything with elements inside), and reading goes on.
    bool recovered(const pugi::xml_node& node, Value& out) {
        // In strict reading the false makes the enclosing dict or array fail too.
        if (!keepBadValues) return false;
        ++badValues;
        out = Value();
        // An element inside means there is no plain text to keep. out stays Null, which dict and
        // array take as the sign to skip the entry, and the answer is still true.
        for (pugi::xml_node c : node.children()) {
            if (c.type() == pugi::node_element) {
                fail(std::string("<") + node.name() + "> left out");
                return true;
            }
        }
        std::string text;
        // Cannot fail here, since the loop above has ruled out child elements.
        textOf(node, text);
        fail(std::string("<") + node.name() + "> kept as the text '" + text.substr(0, 40) + "'");
        out = Value(std::move(text));
        return true;
    }

    bool document(const std::string& xml, Value& out) {
        // The nodes used below are handles into this document, so it must live until the whole
        // tree is read.
        pugi::xml_document doc;
        // Blank-only text in a leaf (<string> </string>) is content and must be kept.
        pugi::xml_parse_result r =
            doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        // Text that is not well-formed XML fails even when bad values are kept, because there is
        // no tree to recover values from.
        if (!r) {
            return fail(std::string("malformed XML (") + r.description() + ") at offset " + std::to_string(r.offset));
        }
        std::vector<pugi::xml_node> top;
        if (!elementsOf(doc, top)) return false;
        if (top.size() != 1) return fail("expected one root element, found " + std::to_string(top.size()));
        pugi::xml_node root = top[0];
        // A bare value without the <plist> wrapper is accepted as the root. A root value that
        // cannot be read fails the document in both modes, as recovered is called only by dict and
        // array.
        if (std::strcmp(root.name(), "plist") != 0) return value(root, 0, out);
        std::vector<pugi::xml_node> kids;
        if (!elementsOf(root, kids)) return false;
        if (kids.size() != 1) return fail("<plist> must hold exactly one value, found " + std::to_string(kids.size()));
        return value(kids[0], 0, out);
    }
};

// ---- writing --------------------------------------------------------------------

// Length of the UTF-8 sequence at s[i] if it is a character XML can hold, else 0.
size_t validCharLength(const std::string& s, size_t i) {
    Utf8::Char c = Utf8::decodeAt(s, i);
    if (!c.valid || c.codePoint == 0xFFFE || c.codePoint == 0xFFFF) return 0;  // U+FFFE/FFFF are not XML characters
    return c.length;
}

// Builds the document in out, with each method appending at the end, so the order of calls is the
// order of the text. replaced records that cleaned had to change something, for one warning once
// the writing is done.
class Writer {
public:
    std::string out;
    bool replaced = false;

    // Text with every byte that XML 1.0 cannot hold (not even as a reference) made U+FFFD.
    std::string cleaned(const std::string& s) {
        std::string c;
        c.reserve(s.size());
        for (size_t i = 0; i < s.size();) {
            unsigned char b = static_cast<unsigned char>(s[i]);
            size_t len = validCharLength(s, i);
            // Control characters are valid UTF-8 but not XML characters, except tab, line feed and
            // carriage return. A refused character is replaced byte by byte: U+FFFF takes three
            // bytes and so becomes three U+FFFD.
            if (len == 0 || (b < 0x20 && b != '\t' && b != '\n' && b != '\r')) {
                c += "\xEF\xBF\xBD";
                replaced = true;
                ++i;
                continue;
            }
            c.append(s, i, len);
            i += len;
        }
        return c;
    }

    // Clean text as character data.
    static std::string escaped(const std::string& s) {
        std::string e;
        e.reserve(s.size());
        // Works one character at a time and never rescans its output, so the '&' of an inserted
        // reference is not escaped again.
        for (char c : s) {
            switch (c) {
                case '&': e += "&amp;"; break;
                case '<': e += "&lt;"; break;
                case '>': e += "&gt;"; break;
                case '\r': e += "&#13;"; break;  // a literal CR would read back as LF
                default: e += c;
            }
        }
        return e;
    }

    void indent(int depth) { out.append(static_cast<size_t>(depth), '\t'); }

    void leaf(const char* tag, const std::string& text, int depth) { tagged(tag, escaped(cleaned(text)), depth); }

    // Takes text that is already cleaned and escaped and adds it as it is. leaf does both steps
    // first; dict cleans its keys while sorting and only escapes them here.
    void tagged(const char* tag, const std::string& escapedText, int depth) {
        indent(depth);
        out += '<';
        out += tag;
        out += '>';
        out += escapedText;
        out += "</";
        out += tag;
        out += ">\n";
    }

    void dict(const ValueMap& m, int depth) {
        // Keys are sorted after any replacement, so that the output reads back in the order it
        // was written; of keys that end up equal the first one stays.
        std::map<std::string, const Value*> entries;
        for (const auto& kv : m) {
            // emplace keeps the entry already there. Null values are skipped before it, so they
            // cannot take a key from a later value. The map points into m, which outlives it.
            if (!kv.second.isNull()) entries.emplace(cleaned(kv.first), &kv.second);  // Null: left out
        }
        indent(depth);
        // Tested after the Nulls are dropped, so a dict holding nothing but Nulls is also written
        // as <dict/>.
        if (entries.empty()) {
            out += "<dict/>\n";
            return;
        }
        out += "<dict>\n";
        for (const auto& kv : entries) {
            tagged("key", escaped(kv.first), depth + 1);
            value(*kv.second, depth + 1);
        }
        indent(depth);
        out += "</dict>\n";
    }

    void value(const Value& v, int depth) {
        switch (v.getType()) {
            case Value::Type::Map: dict(v.asValueMap(), depth); return;
            case Value::Type::Vector: {
                const ValueVector& a = v.asValueVector();
                indent(depth);
                if (a.empty()) {
                    out += "<array/>\n";
                    return;
                }
                out += "<array>\n";
                // Null elements are written too, so the others keep their positions.
                for (const Value& e : a) value(e, depth + 1);
                indent(depth);
                out += "</array>\n";
                return;
            }
            case Value::Type::Integer: leaf("integer", std::to_string(v.asInt64()), depth); return;
            case Value::Type::Real: leaf("real", formatReal(v.asDouble()), depth); return;
            case Value::Type::Boolean:
                indent(depth);
                out += v.asBool() ? "<true/>\n" : "<false/>\n";
                return;
            case Value::Type::Data: leaf("data", Base64::encode(v.asData()), depth); return;
            // Fractions of a second are lost here, and a date outside years 1 to 9999 is written
            // as the nearest end of that range.
            case Value::Type::Date: leaf("date", formatDate(v.asDouble()), depth); return;
            case Value::Type::String:
            // A Null gets here as an array element or as the root, since dict leaves its Nulls
            // out.
            case Value::Type::Null: leaf("string", v.asString(), depth); return;
        }
    }
};

}  // namespace

bool Plist::parse(const std::string& xml, Value& out) {
    int badValues = 0;
    // The count is dropped: in strict mode recovered returns before it counts, so it stays 0.
    return read(xml, out, false, badValues);
}

bool Plist::parseKeepingBadValues(const std::string& xml, Value& out, int& badValues) {
    return read(xml, out, true, badValues);
}

bool Plist::read(const std::string& xml, Value& out, bool keepBadValues, int& badValues) {
    out = Value();
    Reader reader;
    reader.keepBadValues = keepBadValues;
    Value v;
    // Reads into a local value, so a failure partway leaves out Null rather than half filled. The
    // count is handed over either way.
    const bool ok = reader.document(xml, v);
    badValues = reader.badValues;
    if (!ok) return false;
    out = std::move(v);
    return true;
}

std::string Plist::write(const Value& root) {
    Writer w;
    w.out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    // The root value starts at depth 0, so it is not indented inside <plist>.
    w.value(root, 0);
    w.out += "</plist>\n";
    // One line per document, however many characters were replaced.
    if (w.replaced) {
        engine::logLevel(LogLevel::Warning, "plist: text that XML cannot hold was written as U+FFFD");
    }
    return w.out;
}

namespace {

// The file's root value when the file reads and its root is of the kind asked ("dict", "array").
bool readRoot(const std::string& name, Value::Type type, const char* kind, Value& v) {
    std::string xml;
    // No line is logged here when the contents cannot be had; the two failures below name the
    // file.
    if (!FileUtils::getInstance()->getContents(name, xml)) return false;
    if (!Plist::parse(xml, v)) {
        engine::logLevel(LogLevel::Warning, "plist: cannot read %s", name.c_str());
        return false;
    }
    if (v.getType() != type) {
        // Picks the article for the message: "not a dict", "not an array".
        engine::logLevel(LogLevel::Warning, "plist: root of %s is not a%s %s", name.c_str(), kind[0] == 'a' ? "n" : "",
                         kind);
        return false;
    }
    return true;
}

}  // namespace

// A failure and an empty dict look the same to the caller; only the log tells them apart.
ValueMap Plist::readMapFromFile(const std::string& name) {
    Value v;
    if (!readRoot(name, Value::Type::Map, "dict", v)) return {};
    // Moves the map out of the local value, which is about to go, instead of copying it.
    return std::move(v.asValueMap());
}

ValueVector Plist::readVectorFromFile(const std::string& name) {
    Value v;
    if (!readRoot(name, Value::Type::Vector, "array", v)) return {};
    return std::move(v.asValueVector());
}

bool Plist::writeToFile(const Value& root, const std::string& fullPath) {
    // The whole text is built in memory before the file is written, and the answer is that of
    // writeFileAtomically.
    return FileUtils::getInstance()->writeFileAtomically(fullPath, write(root));
}

}  // namespace engine
