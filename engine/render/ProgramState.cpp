/*
 * Uniform values gather here as a flat list, one entry per location, made the first time a setter
 * names that location. Setters touch no GL, so they work before a context exists; apply() does the
 * GL work from the list it is handed, which may be a copy taken earlier. It puts the program in
 * use first, then sends each changed value in the form its declared type needs.
 */
#include "engine/render/ProgramState.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Gl.h"

namespace engine {

// Textures compare by identity and floats by their bytes, so 0 and -0 count as different.
bool UniformValue::operator==(const UniformValue& o) const {
    return location == o.location && intValue == o.intValue && texture.get() == o.texture.get() &&
           std::memcmp(data, o.data, sizeof data) == 0;
}

RefPtr<ProgramState> ProgramState::create(Program* program) {
    if (!program) return {};
    auto s = makeRef<ProgramState>();
    if (s) s->program_ = program;
    return s;
}

// The reference lasts only until the next new slot, since growing values_ may move its entries.
UniformValue& ProgramState::slot(int location) {
    for (UniformValue& v : values_)
        if (v.location == location) return v;
    values_.emplace_back();
    values_.back().location = location;
    return values_.back();
}

const UniformValue* ProgramState::find(int location) const {
    for (const UniformValue& v : values_)
        if (v.location == location) return &v;
    return nullptr;
}

// Shorter types fill the unused components with zero, because apply() compares four floats for
// every type but Mat4.
void ProgramState::setUniformFloat(int loc, float v) { setUniformVec4(loc, v, 0, 0, 0); }
void ProgramState::setUniformVec2(int loc, float x, float y) { setUniformVec4(loc, x, y, 0, 0); }
void ProgramState::setUniformVec3(int loc, float x, float y, float z) { setUniformVec4(loc, x, y, z, 0); }

void ProgramState::setUniformVec4(int loc, float x, float y, float z, float w) {
    if (loc < 0) return;
    UniformValue& u = slot(loc);
    u.data[0] = x;
    u.data[1] = y;
    u.data[2] = z;
    u.data[3] = w;
}

void ProgramState::setUniformMat4(int loc, const Mat4& m) {
    if (loc < 0) return;
    std::memcpy(slot(loc).data, m.m, sizeof m.m);
}

void ProgramState::setUniformInt(int loc, int v) {
    if (loc < 0) return;
    slot(loc).intValue = v;
}

void ProgramState::setTexture(int loc, int unit, Texture2D* texture) {
    if (loc < 0) return;
    UniformValue& u = slot(loc);
    u.intValue = unit;
    u.texture = texture;
}

bool ProgramState::setUniformFloat(const std::string& name, float v) {
    int loc = getUniformLocation(name);
    if (loc < 0) return false;
    setUniformFloat(loc, v);
    return true;
}

bool ProgramState::apply(Program* program, const std::vector<UniformValue>& values) {
    if (!program || !program->use()) return false;
    for (const UniformValue& u : values) {
        int gl = program->glUniformLocation(u.location);
        // A value whose handle has no GL location is passed over, and the rest still go out.
        if (gl < 0) continue;
        const UniformType type = program->getUniformType(u.location);
        // Binding comes before the change test: the unit may hold another picture even when the
        // sampler's number is unchanged.
        if (type == UniformType::Sampler2D && u.texture) u.texture->bind(u.intValue);
        const int floats = type == UniformType::Mat4 ? 16 : 4;
        if (!program->takeUniformChange(u.location, u.data, floats, u.intValue)) continue;
        switch (type) {
            case UniformType::Float: Gl::uniform1fv(gl, 1, u.data); break;
            case UniformType::Vec2: Gl::uniform2fv(gl, 1, u.data); break;
            case UniformType::Vec3: Gl::uniform3fv(gl, 1, u.data); break;
            case UniformType::Vec4: Gl::uniform4fv(gl, 1, u.data); break;
            case UniformType::Mat4: Gl::uniformMatrix4fv(gl, 1, GL_FALSE, u.data); break;
            case UniformType::Int:
            case UniformType::Sampler2D: Gl::uniform1i(gl, u.intValue); break;
            case UniformType::Unknown: break;
        }
    }
    return true;
}

}  // namespace engine
