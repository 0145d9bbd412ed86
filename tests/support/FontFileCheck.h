#pragma once
#include <string>

// The check every test executable runs (support/FontFileCheck.cpp): fonts come from assets/ only.
namespace fontcheck {
bool isInAssets(const std::string& path);
// Installs the check; done before main, and again by a test that replaced the watcher.
void watch();
}  // namespace fontcheck
