#include "engine/render/Renderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/Gl.h"
#include "engine/render/RenderContext.h"
#include "engine/render/TextureCache.h"

namespace engine {

const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{GL_SRC_ALPHA, GL_ONE};
const BlendFunc BlendFunc::DISABLE{GL_ONE, GL_ZERO};

const std::vector<UniformValue> Renderer::kNoUniforms;

namespace {
// 16-bit indices: at most 16384 quads a draw call.
constexpr size_t kMaxQuadsPerCall = 16384;

void setBlend(BlendFunc b) {
    if (b == BlendFunc::DISABLE) {
        Gl::disable(GL_BLEND);
        return;
    }
    Gl::enable(GL_BLEND);
    // The alpha channel always composes as "over", so offscreen captures keep a correct alpha.
    Gl::blendFuncSeparate(b.src, b.dst, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}
}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (RenderContext::isActive() && generation_ == RenderContext::generation()) {
        if (vbo_) Gl::deleteBuffers(1, &vbo_);
        if (ibo_) Gl::deleteBuffers(1, &ibo_);
    }
}

void Renderer::addQuads(const QuadMaterial& m, const Quad* quads, size_t count, const Mat4& t, float globalZ) {
    if (!quads || count == 0 || !m.texture) return;
    Record r;
    r.kind = Kind::QUADS;
    r.globalZ = globalZ;
    r.texture = m.texture;
    r.state = overrides_.empty() ? m.state : overrides_.back().get();
    r.blend = m.blend;
    // Quads carry premultiplied colours on premultiplied pictures: "source alpha" is already in them.
    if (r.blend.src == GL_SRC_ALPHA) r.blend.src = GL_ONE;
    if (r.state) {
        keepAlive_.emplace_back(r.state);
        if (!r.state->getValues().empty()) {
            snapshots_.push_back(r.state->getValues());
            r.uniforms = static_cast<int>(snapshots_.size() - 1);
        }
    }
    keepAlive_.emplace_back(m.texture);
    r.firstQuad = quads_.size();
    const float* a = t.m;
    for (size_t i = 0; i < count; ++i) {
        Quad q = quads[i];
        for (Vertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            float x = v->x, y = v->y;
            v->x = a[0] * x + a[4] * y + a[12];
            v->y = a[1] * x + a[5] * y + a[13];
            v->z = a[2] * x + a[6] * y + a[14];
        }
        // Quads wholly outside the view (clip space beyond +-1 on one side) are left out.
        float minX = std::min({q.bl.x, q.br.x, q.tl.x, q.tr.x}), maxX = std::max({q.bl.x, q.br.x, q.tl.x, q.tr.x});
        float minY = std::min({q.bl.y, q.br.y, q.tl.y, q.tr.y}), maxY = std::max({q.bl.y, q.br.y, q.tl.y, q.tr.y});
        if (maxX < -1 || minX > 1 || maxY < -1 || minY > 1) continue;
        quads_.push_back(q);
    }
    r.quadCount = quads_.size() - r.firstQuad;
    if (r.quadCount == 0) return;
    if (globalZ != 0) anyGlobalZ_ = true;
    records_.push_back(r);
}

void Renderer::addCommand(CustomCommand* c) {
    if (!c) return;
    Record r;
    r.kind = Kind::CUSTOM;
    r.globalZ = c->getGlobalZ();
    r.custom = c;
    if (c->getProgramState()) {
        keepAlive_.emplace_back(c->getProgramState());
        snapshots_.push_back(c->getProgramState()->getValues());
        r.uniforms = static_cast<int>(snapshots_.size() - 1);
    }
    if (r.globalZ != 0) anyGlobalZ_ = true;
    records_.push_back(r);
}

void Renderer::addCallback(std::function<void()> fn, float globalZ) {
    if (!fn) return;
    Record r;
    r.kind = Kind::CALLBACK;
    r.globalZ = globalZ;
    callbacks_.push_back(std::move(fn));
    r.callback = static_cast<int>(callbacks_.size() - 1);
    if (globalZ != 0) anyGlobalZ_ = true;
    records_.push_back(r);
}

void Renderer::pushStateOverride(ProgramState* state) { overrides_.emplace_back(state); }
void Renderer::popStateOverride() {
    if (!overrides_.empty()) overrides_.pop_back();
}

bool Renderer::sameBatch(const Record& a, const Record& b) const {
    if (a.kind != Kind::QUADS || b.kind != Kind::QUADS) return false;
    if (a.texture != b.texture || a.state != b.state || a.blend != b.blend) return false;
    if (a.uniforms == b.uniforms) return true;
    if (a.uniforms < 0 || b.uniforms < 0) return false;
    return snapshots_[static_cast<size_t>(a.uniforms)] == snapshots_[static_cast<size_t>(b.uniforms)];
}

void Renderer::ensureBuffers() {
    if (generation_ != RenderContext::generation()) {
        vbo_ = ibo_ = 0;
        generation_ = RenderContext::generation();
    }
    if (vbo_) return;
    Gl::genBuffers(1, &vbo_);
    Gl::genBuffers(1, &ibo_);
    std::vector<uint16_t> idx(kMaxQuadsPerCall * 6);
    for (size_t q = 0; q < kMaxQuadsPerCall; ++q) {
        auto b = static_cast<uint16_t>(q * 4);
        uint16_t* o = &idx[q * 6];
        o[0] = b; o[1] = static_cast<uint16_t>(b + 1); o[2] = static_cast<uint16_t>(b + 2);
        o[3] = static_cast<uint16_t>(b + 2); o[4] = static_cast<uint16_t>(b + 1); o[5] = static_cast<uint16_t>(b + 3);
    }
    Gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    Gl::bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
                 GL_STATIC_DRAW);
}

void Renderer::drawBatch(const std::vector<const Record*>& batch) {
    if (batch.empty()) return;
    const Record& first = *batch.front();
    upload_.clear();
    for (const Record* r : batch)
        upload_.insert(upload_.end(), quads_.begin() + static_cast<std::ptrdiff_t>(r->firstQuad),
                       quads_.begin() + static_cast<std::ptrdiff_t>(r->firstQuad + r->quadCount));
    Program* program = first.state ? first.state->getProgram() : Program::getBuiltin(Program::POSITION_TEXTURE_COLOR);
    const auto& uniforms = first.uniforms >= 0 ? snapshots_[static_cast<size_t>(first.uniforms)] : kNoUniforms;
    if (!ProgramState::apply(program, uniforms)) return;
    if (program->getMVPLocation() >= 0 && program->glUniformLocation(program->getMVPLocation()) >= 0)
        Gl::uniformMatrix4fv(program->glUniformLocation(program->getMVPLocation()), 1, GL_FALSE, Mat4::IDENTITY.m);
    if (program->getTextureLocation() >= 0) Gl::uniform1i(program->glUniformLocation(program->getTextureLocation()), 0);
    // A picture that could not be made (a file that does not decode, one larger than the GPU
    // takes) draws nothing, rather than the black of an incomplete texture.
    if (!first.texture->bind(0)) return;
    setBlend(first.blend);
    ensureBuffers();
    Gl::bindBuffer(GL_ARRAY_BUFFER, vbo_);
    Gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    Gl::enableVertexAttribArray(Program::ATTRIB_POSITION);
    Gl::enableVertexAttribArray(Program::ATTRIB_TEXCOORD);
    Gl::enableVertexAttribArray(Program::ATTRIB_COLOR);
    for (size_t start = 0; start < upload_.size(); start += kMaxQuadsPerCall) {
        size_t n = std::min(kMaxQuadsPerCall, upload_.size() - start);
        Gl::bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Quad)), &upload_[start], GL_STREAM_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        Gl::vertexAttribPointer(Program::ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, x)));
        Gl::vertexAttribPointer(Program::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, r)));
        Gl::vertexAttribPointer(Program::ATTRIB_TEXCOORD, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(Vertex, u)));
        Gl::drawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        stats_.drawCalls += 1;
        stats_.vertices += static_cast<int>(n * 4);
    }
    Gl::disableVertexAttribArray(Program::ATTRIB_POSITION);
    Gl::disableVertexAttribArray(Program::ATTRIB_TEXCOORD);
    Gl::disableVertexAttribArray(Program::ATTRIB_COLOR);
    Gl::bindBuffer(GL_ARRAY_BUFFER, 0);
    Gl::bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void Renderer::render() {
    std::vector<const Record*> order;
    order.reserve(records_.size());
    for (const Record& r : records_) order.push_back(&r);
    if (anyGlobalZ_)
        std::stable_sort(order.begin(), order.end(), [](const Record* a, const Record* b) { return a->globalZ < b->globalZ; });

    if (RenderContext::isActive()) {
        std::vector<const Record*> batch;
        for (const Record* r : order) {
            if (!batch.empty() && !sameBatch(*batch.front(), *r)) {
                drawBatch(batch);
                batch.clear();
            }
            if (r->kind == Kind::QUADS) {
                batch.push_back(r);
                continue;
            }
            if (r->kind == Kind::CALLBACK) {
                callbacks_[static_cast<size_t>(r->callback)]();
            } else if (r->custom) {
                const auto& u = r->uniforms >= 0 ? snapshots_[static_cast<size_t>(r->uniforms)] : kNoUniforms;
                if (r->custom->execute(u)) {
                    stats_.drawCalls += 1;
                    stats_.vertices += r->custom->getVertexCount();
                }
            }
        }
        drawBatch(batch);
    }
    records_.clear();
    quads_.clear();
    snapshots_.clear();
    callbacks_.clear();
    keepAlive_.clear();
    anyGlobalZ_ = false;
}

}  // namespace engine
