/*
 * Checks that compiler-made type names become readable, with the C++ runtime's own demangler as
 * the measure for plain and nested classes.
 */
#include "engine/base/TypeName.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"

namespace {

struct Probe {
    virtual ~Probe() = default;
};
template <class T>
struct Wrapped {};

// The demangler returns a malloc'ed buffer, so the text is copied before std::free, which also
// accepts the null of a failure. A failure gives back the mangled name.
std::string runtimeDemangled(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    std::free(d);
    return out;
}

// Template and function-local types are left as they are, and so are broken names: "9Nod"
// announces nine characters and has three.
TEST(TypeName, PlainAndNestedClassNamesReadAsTheRuntimesDemanglerReadsThem) {
    struct Local {};
    const std::vector<const std::type_info*> named = {&typeid(engine::Node), &typeid(engine::Scene),
                                                      &typeid(engine::ui::Widget), &typeid(Probe),
                                                      &typeid(std::bad_alloc)};
    for (const std::type_info* t : named) {
        SCOPED_TRACE(t->name());
        EXPECT_EQ(engine::readableTypeName(t->name()), runtimeDemangled(t->name()));
    }
    EXPECT_EQ(engine::readableTypeName(typeid(Probe).name()), "(anonymous namespace)::Probe");
    // Names it does not read come back as the compiler gave them, never cut or garbled.
    for (const char* other :
         {typeid(Wrapped<int>).name(), typeid(Local).name(), "N6engine4Node", "9Nod", "", "N3abcE!"})
        EXPECT_EQ(engine::readableTypeName(other), other);
    EXPECT_EQ(engine::readableTypeName(nullptr), "");
}

}  // namespace
