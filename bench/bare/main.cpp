// The floor under the game's startup: a bare GLFW + OpenGL ES 3.0 program that opens a window
// the way the game does (EGL first), draws one frame and exits. The startup probe times the
// game against it.
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>

#include <cstdio>
#include <string_view>

int main(int argc, char** argv) {
  int width = 1280, height = 720;
  if (argc == 3 && std::string_view(argv[1]) == "--window" &&
      std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "usage: kw_bare [--window WxH]\n");
    return 2;
  }
  if (!glfwInit()) return 1;
  const auto open = [&](int api) {
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    return glfwCreateWindow(width, height, "bare", nullptr, nullptr);
  };
  GLFWwindow* window = open(GLFW_EGL_CONTEXT_API);
  if (!window) window = open(GLFW_NATIVE_CONTEXT_API);
  if (!window) {
    std::fprintf(stderr, "kw_bare: no OpenGL ES 3.0 window\n");
    glfwTerminate();
    return 1;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(0);
  glfwPollEvents();
  glClearColor(0.05f, 0.06f, 0.1f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glfwSwapBuffers(window);
  glFinish();
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
