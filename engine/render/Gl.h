/*
 * Thin static wrappers over OpenGL ES 2.0: each adds one to a shared counter, then hands its
 * arguments unchanged to the GL function and returns what GL returns. Nothing is cached, checked
 * or filtered, so GL's own rules hold, and a context must be current on the calling thread. State
 * that GlState remembers should be changed through GlState, since a direct call here leaves its
 * memory out of step. The counter is a plain integer without locking, so calls are expected from
 * one thread at a time.
 */
#pragma once
#include <GLES2/gl2.h>

#include <cstdint>

namespace engine {

// Every GL call the engine makes goes through here, so that a frame's GL calls can be counted
// (the runner's dump and the benchmarks show them). Each function is the GLES 2.0 one of the same
// name, without the "gl" prefix.
class Gl {
public:
    // A running total that no function here resets, so a frame's count is the difference of two
    // readings: 1200 before and 1350 after means 150 calls. Reading it makes no GL call and needs
    // no context.
    static uint64_t calls() { return calls_; }

    // Takes GL_TEXTURE0 + n, not the bare unit number n; GlState::bindTexture does that addition
    // for its callers.
    static void activeTexture(GLenum texture) {
        ++calls_;
        glActiveTexture(texture);
    }
    static void attachShader(GLuint program, GLuint shader) {
        ++calls_;
        glAttachShader(program, shader);
    }
    // Takes effect at the next linkProgram, so it has to come before it. A name that the shaders
    // do not declare is no error, which lets one fixed list of names serve every program.
    static void bindAttribLocation(GLuint program, GLuint index, const GLchar* name) {
        ++calls_;
        glBindAttribLocation(program, index, name);
    }
    // GlState remembers the array and element bindings. After a direct call here it could take a
    // different buffer for the bound one and skip a bind that is needed.
    static void bindBuffer(GLenum target, GLuint buffer) {
        ++calls_;
        glBindBuffer(target, buffer);
    }
    static void bindFramebuffer(GLenum target, GLuint framebuffer) {
        ++calls_;
        glBindFramebuffer(target, framebuffer);
    }
    static void bindRenderbuffer(GLenum target, GLuint renderbuffer) {
        ++calls_;
        glBindRenderbuffer(target, renderbuffer);
    }
    // Acts on whichever unit activeTexture chose last, so the two calls belong together.
    static void bindTexture(GLenum target, GLuint texture) {
        ++calls_;
        glBindTexture(target, texture);
    }
    // Sets the same factors for colour and alpha. GlState::setBlend needs different ones for alpha
    // and so uses blendFuncSeparate; a call here would undo them without its knowing.
    static void blendFunc(GLenum sfactor, GLenum dfactor) {
        ++calls_;
        glBlendFunc(sfactor, dfactor);
    }
    static void blendFuncSeparate(GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha) {
        ++calls_;
        glBlendFuncSeparate(sfactorRGB, dfactorRGB, sfactorAlpha, dfactorAlpha);
    }
    // Replaces the buffer's whole storage. Null data reserves the size and leaves the contents
    // undefined, to be filled by bufferSubData, which cannot grow the buffer.
    static void bufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
        ++calls_;
        glBufferData(target, size, data, usage);
    }
    static void bufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
        ++calls_;
        glBufferSubData(target, offset, size, data);
    }
    static GLenum checkFramebufferStatus(GLenum target) {
        ++calls_;
        return glCheckFramebufferStatus(target);
    }
    static void clear(GLbitfield mask) {
        ++calls_;
        glClear(mask);
    }
    static void clearColor(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
        ++calls_;
        glClearColor(red, green, blue, alpha);
    }
    static void clearStencil(GLint s) {
        ++calls_;
        glClearStencil(s);
    }
    static void colorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) {
        ++calls_;
        glColorMask(red, green, blue, alpha);
    }
    static void compileShader(GLuint shader) {
        ++calls_;
        glCompileShader(shader);
    }
    static GLuint createProgram() {
        ++calls_;
        return glCreateProgram();
    }
    static GLuint createShader(GLenum type) {
        ++calls_;
        return glCreateShader(type);
    }
    // Counts as one call however many names it takes: deleting ten buffers adds 1. The names may
    // be handed out again, so GlState::forgetBuffer has to hear of each one.
    static void deleteBuffers(GLsizei n, const GLuint* buffers) {
        ++calls_;
        glDeleteBuffers(n, buffers);
    }
    static void deleteFramebuffers(GLsizei n, const GLuint* framebuffers) {
        ++calls_;
        glDeleteFramebuffers(n, framebuffers);
    }
    // A program in use lives on until another takes its place, though its name is given up now.
    // Program's destructor tells GlState to forget the name first.
    static void deleteProgram(GLuint program) {
        ++calls_;
        glDeleteProgram(program);
    }
    static void deleteRenderbuffers(GLsizei n, const GLuint* renderbuffers) {
        ++calls_;
        glDeleteRenderbuffers(n, renderbuffers);
    }
    // A shader still attached to a program is merely marked and goes when the program does, which
    // is why Program can delete both shaders straight after linking.
    static void deleteShader(GLuint shader) {
        ++calls_;
        glDeleteShader(shader);
    }
    // GL unbinds a deleted texture from the current context's units, so GlState::forgetTexture
    // must go with this call.
    static void deleteTextures(GLsizei n, const GLuint* textures) {
        ++calls_;
        glDeleteTextures(n, textures);
    }
    // For GL_BLEND and GL_SCISSOR_TEST go through GlState, which remembers whether they are on.
    static void disable(GLenum cap) {
        ++calls_;
        glDisable(cap);
    }
    static void disableVertexAttribArray(GLuint index) {
        ++calls_;
        glDisableVertexAttribArray(index);
    }
    static void drawArrays(GLenum mode, GLint first, GLsizei count) {
        ++calls_;
        glDrawArrays(mode, first, count);
    }
    // While an element buffer is bound, indices is a byte offset into it and not an address: with
    // GL_UNSIGNED_SHORT, drawing from index 6 means passing 12.
    static void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
        ++calls_;
        glDrawElements(mode, count, type, indices);
    }
    static void enable(GLenum cap) {
        ++calls_;
        glEnable(cap);
    }
    static void enableVertexAttribArray(GLuint index) {
        ++calls_;
        glEnableVertexAttribArray(index);
    }
    // Blocks until the GPU has done all the work given so far, whereas flush merely sends it on
    // its way.
    static void finish() {
        ++calls_;
        glFinish();
    }
    static void flush() {
        ++calls_;
        glFlush();
    }
    static void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                        GLuint renderbuffer) {
        ++calls_;
        glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
    }
    static void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {
        ++calls_;
        glFramebufferTexture2D(target, attachment, textarget, texture, level);
    }
    static void genBuffers(GLsizei n, GLuint* buffers) {
        ++calls_;
        glGenBuffers(n, buffers);
    }
    static void genFramebuffers(GLsizei n, GLuint* framebuffers) {
        ++calls_;
        glGenFramebuffers(n, framebuffers);
    }
    static void genRenderbuffers(GLsizei n, GLuint* renderbuffers) {
        ++calls_;
        glGenRenderbuffers(n, renderbuffers);
    }
    static void genTextures(GLsizei n, GLuint* textures) {
        ++calls_;
        glGenTextures(n, textures);
    }
    // Gives -1 for a name that is not an active attribute. Program::getAttribLocation keeps the
    // answers so that this need not be asked at each draw.
    static GLint getAttribLocation(GLuint program, const GLchar* name) {
        ++calls_;
        return glGetAttribLocation(program, name);
    }
    // Reading an error also clears it, and more than one may be waiting, so draining them takes a
    // loop until GL_NO_ERROR. Each turn of that loop is counted too.
    static GLenum getError() {
        ++calls_;
        return glGetError();
    }
    static void getIntegerv(GLenum pname, GLint* data) {
        ++calls_;
        glGetIntegerv(pname, data);
    }
    static void getProgramiv(GLuint program, GLenum pname, GLint* params) {
        ++calls_;
        glGetProgramiv(program, pname, params);
    }
    // bufSize includes the closing zero, and length may be null when the caller does not need it.
    static void getProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
        ++calls_;
        glGetProgramInfoLog(program, bufSize, length, infoLog);
    }
    static void getShaderiv(GLuint shader, GLenum pname, GLint* params) {
        ++calls_;
        glGetShaderiv(shader, pname, params);
    }
    static void getShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) {
        ++calls_;
        glGetShaderInfoLog(shader, bufSize, length, infoLog);
    }
    // The string belongs to GL and must not be freed; it is null when the call fails.
    static const GLubyte* getString(GLenum name) {
        ++calls_;
        return glGetString(name);
    }
    static GLint getUniformLocation(GLuint program, const GLchar* name) {
        ++calls_;
        return glGetUniformLocation(program, name);
    }
    static void linkProgram(GLuint program) {
        ++calls_;
        glLinkProgram(program);
    }
    // Row alignment is 4 bytes by default: rows of 5 one-byte pixels are read 8 bytes apart unless
    // GL_UNPACK_ALIGNMENT is set to 1. RGBA rows fit the default at any width.
    static void pixelStorei(GLenum pname, GLint param) {
        ++calls_;
        glPixelStorei(pname, param);
    }
    static void releaseShaderCompiler() {
        ++calls_;
        glReleaseShaderCompiler();
    }
    // Rows arrive from the bottom up, while Image holds them from the top; Image::flipRows turns
    // one into the other.
    static void readPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
        ++calls_;
        glReadPixels(x, y, width, height, format, type, pixels);
    }
    static void renderbufferStorage(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
        ++calls_;
        glRenderbufferStorage(target, internalformat, width, height);
    }
    // A negative width or height is an error to GL and leaves the old box in force;
    // GlState::setScissor clamps them to 0 beforehand.
    static void scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
        ++calls_;
        glScissor(x, y, width, height);
    }
    // With a null length each string must end in a zero. GL copies the text, so the caller may
    // free it as soon as this returns.
    static void shaderSource(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length) {
        ++calls_;
        glShaderSource(shader, count, string, length);
    }
    static void stencilFunc(GLenum func, GLint ref, GLuint mask) {
        ++calls_;
        glStencilFunc(func, ref, mask);
    }
    static void stencilMask(GLuint mask) {
        ++calls_;
        glStencilMask(mask);
    }
    static void stencilOp(GLenum fail, GLenum zfail, GLenum zpass) {
        ++calls_;
        glStencilOp(fail, zfail, zpass);
    }
    // Null pixels reserve the storage without filling it. In ES 2.0 border must be 0 and
    // internalformat must equal format.
    static void texImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                           GLint border, GLenum format, GLenum type, const void* pixels) {
        ++calls_;
        glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    }
    static void texParameteri(GLenum target, GLenum pname, GLint param) {
        ++calls_;
        glTexParameteri(target, pname, param);
    }
    static void texSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                              GLenum format, GLenum type, const void* pixels) {
        ++calls_;
        glTexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
    }
    // As with the other uniform setters, this writes to the program in use, so useProgram comes
    // first, and a location of -1 is silently ignored.
    static void uniform1fv(GLint location, GLsizei count, const GLfloat* value) {
        ++calls_;
        glUniform1fv(location, count, value);
    }
    static void uniform1i(GLint location, GLint v0) {
        ++calls_;
        glUniform1i(location, v0);
    }
    static void uniform2fv(GLint location, GLsizei count, const GLfloat* value) {
        ++calls_;
        glUniform2fv(location, count, value);
    }
    static void uniform3fv(GLint location, GLsizei count, const GLfloat* value) {
        ++calls_;
        glUniform3fv(location, count, value);
    }
    static void uniform4fv(GLint location, GLsizei count, const GLfloat* value) {
        ++calls_;
        glUniform4fv(location, count, value);
    }
    // In ES 2.0 transpose must be GL_FALSE, so matrices are passed column by column.
    static void uniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
        ++calls_;
        glUniformMatrix4fv(location, count, transpose, value);
    }
    static void useProgram(GLuint program) {
        ++calls_;
        glUseProgram(program);
    }
    // The pointer is tied to the array buffer bound at this moment, so bind the buffer first;
    // binding another one later does not move it. Whoever sets pointers also reports the layout to
    // GlState::setVertexLayout.
    static void vertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                    const void* pointer) {
        ++calls_;
        glVertexAttribPointer(index, size, type, normalized, stride, pointer);
    }
    static void viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
        ++calls_;
        glViewport(x, y, width, height);
    }

private:
    // Inline, so that every source file including this header adds to the same counter.
    static inline uint64_t calls_ = 0;
};

}  // namespace engine
