// tests/engine/render/gles_shader_test.cpp — every shader also compiles as GLSL ES 3.00, so a phone
// build only swaps the version line.
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/shaders.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace engine::gl;

// Builds the renderer's shader programs in a real OpenGL ES 3.0 context, with the desktop version
// line of each source replaced by the ES one. It first goes through the fixed list of programs,
// then through the variants generated from flags, and reports the compiler's message for each
// failure. A machine without a display or an ES context skips the test instead of failing it.
TEST(Shaders, EveryProgramBuildsAsGlslEs300) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
    // SDL reads these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        if (window) SDL_DestroyWindow(window);
        GTEST_SKIP() << "no OpenGL ES 3 context: " << SDL_GetError();
    }
    const auto toEs = [](const std::string& src) {
        const std::string desktop = shaders::VERSION_LINE;
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        EXPECT_EQ(src.rfind(desktop, 0), 0u) << "every source starts with the version line";
        return "#version 300 es" + src.substr(desktop.size());
    };
    {
        for (int id = 0; id < shaders::PROGRAM_COUNT; ++id) {
            const shaders::Source s = shaders::source(static_cast<shaders::ProgramId>(id));
            Program p;
            std::string error;
            EXPECT_TRUE(p.build(s.name, toEs(s.vertex), toEs(s.fragment), error)) << error;
        }
        // The variants the renderer builds for what a frame uses: each effect, layer and shadow
        // filter on its own, since leaving one out must not leave another undeclared.
        const auto builds = [&](const std::string& vertex, const std::string& fragment) {
            Program p;
            std::string error;
            // The comma expression records the compiler's message as a failure and then yields
            // false for the caller's EXPECT_TRUE.
            return p.build("variant", toEs(vertex), toEs(fragment), error) || (ADD_FAILURE() << error, false);
        };
        for (int taps : {0, 1, 4})
            for (bool points : {false, true}) {
                EXPECT_TRUE(builds(shaders::litVertex(), shaders::meshFragment(taps, points)))
                    << "mesh, taps " << taps << ", point lights " << points;
                EXPECT_TRUE(builds(shaders::vertexLitVertex(points), shaders::vertexLitFragment(taps)))
                    << "vertex-lit mesh, taps " << taps << ", point lights " << points;
                // Takes one layer bit at a time: 1, 2, 4, 8.
                for (unsigned layers = 1; layers < 16; layers <<= 1)
                    EXPECT_TRUE(builds(shaders::terrainVertex(points), shaders::terrainFragment(layers, taps)))
                        << "terrain layers " << layers << ", taps " << taps << ", point lights " << points;
            }
        for (unsigned scaled : {0u, shaders::SCALED_SOURCE})
            for (unsigned effects = 0; effects < 64; effects = effects ? effects << 1 : 1)
                EXPECT_TRUE(builds(shaders::fullscreenVertex(), shaders::compositeFragment(effects | scaled)))
                    << "composite effects " << (effects | scaled);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}
