/*
 * Builds an OpenGL context on a hidden 16x16 window and releases both in the destructor. Creation
 * runs in stages; a failing stage fills `error`, destroys whatever window and context exist so far
 * and returns null, so a GlContext object exists only with both. The handles are kept as void
 * pointers, which spares the header an SDL include.
 */
#include "engine/render/gl_context.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace engine {

std::unique_ptr<GlContext> GlContext::createOffscreen(std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window =
        SDL_CreateWindow("varok offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        error = std::string("cannot create a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // The version can be asked only while a context is current, which SDL_GL_CreateContext sees
    // to. It is major times ten plus minor: 21 is reported as 2.1.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    auto out = std::unique_ptr<GlContext>(new GlContext());
    out->window_ = window;
    out->context_ = context;
    out->description_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " / " +
                        reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return out;
}

// SDL's video stays up for the process: shutting it down unloads the OpenGL driver, and loading
// it again for the next context costs more than keeping it.
GlContext::~GlContext() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

} // namespace engine
