#pragma once
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Extra fields that a node adds to its JSON object in the runner's dump, kept in order.
class DumpWriter {
public:
    void field(const std::string& key, const std::string& text);
    void field(const std::string& key, const char* text) { field(key, std::string(text)); }
    void field(const std::string& key, int value);
    void field(const std::string& key, double value);
    void field(const std::string& key, float value);  // as short as the float allows
    void field(const std::string& key, bool value);
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

    static std::string quote(const std::string& text);  // JSON string literal
    static std::string number(double value);  // JSON number (integers without ".0")
    static std::string number(float value);
    static std::string validUtf8(const std::string& text);  // malformed bytes as U+FFFD

private:
    template <class T>
    static std::string shortest(T value);
    std::vector<std::pair<std::string, std::string>> fields_;  // key, JSON literal
};

}  // namespace engine
