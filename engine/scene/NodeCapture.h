#pragma once
#include <functional>
#include <string>

#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace engine {

// A picture of one node: its content rectangle (content size x scale pixels) with everything it
// and its children draw, on a transparent background, wherever the node sits on screen. Needs
// GL; without it the answer is null (and the completion gets null), with a log line.
class NodeCapture {
public:
    static RefPtr<Image> capture(Node* node, float scale = 1);
    // The completion runs before this returns.
    static void capture(Node* node, const std::function<void(Image*)>& done, float scale = 1);
    static bool captureToFile(Node* node, const std::string& pngPath, float scale = 1);
};

}  // namespace engine
