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
// position-texture-colour program (its one-channel variant for alpha pages). Quad colours and
// textures are premultiplied by alpha, so a source factor of SRC_ALPHA is taken as ONE.
struct QuadMaterial {
    Texture2D* texture = nullptr;
    ProgramState* state = nullptr;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
};

// A rectangle (0, 0)-(size) in node coordinates drawn by a shader quad program
// (ShaderQuadProgram): what a shader node's uniforms were travels with its vertices, so that
// every quad of one program and blend is drawn in one call.
struct ShaderQuad {
    Program* program = nullptr;
    BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Size size;  // u_resolution
    float color[4] = {0, 0, 1, 1};  // u_mainColor
    float time[2] = {0, -1};  // u_time.xy: elapsed seconds, life time
    float extra[4] = {0, 0, 0, 0};  // u_extraData
    float screen[2] = {0, 0};  // u_screenSize, the device frame in pixels
    // When positive, only a band this wide along the edges is drawn: a shader that leaves the
    // inside clear (a frame) then costs no fill there. Four strips instead of the rectangle.
    float band = 0;
};

// The frame's command queue. Nodes queue commands while the scene is visited (in z-order); the
// queue is ordered by global z (equal z keeps the visiting order). Then each command joins the
// latest batch before it with the same material, unless something queued in between overlaps it
// on screen (what cannot be moved, a custom command or a state change, stops the search), and
// each batch is one draw call. The vertices of the whole frame go up in one buffer a format.
// The transform a node's draw() receives is projection x model-view; quads are placed with it on
// the CPU, so the standard program's "u_MVPMatrix" is the identity for them.
class Renderer {
public:
    struct Stats {
        int drawCalls = 0;
        int vertices = 0;  // vertices sent: four a quad, a custom command's own count
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // quads: in node coordinates.
    void addQuads(const QuadMaterial& material, const Quad* quads, size_t count, const Mat4& transform,
                  float globalZ = 0);
    void addShaderQuad(const ShaderQuad& quad, const Mat4& transform, float globalZ = 0);
    void addCommand(CustomCommand* command);
    // Runs at its place in the queue: GL state changes such as the stencil steps of clipping.
    // `sameAs` is a number equal for two callbacks exactly when they do the same (what a frame
    // drawn over the last one compares); 0, unknown, makes a frame holding it drawn whole.
    void addCallback(std::function<void()> fn, float globalZ = 0, uint64_t sameAs = 0);

    // Off: a command joins only the batch just before it, in the queue's order (what the picture
    // must look like, for comparison; fewer commands share a call).
    void setReordering(bool on) { reordering_ = on; }
    bool isReordering() const { return reordering_; }

    // Frames drawn over the last one, for a framebuffer that keeps its pixels between frames.
    // After a frame is queued, compareWithLastFrame() tells what of it can differ from the last
    // frame compared (what the framebuffer holds): nothing, everything, or the pixels of `areas`
    // (a few rectangles of the viewport, which every changed command, before and after, lies in).
    // A frame that holds a command whose extent is unknown (a custom command) is all changed.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    enum class Change { NONE, PART, ALL };
    Change compareWithLastFrame(int viewportWidth, int viewportHeight, std::vector<PixelRect>& areas);
    void forgetLastFrame() {
        lastFrame_.clear();
        lastKnown_ = false;
    }
    // While not empty, render() clears and draws only these rectangles of the framebuffer (clips
    // are cut to each), leaving out the batches wholly outside each; the rest is left as it is.
    void setFrameAreas(const std::vector<PixelRect>& areas);

    // Draws the queue into the bound framebuffer and empties it; the stats add up until reset.
    void render();
    void discard();  // empties the queue, drawing nothing
    void resetStats() { stats_ = {}; }
    const Stats& getStats() const { return stats_; }
    size_t queuedCommands() const { return records_.size(); }

    // While set, quads are drawn with this state instead of their own (the stencil pass of a
    // clipping node uses the alpha-test program). Nested overrides stack.
    void pushStateOverride(ProgramState* state);
    void popStateOverride();
    // What is queued from here to popClip() is cut to this rectangle of a node (rect in its
    // coordinates, transform as its draw() receives it; the box it covers on screen), within
    // any clip around it. Commands wholly inside need no cut and batch as others do; wholly
    // outside, they are dropped.
    void pushClip(const Mat4& transform, const Rect& rect);
    void popClip();
    // Clipping depth at visit time: each nested clipping node takes one stencil bit.
    int pushClipLayer() { return clipLayers_++; }
    void popClipLayer() {
        if (clipLayers_ > 0) --clipLayers_;
    }
    int clipLayers() const { return clipLayers_; }

private:
    enum class Kind { QUADS, SHADER_QUADS, CUSTOM, CALLBACK };
    // A box in clip space: what a command covers on screen.
    struct Box {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool overlaps(const Box& o) const { return minX < o.maxX && o.minX < maxX && minY < o.maxY && o.minY < maxY; }
        void add(const Box& o);
    };
    struct Record {
        Kind kind = Kind::QUADS;
        float globalZ = 0;
        Texture2D* texture = nullptr;
        ProgramState* state = nullptr;
        Program* program = nullptr;  // shader quads
        BlendFunc blend;
        int uniforms = -1;  // index into snapshots_
        int clip = -1;  // index into clips_; -1: not cut
        float screen[2] = {0, 0};  // shader quads
        size_t first = 0, count = 0;  // quads in quads_ or shaderQuads_
        Box box;
        size_t firstBox = 0, boxCount = 0;  // each quad's own box in quadBoxes_, for a few quads
        CustomCommand* custom = nullptr;
        int callback = -1;
        uint64_t sameAs = 0;  // callbacks
    };
    struct Batch {
        const Record* material = nullptr;  // the first record: what the batch shares
        std::vector<const Record*> records;
        Box box;
        size_t first = 0, count = 0;  // quads in the uploaded stream
    };
    // Whether what the two commands cover on screen meets (their quads' own boxes where kept).
    bool overlaps(const Record& a, const Record& b) const;
    bool overlaps(const Batch& batch, const Record& r) const;
    bool sameMaterial(const Record& a, const Record& b) const;
    // Fits a new record to the clip around it; false when nothing of it shows.
    bool clipRecord(Record& r);
    void applyClip(int clip);
    void formBatches(const std::vector<const Record*>& order);
    void upload();
    void drawBatch(const Batch& batch);
    void drawQuads(const Batch& batch);
    void drawShaderQuads(const Batch& batch);
    void drawRange(size_t firstQuad, size_t count);
    // A frame too large for one upload: a batch's quads uploaded and drawn in calls of at most
    // what one call can index.
    void drawInCalls(const void* quads, size_t count, size_t quadBytes);
    void ensureBuffers();
    // What a queued command draws, as a number, and where: equal numbers, equal pixels.
    struct Signature {
        uint64_t hash = 0;
        Box box;
        bool boxKnown = true;  // false: it may draw anywhere
        bool hasBox = true;  // false: it draws nothing itself (a state change)
    };
    Signature signature(const Record& r) const;
    static void mergeAreas(std::vector<PixelRect>& areas);
    bool outsideFrameScissor(const Box& box) const;
    bool meetsFrameScissor(const Batch& batch) const;
    static const std::vector<UniformValue> kNoUniforms;

    std::vector<Signature> lastFrame_;
    bool lastKnown_ = false;  // whether lastFrame_ is what the framebuffer holds
    std::vector<Signature> thisFrame_;
    std::vector<PixelRect> frameAreas_;
    bool frameScissorOn_ = false;  // while one of them is drawn
    PixelRect frameScissor_;

    std::vector<Record> records_;
    std::vector<Box> quadBoxes_;
    std::vector<Quad> quads_;
    std::vector<ShaderQuadVertices> shaderQuads_;
    std::vector<Batch> batches_;
    std::vector<const Record*> order_;
    std::vector<Quad> uploadQuads_;
    std::vector<ShaderQuadVertices> uploadShaderQuads_;
    bool perBatchUpload_ = false;
    std::vector<std::vector<UniformValue>> snapshots_;
    std::vector<std::function<void()>> callbacks_;
    std::vector<RefPtr<ProgramState>> overrides_;
    std::vector<Box> clips_;  // every clip of the frame, in clip space
    std::vector<int> clipStack_;  // the clips around what is queued now
    int viewport_[4] = {0, 0, 0, 0};
    std::vector<RefPtr<Ref>> keepAlive_;
    bool anyGlobalZ_ = false;
    bool reordering_ = true;
    int clipLayers_ = 0;
    Stats stats_;
    unsigned quadBuffer_ = 0, shaderBuffer_ = 0, indexBuffer_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
