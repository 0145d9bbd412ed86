#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "engine/render/Gl.h"
#include "engine/render/GlState.h"
#include "engine/render/Program.h"
#include "engine/render/RenderContext.h"

namespace engine {

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
const BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

// Stands in for the snapshot of a record that has none, so the draw code can hold a reference
// either way.
const std::vector<UniformValue> Renderer::kNoUniforms;

namespace {

// 16-bit indices: at most 16384 quads a draw call.
constexpr size_t kMaxQuadsPerCall = 16384;

// A batch's quads in its records' order, added to the end of `to`.
template <class Q, class Records>
void appendRecords(std::vector<Q>& to, const std::vector<Q>& from, const Records& records) {
    for (const auto* r : records)
        to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(r->first),
                  from.begin() + static_cast<std::ptrdiff_t>(r->first + r->count));
}

// How many batches back a command looks for one to join: enough for a screen's worth, and a
// bound on the work for a queue of thousands.
constexpr int kLookBack = 64;
// A changed frame is drawn again in at most this many rectangles; two are drawn as one when that
// adds no more than this many pixels.
constexpr size_t kMaxAreas = 4;
constexpr long long kMergeSlackPixels = 64 * 64;
// A command of up to this many quads (a label, a burst of sparks) keeps each quad's box: what
// lies in the gaps between them may still move past it.
constexpr size_t kDetailedQuads = 64;
// The attribute pointers describe one of these two vertex formats (with the buffer's name).
constexpr uintptr_t kQuadLayout = 1, kShaderLayout = 2;

// The format fills the low two bits and the buffer name the rest: buffer 5 gives 21 for quads and
// 22 for shader quads. A new buffer name therefore changes the key, and the attribute pointers are
// set again.
uintptr_t layoutKey(uintptr_t format, unsigned buffer) { return (static_cast<uintptr_t>(buffer) << 2) | format; }

// With a buffer bound, GL reads the pointer argument as a byte offset into that buffer.
const void* offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

void Renderer::Box::add(const Box& o) {
    minX = std::min(minX, o.minX);
    minY = std::min(minY, o.minY);
    maxX = std::max(maxX, o.maxX);
    maxY = std::max(maxY, o.maxY);
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Buffer names mean something only in the context that made them. In a later context the same
    // numbers may belong to other objects, so they are left alone there.
    if (!RenderContext::isActive() || generation_ != RenderContext::generation()) return;
    for (unsigned* b : {&quadBuffer_, &shaderBuffer_, &indexBuffer_}) {
        if (!*b) continue;
        GlState::forgetBuffer(*b);
        Gl::deleteBuffers(1, b);
    }
}

// Corners are transformed here, on the CPU, so quads of nodes with different transforms can share
// one draw call under an identity matrix. The incoming z is not read and no w is worked out: quads
// are taken as flat and the matrix as affine.
void Renderer::addQuads(const QuadMaterial& m, const Quad* quads, size_t count, const Mat4& t, float globalZ) {
    if (!quads || count == 0 || !m.texture) return;
    Record r;
    r.kind = Kind::QUADS;
    r.globalZ = globalZ;
    r.texture = m.texture;
    // The innermost override replaces the material's own state. A null override counts too, and
    // leads drawQuads() to a builtin program.
    r.state = overrides_.empty() ? m.state : overrides_.back().get();
    r.blend = m.blend;
    // Quads carry premultiplied colours on premultiplied pictures: "source alpha" is already in them.
    if (r.blend.src == GL_SRC_ALPHA) r.blend.src = GL_ONE;
    // Besides marking where the record's quads begin, first and firstBox are the lengths to cut
    // back to if the record is dropped.
    r.first = quads_.size();
    const float* a = t.m;
    bool anyKept = false;
    // A single quad needs no box of its own, since the record's box is already exact.
    const bool detailed = count > 1 && count <= kDetailedQuads;
    r.firstBox = quadBoxes_.size();
    for (size_t i = 0; i < count; ++i) {
        Quad q = quads[i];
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            float x = v->x, y = v->y;
            v->x = a[0] * x + a[4] * y + a[12];
            v->y = a[1] * x + a[5] * y + a[13];
            v->z = a[2] * x + a[6] * y + a[14];
        }
        // Taken over all four corners after the transform, because a rotation or a flip can make
        // any corner the lowest or leftmost.
        Box b{std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}),
              std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y})};
        // Quads wholly outside the view (clip space beyond +-1 on one side) are left out.
        if (b.maxX < -1 || b.minX > 1 || b.maxY < -1 || b.minY > 1) continue;
        // The first kept quad sets the box rather than widening it, so the default box's values
        // never count.
        if (anyKept)
            r.box.add(b);
        else
            r.box = b;
        anyKept = true;
        quads_.push_back(q);
        if (detailed) quadBoxes_.push_back(b);
    }
    // Only kept quads count: ten given with three outside the view make a count of 7.
    r.count = quads_.size() - r.first;
    r.boxCount = quadBoxes_.size() - r.firstBox;
    // When nothing is visible the arrays go back to their earlier lengths, so no stray quads count
    // towards the upload limit.
    if (r.count == 0 || !clipRecord(r)) {
        quads_.resize(r.first);
        quadBoxes_.resize(r.firstBox);
        return;
    }
    if (r.state) {
        // The reference is held until render() has drawn, so the state outlives the queue even if
        // its node lets it go in between.
        keepAlive_.emplace_back(r.state);
        if (!r.state->getValues().empty()) {
            snapshots_.push_back(r.state->getValues());
            // An index stays right while snapshots_ grows, where a pointer to the entry might not.
            r.uniforms = static_cast<int>(snapshots_.size() - 1);
        }
    }
    keepAlive_.emplace_back(m.texture);
    if (globalZ != 0) anyGlobalZ_ = true;
    records_.push_back(r);
}

void Renderer::addShaderQuad(const ShaderQuad& sq, const Mat4& t, float globalZ) {
    if (!sq.program || !(sq.size.width > 0) || !(sq.size.height > 0)) return;
    const float* a = t.m;
    ShaderQuadVertices q;
    ShaderVertex base;
    base.width = sq.size.width;
    base.height = sq.size.height;
    base.mvpTx = a[12];
    base.mvpTy = a[13];
    base.r = sq.color[0];
    base.g = sq.color[1];
    base.b = sq.color[2];
    base.a = sq.color[3];
    base.m00 = a[0];
    base.m01 = a[1];
    base.m10 = a[4];
    base.m11 = a[5];
    base.time0 = sq.time[0];
    base.time1 = sq.time[1];
    base.e0 = sq.extra[0];
    base.e1 = sq.extra[1];
    base.e2 = sq.extra[2];
    base.e3 = sq.extra[3];
    auto place = [&](ShaderVertex& v, float x, float y) {
        v = base;
        v.localX = x;
        v.localY = y;
        v.x = a[0] * x + a[4] * y + a[12];
        v.y = a[1] * x + a[5] * y + a[13];
    };
    const float w = sq.size.width, h = sq.size.height;
    auto rect = [&](float x0, float y0, float x1, float y1) {
        place(q.bl, x0, y0);
        place(q.br, x1, y0);
        place(q.tl, x0, y1);
        place(q.tr, x1, y1);
        return q;
    };
    rect(0, 0, w, h);
    Box b{std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}),
          std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x}), std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y})};
    if (b.maxX < -1 || b.minX > 1 || b.maxY < -1 || b.minY > 1) return;
    const float e = sq.band;
    const bool strips = e > 0 && 2 * e < std::min(w, h);
    Record r;
    r.kind = Kind::SHADER_QUADS;
    r.globalZ = globalZ;
    r.program = sq.program;
    r.blend = sq.blend;
    r.screen[0] = sq.screen[0];
    r.screen[1] = sq.screen[1];
    r.first = shaderQuads_.size();
    r.count = strips ? 4 : 1;
    r.box = b;
    if (!clipRecord(r)) return;
    if (strips) {
        shaderQuads_.push_back(rect(0, 0, w, e));  // bottom
        shaderQuads_.push_back(rect(0, h - e, w, h));  // top
        shaderQuads_.push_back(rect(0, e, e, h - e));  // left
        shaderQuads_.push_back(rect(w - e, e, w, h - e));  // right
    } else {
        shaderQuads_.push_back(q);
    }
    keepAlive_.emplace_back(sq.program);
    if (globalZ != 0) anyGlobalZ_ = true;
    records_.push_back(r);
}

void Renderer::addCommand(CustomCommand* c) {
    if (!c) return;
    Record r;
    r.kind = Kind::CUSTOM;
    r.globalZ = c->getGlobalZ();
    r.custom = c;
    r.clip = clipStack_.empty() ? -1 : clipStack_.back();  // where it draws is its own affair
    if (c->getProgramState()) {
        keepAlive_.emplace_back(c->getProgramState());
        snapshots_.push_back(c->getProgramState()->getValues());
        r.uniforms = static_cast<int>(snapshots_.size() - 1);
    }
    if (r.globalZ != 0) anyGlobalZ_ = true;
    records_.push_back(r);
}

void Renderer::addCallback(std::function<void()> fn, float globalZ, uint64_t sameAs) {
    if (!fn) return;
    Record r;
    r.kind = Kind::CALLBACK;
    r.sameAs = sameAs;
    r.globalZ = globalZ;
    callbacks_.push_back(std::move(fn));
    r.callback = static_cast<int>(callbacks_.size() - 1);
    if (globalZ != 0) anyGlobalZ_ = true;
    records_.push_back(r);
}

void Renderer::pushClip(const Mat4& t, const Rect& rect) {
    const float* a = t.m;
    float xs[4], ys[4];
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMinX(), rect.getMaxY()},
                             {rect.getMaxX(), rect.getMaxY()}};
    for (int i = 0; i < 4; ++i) {
        xs[i] = a[0] * corners[i].x + a[4] * corners[i].y + a[12];
        ys[i] = a[1] * corners[i].x + a[5] * corners[i].y + a[13];
    }
    Box b{std::min({xs[0], xs[1], xs[2], xs[3]}), std::min({ys[0], ys[1], ys[2], ys[3]}),
          std::max({xs[0], xs[1], xs[2], xs[3]}), std::max({ys[0], ys[1], ys[2], ys[3]})};
    if (!clipStack_.empty()) {
        const Box& o = clips_[static_cast<size_t>(clipStack_.back())];
        b = {std::max(b.minX, o.minX), std::max(b.minY, o.minY), std::min(b.maxX, o.maxX), std::min(b.maxY, o.maxY)};
    }
    clips_.push_back(b);
    clipStack_.push_back(static_cast<int>(clips_.size() - 1));
}

void Renderer::popClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

// Returns false when the record lies outside the open clip and should be dropped. Otherwise it
// settles whether a scissor is needed.
bool Renderer::clipRecord(Record& r) {
    if (clipStack_.empty()) return true;
    const int index = clipStack_.back();
    const Box& c = clips_[static_cast<size_t>(index)];
    // A record wholly inside needs no scissor, so its clip stays unset and it can share a batch
    // with unclipped records.
    if (r.box.minX >= c.minX && r.box.maxX <= c.maxX && r.box.minY >= c.minY && r.box.maxY <= c.maxY) return true;
    if (!r.box.overlaps(c)) return false;
    r.clip = index;
    // Cutting the box to the visible part lets more commands move past this one. The boxes of
    // single quads are not cut, which can only make the overlap test more cautious.
    r.box = {std::max(r.box.minX, c.minX), std::max(r.box.minY, c.minY), std::min(r.box.maxX, c.maxX),
             std::min(r.box.maxY, c.maxY)};
    return true;
}

// The scissor box of a clip, in framebuffer pixels: whole pixels that cover it; within the
// frame's scissor, when there is one.
void Renderer::applyClip(int clip) {
    const PixelRect& f = frameScissor_;
    if (clip < 0) {
        if (frameScissorOn_)
            GlState::setScissor(true, f.x, f.y, f.width, f.height);
        else
            GlState::setScissor(false);
        return;
    }
    const Box& c = clips_[static_cast<size_t>(clip)];
    const float w = static_cast<float>(viewport_[2]), h = static_cast<float>(viewport_[3]);
    int x0 = viewport_[0] + static_cast<int>(std::floor((c.minX + 1) * 0.5f * w + 1e-3f));
    int y0 = viewport_[1] + static_cast<int>(std::floor((c.minY + 1) * 0.5f * h + 1e-3f));
    int x1 = viewport_[0] + static_cast<int>(std::ceil((c.maxX + 1) * 0.5f * w - 1e-3f));
    int y1 = viewport_[1] + static_cast<int>(std::ceil((c.maxY + 1) * 0.5f * h - 1e-3f));
    if (frameScissorOn_) {
        x0 = std::max(x0, f.x);
        y0 = std::max(y0, f.y);
        x1 = std::max(x0, std::min(x1, f.x + f.width));
        y1 = std::max(y0, std::min(y1, f.y + f.height));
    }
    GlState::setScissor(true, x0, y0, x1 - x0, y1 - y0);
}

void Renderer::setFrameAreas(const std::vector<PixelRect>& areas) { frameAreas_ = areas; }

// In clip space, against the frame's scissor in pixels of the viewport.
bool Renderer::outsideFrameScissor(const Box& b) const {
    if (!frameScissorOn_) return false;
    const float w = static_cast<float>(viewport_[2]), h = static_cast<float>(viewport_[3]);
    if (w <= 0 || h <= 0) return false;
    const float x0 = (b.minX + 1) * 0.5f * w + static_cast<float>(viewport_[0]);
    const float x1 = (b.maxX + 1) * 0.5f * w + static_cast<float>(viewport_[0]);
    const float y0 = (b.minY + 1) * 0.5f * h + static_cast<float>(viewport_[1]);
    const float y1 = (b.maxY + 1) * 0.5f * h + static_cast<float>(viewport_[1]);
    const PixelRect& f = frameScissor_;
    return x1 <= static_cast<float>(f.x) || x0 >= static_cast<float>(f.x + f.width) || y1 <= static_cast<float>(f.y) ||
           y0 >= static_cast<float>(f.y + f.height);
}

// Whether any of a batch's commands (their quads' own boxes where kept) draws inside the frame's
// scissor: a batch spread over the screen (the labels of every tile) often meets a small changed
// area with its box alone, and a draw call that covers no pixel still costs one.
bool Renderer::meetsFrameScissor(const Batch& batch) const {
    if (!frameScissorOn_) return true;
    if (outsideFrameScissor(batch.box)) return false;
    if (batch.records.size() == 1 && batch.records.front()->boxCount == 0) return true;
    for (const Record* r : batch.records) {
        if (outsideFrameScissor(r->box)) continue;
        if (r->boxCount == 0) return true;
        for (size_t i = 0; i < r->boxCount; ++i)
            if (!outsideFrameScissor(quadBoxes_[r->firstBox + i])) return true;
    }
    return false;
}

// Overrides are read by addQuads() alone, when quads are queued; shader quads and custom commands
// ignore them.
void Renderer::pushStateOverride(ProgramState* state) { overrides_.emplace_back(state); }
void Renderer::popStateOverride() {
    if (!overrides_.empty()) overrides_.pop_back();
}

// Whether two records can share one draw call. Everything that drawQuads() or drawShaderQuads()
// takes from the batch's first record has to be equal here, so a new per-record setting must be
// compared too.
bool Renderer::sameMaterial(const Record& a, const Record& b) const {
    if (a.kind != b.kind || a.blend != b.blend) return false;
    // Two pushes of the same rectangle get different indices, so the boxes are compared by value,
    // letting sibling nodes with equal clips batch.
    if (a.clip != b.clip) {
        if (a.clip < 0 || b.clip < 0) return false;
        const Box& x = clips_[static_cast<size_t>(a.clip)];
        const Box& y = clips_[static_cast<size_t>(b.clip)];
        if (x.minX != y.minX || x.minY != y.minY || x.maxX != y.maxX || x.maxY != y.maxY) return false;
    }
    if (a.kind == Kind::SHADER_QUADS)
        return a.program == b.program && a.screen[0] == b.screen[0] && a.screen[1] == b.screen[1];
    // Custom commands and callbacks match nothing, not even themselves, so each gets a batch of
    // its own.
    if (a.kind != Kind::QUADS) return false;
    if (a.texture != b.texture || a.state != b.state) return false;
    if (a.uniforms == b.uniforms) return true;
    if (a.uniforms < 0 || b.uniforms < 0) return false;
    // One state queued twice has two snapshots; they still match if no value changed between.
    return snapshots_[static_cast<size_t>(a.uniforms)] == snapshots_[static_cast<size_t>(b.uniforms)];
}

bool Renderer::overlaps(const Record& a, const Record& b) const {
    if (!a.box.overlaps(b.box)) return false;
    // Without finer boxes on either side, the outer boxes are the whole answer.
    if (a.boxCount == 0 && b.boxCount == 0) return true;
    // A record without quad boxes takes part as a single box, its own, so one loop serves both
    // cases.
    const Box* aBoxes = a.boxCount ? &quadBoxes_[a.firstBox] : &a.box;
    const Box* bBoxes = b.boxCount ? &quadBoxes_[b.firstBox] : &b.box;
    const size_t an = a.boxCount ? a.boxCount : 1, bn = b.boxCount ? b.boxCount : 1;
    for (size_t i = 0; i < an; ++i) {
        // Skipping a quad that misses the other record altogether saves the inner loop, which can
        // make up to 64 tests.
        if (!aBoxes[i].overlaps(b.box)) continue;
        for (size_t j = 0; j < bn; ++j)
            if (aBoxes[i].overlaps(bBoxes[j])) return true;
    }
    return false;
}

// The batch's box first (most commands lie far from most batches), then each of its commands.
bool Renderer::overlaps(const Batch& batch, const Record& r) const {
    if (!batch.box.overlaps(r.box)) return false;
    for (const Record* other : batch.records)
        if (overlaps(*other, r)) return true;
    return false;
}

// A command moves back to the latest batch of its material when nothing in between overlaps it:
// drawn earlier, it covers nothing it was to cover and is covered by nothing it was under. With
// no such batch it starts one right after the last thing it lies over (a custom command or a
// state change stops the search), where later commands of its kind may still join it.
void Renderer::formBatches(const std::vector<const Record*>& order) {
    batches_.clear();
    for (const Record* r : order) {
        Batch* target = nullptr;
        size_t insertAt = batches_.size();
        const bool movable = r->kind == Kind::QUADS || r->kind == Kind::SHADER_QUADS;
        if (movable && !reordering_) {
            if (!batches_.empty() && sameMaterial(*batches_.back().material, *r)) target = &batches_.back();
        } else if (movable) {
            size_t i = batches_.size();
            int looked = 0;
            bool stopped = false;
            for (; i-- > 0 && looked < kLookBack; ++looked) {
                Batch& b = batches_[i];
                const Kind k = b.material->kind;
                if (k == Kind::CUSTOM || k == Kind::CALLBACK) {
                    stopped = true;
                    break;
                }
                if (sameMaterial(*b.material, *r)) {
                    target = &b;
                    break;
                }
                if (overlaps(b, *r)) {
                    stopped = true;
                    break;
                }
            }
            if (!target && stopped) insertAt = i + 1;
            if (!target && !stopped && looked < kLookBack) insertAt = 0;  // it lies over nothing
        }
        if (target) {
            target->records.push_back(r);
            target->box.add(r->box);
            continue;
        }
        Batch b;
        b.material = r;
        b.records.push_back(r);
        b.box = r->box;
        batches_.insert(batches_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(b));
    }
}

void Renderer::ensureBuffers() {
    if (generation_ != RenderContext::generation()) {
        quadBuffer_ = shaderBuffer_ = indexBuffer_ = 0;
        generation_ = RenderContext::generation();
    }
    if (indexBuffer_) return;
    Gl::genBuffers(1, &quadBuffer_);
    Gl::genBuffers(1, &shaderBuffer_);
    Gl::genBuffers(1, &indexBuffer_);
    std::vector<uint16_t> idx(kMaxQuadsPerCall * 6);
    for (size_t q = 0; q < kMaxQuadsPerCall; ++q) {
        auto b = static_cast<uint16_t>(q * 4);
        uint16_t* o = &idx[q * 6];
        o[0] = b;
        o[1] = static_cast<uint16_t>(b + 1);
        o[2] = static_cast<uint16_t>(b + 2);
        o[3] = static_cast<uint16_t>(b + 2);
        o[4] = static_cast<uint16_t>(b + 1);
        o[5] = static_cast<uint16_t>(b + 3);
    }
    GlState::bindElementBuffer(indexBuffer_);
    Gl::bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
                   GL_STATIC_DRAW);
}

// The frame's vertices in batch order, one buffer a format, each uploaded once. A frame of more
// quads than one call can index uploads each batch as it draws it instead.
void Renderer::upload() {
    uploadQuads_.clear();
    uploadShaderQuads_.clear();
    perBatchUpload_ = quads_.size() > kMaxQuadsPerCall || shaderQuads_.size() > kMaxQuadsPerCall;
    if (perBatchUpload_) return;
    for (Batch& b : batches_) {
        const Kind k = b.material->kind;
        if (k == Kind::QUADS) {
            b.first = uploadQuads_.size();
            appendRecords(uploadQuads_, quads_, b.records);
            b.count = uploadQuads_.size() - b.first;
        } else if (k == Kind::SHADER_QUADS) {
            b.first = uploadShaderQuads_.size();
            appendRecords(uploadShaderQuads_, shaderQuads_, b.records);
            b.count = uploadShaderQuads_.size() - b.first;
        }
    }
    ensureBuffers();
    if (!uploadQuads_.empty()) {
        GlState::bindArrayBuffer(quadBuffer_);
        Gl::bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploadQuads_.size() * sizeof(Quad)),
                       uploadQuads_.data(), GL_STREAM_DRAW);
    }
    if (!uploadShaderQuads_.empty()) {
        GlState::bindArrayBuffer(shaderBuffer_);
        Gl::bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploadShaderQuads_.size() * sizeof(ShaderQuadVertices)),
                       uploadShaderQuads_.data(), GL_STREAM_DRAW);
    }
}

void Renderer::drawRange(size_t firstQuad, size_t count) {
    // The offset is in bytes: starting at quad 10 skips 60 indices, or 120 bytes.
    GlState::bindElementBuffer(indexBuffer_);
    Gl::drawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                     offset(firstQuad * 6 * sizeof(uint16_t)));
    stats_.drawCalls += 1;
    stats_.vertices += static_cast<int>(count * 4);
}

void Renderer::drawQuads(const Batch& batch) {
    const Record& first = *batch.material;
    Program* program = first.state
                           ? first.state->getProgram()
                           : Program::getBuiltin(first.texture->isAlphaOnly() ? Program::POSITION_TEXTURE_ALPHA
                                                                              : Program::POSITION_TEXTURE_COLOR);
    const auto& uniforms = first.uniforms >= 0 ? snapshots_[static_cast<size_t>(first.uniforms)] : kNoUniforms;
    if (!ProgramState::apply(program, uniforms)) return;
    const int mvp = program->getMVPLocation();
    if (program->glUniformLocation(mvp) >= 0 && program->takeUniformChange(mvp, Mat4::IDENTITY.m, 16, 0))
        Gl::uniformMatrix4fv(program->glUniformLocation(mvp), 1, GL_FALSE, Mat4::IDENTITY.m);
    const int sampler = program->getTextureLocation();
    const float none[4] = {0, 0, 0, 0};
    if (program->glUniformLocation(sampler) >= 0 && program->takeUniformChange(sampler, none, 4, 0))
        Gl::uniform1i(program->glUniformLocation(sampler), 0);
    // A picture that could not be made (a file that does not decode, one larger than the GPU
    // takes) draws nothing, rather than the black of an incomplete texture.
    if (!first.texture->bind(0)) return;
    GlState::setBlend(first.blend);
    ensureBuffers();
    GlState::bindArrayBuffer(quadBuffer_);
    if (GlState::vertexLayout() != layoutKey(kQuadLayout, quadBuffer_)) {
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        Gl::vertexAttribPointer(Program::ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, x)));
        Gl::vertexAttribPointer(Program::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                offset(offsetof(Vertex, r)));
        Gl::vertexAttribPointer(Program::ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, u)));
        GlState::setVertexLayout(layoutKey(kQuadLayout, quadBuffer_));
    }
    GlState::enableVertexArrays((1u << Program::ATTRIB_POSITION) | (1u << Program::ATTRIB_TEXCOORD) |
                                (1u << Program::ATTRIB_COLOR));
    if (!perBatchUpload_) {
        drawRange(batch.first, batch.count);
        return;
    }
    uploadQuads_.clear();
    appendRecords(uploadQuads_, quads_, batch.records);
    drawInCalls(uploadQuads_.data(), uploadQuads_.size(), sizeof(Quad));
}

void Renderer::drawShaderQuads(const Batch& batch) {
    const Record& first = *batch.material;
    Program* program = first.program;
    if (!program || !program->use()) return;
    const int screen = program->getUniformLocation("u_screenSize");
    const float size[4] = {first.screen[0], first.screen[1], 0, 0};
    if (program->glUniformLocation(screen) >= 0 && program->takeUniformChange(screen, size, 4, 0))
        Gl::uniform2fv(program->glUniformLocation(screen), 1, size);
    GlState::setBlend(first.blend);
    ensureBuffers();
    GlState::bindArrayBuffer(shaderBuffer_);
    if (GlState::vertexLayout() != layoutKey(kShaderLayout, shaderBuffer_)) {
        const auto stride = static_cast<GLsizei>(sizeof(ShaderVertex));
        Gl::vertexAttribPointer(Program::ATTRIB_POSITION, 4, GL_FLOAT, GL_FALSE, stride,
                                offset(offsetof(ShaderVertex, x)));
        Gl::vertexAttribPointer(Program::ATTRIB_SIZE, 4, GL_FLOAT, GL_FALSE, stride,
                                offset(offsetof(ShaderVertex, width)));
        Gl::vertexAttribPointer(Program::ATTRIB_COLOR, 4, GL_FLOAT, GL_FALSE, stride,
                                offset(offsetof(ShaderVertex, r)));
        Gl::vertexAttribPointer(Program::ATTRIB_LINEAR, 4, GL_FLOAT, GL_FALSE, stride,
                                offset(offsetof(ShaderVertex, m00)));
        Gl::vertexAttribPointer(Program::ATTRIB_TIME, 2, GL_FLOAT, GL_FALSE, stride,
                                offset(offsetof(ShaderVertex, time0)));
        Gl::vertexAttribPointer(Program::ATTRIB_EXTRA, 4, GL_FLOAT, GL_FALSE, stride,
                                offset(offsetof(ShaderVertex, e0)));
        GlState::setVertexLayout(layoutKey(kShaderLayout, shaderBuffer_));
    }
    GlState::enableVertexArrays((1u << Program::ATTRIB_POSITION) | (1u << Program::ATTRIB_SIZE) |
                                (1u << Program::ATTRIB_COLOR) | (1u << Program::ATTRIB_LINEAR) |
                                (1u << Program::ATTRIB_TIME) | (1u << Program::ATTRIB_EXTRA));
    if (!perBatchUpload_) {
        drawRange(batch.first, batch.count);
        return;
    }
    uploadShaderQuads_.clear();
    appendRecords(uploadShaderQuads_, shaderQuads_, batch.records);
    drawInCalls(uploadShaderQuads_.data(), uploadShaderQuads_.size(), sizeof(ShaderQuadVertices));
}

void Renderer::drawInCalls(const void* quads, size_t count, size_t quadBytes) {
    const auto* bytes = static_cast<const uint8_t*>(quads);
    for (size_t start = 0; start < count; start += kMaxQuadsPerCall) {
        const size_t n = std::min(kMaxQuadsPerCall, count - start);
        Gl::bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * quadBytes), bytes + start * quadBytes,
                       GL_STREAM_DRAW);
        drawRange(0, n);
    }
}

void Renderer::drawBatch(const Batch& batch) {
    const Record& r = *batch.material;
    if ((r.kind == Kind::QUADS || r.kind == Kind::SHADER_QUADS) && !meetsFrameScissor(batch)) return;
    if (r.kind != Kind::CALLBACK) applyClip(r.clip);
    switch (r.kind) {
        case Kind::QUADS: drawQuads(batch); break;
        case Kind::SHADER_QUADS: drawShaderQuads(batch); break;
        case Kind::CALLBACK: callbacks_[static_cast<size_t>(r.callback)](); break;
        case Kind::CUSTOM:
            if (r.custom) {
                const auto& u = r.uniforms >= 0 ? snapshots_[static_cast<size_t>(r.uniforms)] : kNoUniforms;
                if (r.custom->execute(u)) {
                    stats_.drawCalls += 1;
                    stats_.vertices += r.custom->getVertexCount();
                }
            }
            break;
    }
}

namespace {

// A 64-bit hash taken a word at a time (a frame's vertices are tens of kilobytes).
struct Hasher {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    void word(uint64_t w) {
        h ^= w + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            word(w);
        }
        uint64_t rest = 0;
        std::memcpy(&rest, p + i, n - i);
        word(rest ^ (static_cast<uint64_t>(n) << 56));
    }
    template <class T>
    void value(const T& v) {
        bytes(&v, sizeof v);
    }
};

}  // namespace

Renderer::Signature Renderer::signature(const Record& r) const {
    Hasher h;
    h.value(r.kind);
    h.value(r.globalZ);
    h.value(r.blend.src);
    h.value(r.blend.dst);
    if (r.clip >= 0) h.value(clips_[static_cast<size_t>(r.clip)]);
    h.value(r.texture);
    if (r.texture) h.value(r.texture->contentVersion());
    h.value(r.state);
    h.value(r.program);
    h.value(r.screen);
    if (r.uniforms >= 0) {
        for (const UniformValue& u : snapshots_[static_cast<size_t>(r.uniforms)]) {
            h.value(u.location);
            h.value(u.data);
            h.value(u.intValue);
            h.value(u.texture.get());
            if (u.texture) h.value(u.texture->contentVersion());
        }
    }
    if (r.kind == Kind::QUADS && r.count > 0) h.bytes(&quads_[r.first], r.count * sizeof(Quad));
    if (r.kind == Kind::SHADER_QUADS && r.count > 0)
        h.bytes(&shaderQuads_[r.first], r.count * sizeof(ShaderQuadVertices));
    Signature s;
    s.hash = h.h;
    s.box = r.box;
    // A callback changes GL state only (its drawing is that of the commands around it); what
    // a custom command covers is its own affair.
    h.value(r.sameAs);
    s.boxKnown = r.kind != Kind::CUSTOM && !(r.kind == Kind::CALLBACK && r.sameAs == 0);
    s.hasBox = r.kind == Kind::QUADS || r.kind == Kind::SHADER_QUADS;
    return s;
}

// A command of this frame that is also in the last one (the same number), with every such command
// in the same order, draws the same pixels; the pixels that can differ are those of the commands
// that are in one frame only. A state change (a callback) that comes or goes changes how all that
// follows is drawn, and a custom command's extent is unknown: then everything can differ.
Renderer::Change Renderer::compareWithLastFrame(int viewportWidth, int viewportHeight, std::vector<PixelRect>& areas) {
    areas.clear();
    thisFrame_.clear();
    for (const Record& r : records_) thisFrame_.push_back(signature(r));
    const std::vector<Signature>& a = lastFrame_;
    const std::vector<Signature>& b = thisFrame_;
    const bool first = !lastKnown_;
    lastKnown_ = true;
    // The last frame's commands by number, each matched once, earliest first.
    std::unordered_map<uint64_t, std::vector<size_t>> byHash;
    for (size_t i = a.size(); i-- > 0;) byHash[a[i].hash].push_back(i);
    std::vector<char> matchedOld(a.size(), 0);
    std::vector<Box> changed;
    bool all = first, ordered = true;
    size_t lastMatch = 0;
    bool anyMatch = false;
    for (const Signature& s : b) {
        if (!s.boxKnown) all = true;
        auto it = byHash.find(s.hash);
        if (it != byHash.end() && !it->second.empty()) {
            const size_t old = it->second.back();
            it->second.pop_back();
            matchedOld[old] = 1;
            if (anyMatch && old < lastMatch) ordered = false;
            lastMatch = old;
            anyMatch = true;
            continue;
        }
        if (!s.hasBox)
            all = true;  // a state change that was not there
        else
            changed.push_back(s.box);
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (matchedOld[i]) continue;
        if (!a[i].hasBox)
            all = true;
        else
            changed.push_back(a[i].box);
    }
    lastFrame_.swap(thisFrame_);
    if (all || !ordered) return Change::ALL;
    // Whole pixels that cover each box, and one more around them for what rounding may touch;
    // then boxes that meet or lie close are drawn as one.
    const float w = static_cast<float>(viewportWidth), h = static_cast<float>(viewportHeight);
    for (const Box& c : changed) {
        const int x0 = std::max(0, static_cast<int>(std::floor((c.minX + 1) * 0.5f * w)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor((c.minY + 1) * 0.5f * h)) - 1);
        const int x1 = std::min(viewportWidth, static_cast<int>(std::ceil((c.maxX + 1) * 0.5f * w)) + 1);
        const int y1 = std::min(viewportHeight, static_cast<int>(std::ceil((c.maxY + 1) * 0.5f * h)) + 1);
        if (x1 > x0 && y1 > y0) areas.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    mergeAreas(areas);
    return areas.empty() ? Change::NONE : Change::PART;
}

namespace {

long long areaOf(const Renderer::PixelRect& r) { return static_cast<long long>(r.width) * r.height; }

Renderer::PixelRect unite(const Renderer::PixelRect& a, const Renderer::PixelRect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool meet(const Renderer::PixelRect& a, const Renderer::PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// Each pass over the queue costs its draw calls again: two rectangles become one when that
// costs few pixels more than the two, and there are at most kMaxAreas. Rectangles that overlap
// always become one: each is cleared before any is drawn.
void Renderer::mergeAreas(std::vector<PixelRect>& areas) {
    while (areas.size() > 1) {
        size_t bestI = 0, bestJ = 1;
        long long bestGrowth = 0;
        bool found = false;
        for (size_t i = 0; i < areas.size(); ++i) {
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const long long growth = meet(areas[i], areas[j])
                                             ? std::numeric_limits<long long>::min()
                                             : areaOf(unite(areas[i], areas[j])) - areaOf(areas[i]) - areaOf(areas[j]);
                if (!found || growth < bestGrowth) {
                    bestGrowth = growth;
                    bestI = i;
                    bestJ = j;
                    found = true;
                }
            }
        }
        if (bestGrowth > kMergeSlackPixels && areas.size() <= kMaxAreas) break;
        areas[bestI] = unite(areas[bestI], areas[bestJ]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
}

void Renderer::render() {
    std::vector<const Record*>& order = order_;
    order.clear();
    for (const Record& r : records_) order.push_back(&r);
    if (anyGlobalZ_)
        std::stable_sort(order.begin(), order.end(),
                         [](const Record* a, const Record* b) { return a->globalZ < b->globalZ; });
    if (RenderContext::isActive()) {
        formBatches(order);
        upload();
        if (!clips_.empty() || !frameAreas_.empty()) Gl::getIntegerv(GL_VIEWPORT, viewport_);
        if (frameAreas_.empty()) {
            for (const Batch& b : batches_) drawBatch(b);
        } else {
            // The frame again where it changed; the rest of the framebuffer keeps the last one.
            // The areas do not overlap, so all are cleared before any is drawn: a clear between
            // draws makes a rasteriser that works behind the calls (SwiftShader in a browser)
            // wait for the draws before it.
            frameScissorOn_ = true;
            Gl::clearColor(0, 0, 0, 1);
            Gl::clearStencil(0);
            for (const PixelRect& area : frameAreas_) {
                frameScissor_ = area;
                applyClip(-1);
                Gl::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            }
            for (const PixelRect& area : frameAreas_) {
                frameScissor_ = area;
                applyClip(-1);
                for (const Batch& b : batches_) drawBatch(b);
            }
            frameScissorOn_ = false;
        }
        if (!clips_.empty() || !frameAreas_.empty()) applyClip(-1);
    }
    discard();
}

void Renderer::discard() {
    records_.clear();
    quadBoxes_.clear();
    quads_.clear();
    shaderQuads_.clear();
    batches_.clear();
    clips_.clear();
    clipStack_.clear();
    snapshots_.clear();
    callbacks_.clear();
    keepAlive_.clear();
    anyGlobalZ_ = false;
}

}  // namespace engine
