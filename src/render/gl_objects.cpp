// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/gl_objects.h"

#include <QOpenGLContext>

namespace vw::gl {

// Creates and deletes OpenGL objects through the functions of whichever context is current, and
// builds shader programs from two sources. Each make function asks the driver for one new name and
// wraps it in a Handle whose release function deletes that name again. makeProgram compiles the
// vertex stage and then the fragment stage, links them into a Program, and gives back an empty
// Program when any step fails. fn() dereferences the current context, so a context must be current
// for every call here.
QOpenGLExtraFunctions& fn() { return *QOpenGLContext::currentContext()->extraFunctions(); }

// Each release function deletes exactly one name; Handle calls it only for a non-zero id, from
// reset() or its destructor.
void releaseBuffer(GLuint id) { fn().glDeleteBuffers(1, &id); }
void releaseVertexArray(GLuint id) { fn().glDeleteVertexArrays(1, &id); }
void releaseTexture(GLuint id) { fn().glDeleteTextures(1, &id); }
void releaseProgram(GLuint id) { fn().glDeleteProgram(id); }
void releaseFramebuffer(GLuint id) { fn().glDeleteFramebuffers(1, &id); }
void releaseRenderbuffer(GLuint id) { fn().glDeleteRenderbuffers(1, &id); }

Buffer makeBuffer() {
  GLuint id = 0;
  fn().glGenBuffers(1, &id);
  return Buffer(id);
}

VertexArray makeVertexArray() {
  GLuint id = 0;
  fn().glGenVertexArrays(1, &id);
  return VertexArray(id);
}

Texture makeTexture() {
  GLuint id = 0;
  fn().glGenTextures(1, &id);
  return Texture(id);
}

Framebuffer makeFramebuffer() {
  GLuint id = 0;
  fn().glGenFramebuffers(1, &id);
  return Framebuffer(id);
}

Renderbuffer makeRenderbuffer() {
  GLuint id = 0;
  fn().glGenRenderbuffers(1, &id);
  return Renderbuffer(id);
}

namespace {

// Returns the new shader's name, or 0 after deleting the failed shader and, when `error` is not
// null, copying the driver's log into it. The log is cut to what fits in the zero-filled buffer.
GLuint compile(GLenum type, const char* source, QString* error) {
  QOpenGLExtraFunctions& f = fn();
  const GLuint shader = f.glCreateShader(type);
  f.glShaderSource(shader, 1, &source, nullptr);
  f.glCompileShader(shader);
  GLint ok = 0;
  f.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    f.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = QString::fromUtf8(log);
    f.glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

Program makeProgram(const char* vertexSource, const char* fragmentSource, QString* error) {
  QOpenGLExtraFunctions& f = fn();
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, error);
  // A failed vertex stage returns at once, and its log is already in `error`.
  if (!vs) return {};
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  // Nothing owns the vertex shader yet, so it is deleted here by hand before returning.
  if (!fs) {
    f.glDeleteShader(vs);
    return {};
  }
  // From here the program sits in a Handle, so every return that drops it deletes it.
  Program program(f.glCreateProgram());
  f.glAttachShader(program.id(), vs);
  f.glAttachShader(program.id(), fs);
  f.glLinkProgram(program.id());
  // Deleting shaders that are attached only flags them; the driver frees them along with the
  // program, so the link has already used them.
  f.glDeleteShader(vs);
  f.glDeleteShader(fs);
  GLint ok = 0;
  f.glGetProgramiv(program.id(), GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    f.glGetProgramInfoLog(program.id(), sizeof log, nullptr, log);
    if (error) *error = QString::fromUtf8(log);
    // The empty Program is returned and `program` goes out of scope, which deletes the program
    // that failed to link.
    return {};
  }
  return program;
}

}  // namespace vw::gl
