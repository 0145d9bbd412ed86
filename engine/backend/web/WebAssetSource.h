#pragma once
#include <string>

#include "engine/platform/FolderAssetSource.h"

namespace engine {

// The app package in the browser: the files preloaded with the module (a folder of its memory
// file system), and the files the page fetches itself after the first frame (the sounds), which
// exist by name from the start but are not read here: the page's player takes them by name.
class WebAssetSource : public AssetSource {
public:
    explicit WebAssetSource(const std::string& root) : folder_(root) {}

    bool read(const std::string& name, std::string& bytes) const override { return folder_.read(name, bytes); }
    bool exists(const std::string& name) const override;
    std::string describe() const override { return folder_.describe() + " and the page's later files"; }

private:
    FolderAssetSource folder_;
};

}  // namespace engine
