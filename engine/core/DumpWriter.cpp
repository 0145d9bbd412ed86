#include "engine/core/DumpWriter.h"

#include <cmath>
#include <cstdio>

namespace engine {

void DumpWriter::field(const std::string& key, const std::string& text) { fields_.emplace_back(key, quote(text)); }
void DumpWriter::field(const std::string& key, int value) { fields_.emplace_back(key, std::to_string(value)); }
void DumpWriter::field(const std::string& key, double value) { fields_.emplace_back(key, number(value)); }
void DumpWriter::field(const std::string& key, bool value) { fields_.emplace_back(key, value ? "true" : "false"); }

std::string DumpWriter::quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string DumpWriter::number(double v) {
    if (!std::isfinite(v)) return "0";
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", v);
        return buf;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace engine
