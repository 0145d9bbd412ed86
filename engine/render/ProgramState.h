#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Program.h"
#include "engine/render/Texture2D.h"

namespace engine {

// One uniform's value as a program state holds it.
struct UniformValue {
    int location = -1;
    float data[16] = {0};
    int intValue = 0;
    RefPtr<Texture2D> texture;
    bool operator==(const UniformValue& o) const;
};

// A program with the values of its uniforms. Draw commands copy the values when they are queued,
// so a state shared by several nodes (or changed between two of them) draws what each one set.
class ProgramState : public Ref {
public:
    static RefPtr<ProgramState> create(Program* program);
    Program* getProgram() const { return program_.get(); }
    int getUniformLocation(const std::string& name) const { return program_->getUniformLocation(name); }

    void setUniformFloat(int location, float v);
    void setUniformVec2(int location, float x, float y);
    void setUniformVec3(int location, float x, float y, float z);
    void setUniformVec4(int location, float x, float y, float z, float w);
    void setUniformMat4(int location, const Mat4& m);
    void setUniformInt(int location, int v);
    void setTexture(int location, int unit, Texture2D* texture);
    bool setUniformFloat(const std::string& name, float v);  // by name; false when undeclared

    const std::vector<UniformValue>& getValues() const { return values_; }
    const UniformValue* find(int location) const;

    // GL: the program in use with these values (and the given ones on top). False when unusable.
    static bool apply(Program* program, const std::vector<UniformValue>& values);

private:
    UniformValue& slot(int location);
    RefPtr<Program> program_;
    std::vector<UniformValue> values_;
};

}  // namespace engine
