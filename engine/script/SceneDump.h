#pragma once
#include <string>

namespace engine {

class Node;

// The runner's JSON document: window, time, the last drawn frame's figures, scene tree, flushed
// settings and the sounds started since the previous dump (taken from the caller's AudioEngine
// reader).
class SceneDump {
public:
    static std::string document(unsigned soundReader);
    static std::string node(const Node* node);
};

}  // namespace engine
