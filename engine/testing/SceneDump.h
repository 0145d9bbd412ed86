#pragma once
#include <cstddef>
#include <string>

namespace engine {

class Node;

// The runner's JSON document: window, time, scene tree, flushed settings and the sounds started
// since the previous dump (the caller keeps that position).
class SceneDump {
public:
    static std::string document(size_t& soundCursor);
    static std::string node(const Node* node);
};

}  // namespace engine
