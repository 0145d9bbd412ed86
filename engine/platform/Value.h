#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

// A property-list value: dict, array, string, integer, real, boolean, data (raw bytes) or date
// (seconds since 1970 UTC).
class Value {
public:
    enum class Type { Null, Map, Vector, String, Integer, Real, Boolean, Data, Date };

    Value() = default;
    Value(const char* s) : type_(Type::String), str_(s) {}
    Value(std::string s) : type_(Type::String), str_(std::move(s)) {}
    Value(int v) : type_(Type::Integer), int_(v) {}
    Value(int64_t v) : type_(Type::Integer), int_(v) {}
    Value(double v) : type_(Type::Real), real_(v) {}
    Value(float v) : type_(Type::Real), real_(v) {}
    Value(bool v) : type_(Type::Boolean), int_(v ? 1 : 0) {}
    Value(ValueMap m);
    Value(ValueVector v);
    // Copies are deep: no two values ever share a container.
    Value(const Value& o);
    Value& operator=(const Value& o);
    Value(Value&&) noexcept = default;
    Value& operator=(Value&&) noexcept = default;
    ~Value() = default;

    static Value data(std::vector<uint8_t> bytes);
    static Value date(double secondsSince1970);

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isMap() const { return type_ == Type::Map; }
    bool isVector() const { return type_ == Type::Vector; }
    bool isString() const { return type_ == Type::String; }
    bool isNumber() const { return type_ == Type::Integer || type_ == Type::Real; }

    // Lenient conversions, as particle and atlas files need them: numbers from strings and back.
    std::string asString() const;
    int asInt() const;
    int64_t asInt64() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    bool asBool() const;

    // Empty containers for values of other types. The writable forms first turn a value of
    // another type into an empty container of the asked kind.
    const ValueMap& asValueMap() const;
    const ValueVector& asValueVector() const;
    ValueMap& asValueMap();
    ValueVector& asValueVector();
    const std::vector<uint8_t>& asData() const { return bytes_; }

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    Type type_ = Type::Null;
    int64_t int_ = 0;
    double real_ = 0;
    std::string str_;
    std::vector<uint8_t> bytes_;
    std::shared_ptr<ValueMap> map_;
    std::shared_ptr<ValueVector> vec_;
};

// Looks a key up in a map; a Null value when missing.
const Value& valueAt(const ValueMap& map, const std::string& key);

}  // namespace engine
