// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// OpenGL objects as move-only owners. They release their name on destruction, so the
// context they were made in must be current then.

#include <QOpenGLExtraFunctions>
#include <QString>

namespace vw::gl {

// The functions of the current context.
QOpenGLExtraFunctions& fn();

template <void (*Release)(GLuint)>
class Handle {
 public:
  Handle() = default;
  explicit Handle(GLuint id) : id_(id) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      id_ = other.id_;
      other.id_ = 0;
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  GLuint id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void reset() {
    if (id_) Release(id_);
    id_ = 0;
  }

 private:
  GLuint id_ = 0;
};

void releaseBuffer(GLuint id);
void releaseVertexArray(GLuint id);
void releaseTexture(GLuint id);
void releaseProgram(GLuint id);
void releaseFramebuffer(GLuint id);
void releaseRenderbuffer(GLuint id);

using Buffer = Handle<releaseBuffer>;
using VertexArray = Handle<releaseVertexArray>;
using Texture = Handle<releaseTexture>;
using Program = Handle<releaseProgram>;
using Framebuffer = Handle<releaseFramebuffer>;
using Renderbuffer = Handle<releaseRenderbuffer>;

Buffer makeBuffer();
VertexArray makeVertexArray();
Texture makeTexture();
Framebuffer makeFramebuffer();
Renderbuffer makeRenderbuffer();
// Compiles and links; an empty Program and the log in `error` when that fails.
Program makeProgram(const char* vertexSource, const char* fragmentSource, QString* error);

}  // namespace vw::gl
