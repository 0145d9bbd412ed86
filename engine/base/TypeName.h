#pragma once
#include <string>

namespace engine {

// A class's name as C++ writes it ("engine::ui::Button", "(anonymous namespace)::Probe") from the
// name the compiler gives its type (typeid(...).name(), the Itanium ABI's mangling). Plain and
// nested class names only, which is what the scene's classes are; anything else (templates,
// local classes) comes back as the compiler gave it. Not the runtime's demangler: that one
// reads every C++ name, and is a tenth of the web page's module.
std::string readableTypeName(const char* mangled);

}  // namespace engine
