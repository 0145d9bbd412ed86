#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/CustomCommand.h"
#include "engine/render/ProgramState.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"

namespace engine {

// What a batch of quads shares: quads with the same texture, program state (and uniform values)
// and blend function are drawn together in one call. A null state is the standard
// position-texture-colour program. Quad colours and textures are premultiplied by alpha, so a
// source factor of SRC_ALPHA is taken as ONE.
struct QuadMaterial {
    Texture2D* texture = nullptr;
    ProgramState* state = nullptr;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

// The frame's command queue. Nodes queue commands while the scene is visited (in z-order); the
// queue is ordered by global z (equal z keeps the visiting order), consecutive quads that share a
// material are merged into one draw call, and each call is counted in the frame's statistics.
// The transform a node's draw() receives is projection x model-view; quads are placed with it on
// the CPU, so the standard program's "u_MVPMatrix" is the identity for them.
class Renderer {
public:
    struct Stats {
        int drawCalls = 0;
        int vertices = 0;   // vertices sent: four a quad, a custom command's own count
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // quads: in node coordinates.
    void addQuads(const QuadMaterial& material, const Quad* quads, size_t count, const Mat4& transform,
                  float globalZ = 0);
    void addCommand(CustomCommand* command);
    // Runs at its place in the queue: GL state changes such as the stencil steps of clipping.
    void addCallback(std::function<void()> fn, float globalZ = 0);

    // Draws the queue into the bound framebuffer and empties it; the stats add up until reset.
    void render();
    void resetStats() { stats_ = {}; }
    const Stats& getStats() const { return stats_; }
    size_t queuedCommands() const { return records_.size(); }

    // While set, quads are drawn with this state instead of their own (the stencil pass of a
    // clipping node uses the alpha-test program). Nested overrides stack.
    void pushStateOverride(ProgramState* state);
    void popStateOverride();
    // Clipping depth at visit time: each nested clipping node takes one stencil bit.
    int pushClipLayer() { return clipLayers_++; }
    void popClipLayer() { if (clipLayers_ > 0) --clipLayers_; }
    int clipLayers() const { return clipLayers_; }

private:
    enum class Kind { QUADS, CUSTOM, CALLBACK };
    struct Record {
        Kind kind = Kind::QUADS;
        float globalZ = 0;
        Texture2D* texture = nullptr;
        ProgramState* state = nullptr;
        BlendFunc blend;
        int uniforms = -1;          // index into snapshots_
        size_t firstQuad = 0, quadCount = 0;
        CustomCommand* custom = nullptr;
        int callback = -1;
    };
    bool sameBatch(const Record& a, const Record& b) const;
    void drawBatch(const std::vector<const Record*>& batch);
    void ensureBuffers();
    static const std::vector<UniformValue> kNoUniforms;

    std::vector<Record> records_;
    std::vector<Quad> quads_;
    std::vector<Quad> upload_;
    std::vector<std::vector<UniformValue>> snapshots_;
    std::vector<std::function<void()>> callbacks_;
    std::vector<RefPtr<ProgramState>> overrides_;
    std::vector<RefPtr<Ref>> keepAlive_;
    bool anyGlobalZ_ = false;
    int clipLayers_ = 0;
    Stats stats_;
    unsigned vbo_ = 0, ibo_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
