/*
 * Assembles the GLSL text of the renderer's programs by joining strings: a common header, then
 * feature defines, then shared blocks such as the lighting or depth code, then the stage's own
 * inputs and `main`. The order matters, because the version line must come first and the shared
 * lighting tests the defines with `#if`. Surfaces come in two kinds, lit per pixel or lit per
 * vertex with the shadow test left to the pixel, and the screen passes share one vertex stage. A
 * vertex function and the fragment function it is paired with must agree on the names and types of
 * their `v...` variables. `source` pairs them for the base programs, while the renderer's variants
 * call the functions directly with fewer features.
 */
#include "engine/render/gl/shaders.h"

namespace engine::gl::shaders {

namespace {

// Starts with the version line because GLSL allows only comments and white space before it. It is
// filled during static initialisation, so the functions here must not be called from another
// file's static initialisers.
const std::string HEADER = std::string(VERSION_LINE) + "\nprecision highp float;\nprecision highp int;\n";

// Needs the defines from `tapsDefine` in front of it. Point lights fall off with the square of the
// remaining range: halfway out, 0.5 becomes 0.25. Points outside the shadow map count as lit, and
// the bias moves the compared depth towards the light so that a surface does not shadow itself.
// `fogFactor` is the share of the surface colour that survives, so 1 means no fog: in mode 1, with
// `uFogParams.y` 10 and `.z` 110, distance 60 gives (110 - 60) / 100 = 0.5. Modes 2 and 3 use the
// density in `.x`.
const char* LIGHTING = R"(
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbFlat;
uniform int uAmbSky;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform highp sampler2DShadow uShadowMap;
uniform int uShadowTaps;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uCamPos;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform vec4 uPointPos[4];
uniform vec4 uPointColor[4];
uniform int uPointCount;

vec3 ambientLight(vec3 n) {
    if (uAmbSky == 1) {
        float t = n.y * 0.5 + 0.5;
        return mix(uSkyGround, mix(uSkyHorizon, uSkyTop, 0.5), t) * uAmbFlat;
    }
    return uAmbFlat;
}

vec3 pointLighting(vec3 n, vec3 world) {
    vec3 c = vec3(0.0);
#if POINT_LIGHTS
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 l = uPointPos[i].xyz - world;
        float dist = max(length(l), 0.0001);
        float att = clamp(1.0 - dist / uPointPos[i].w, 0.0, 1.0);
        c += uPointColor[i].rgb * max(dot(n, l / dist), 0.0) * att * att;
    }
#endif
    return c;
}

// SHADOW_TAPS (0, 1 or 4) is fixed per program: a software rasteriser runs both sides of a
// branch, so a uniform switch would pay for the shadow reads even with shadows off.
float shadowFactor(vec4 sc) {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    if (uShadowTaps == 0) return 1.0;
    vec3 p = sc.xyz / sc.w * 0.5 + 0.5;
    if (p.z > 1.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
    float bias = 0.002;
    float s = 0.0;
#if SHADOW_TAPS == 1
    s = texture(uShadowMap, vec3(p.xy, p.z - bias));
#else
    // Four filtered taps: each one already blends four texels.
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2(float(i & 1) - 0.5, float(i >> 1) - 0.5) * uShadowTexel;
        s += texture(uShadowMap, vec3(p.xy + o, p.z - bias));
    }
    s *= 0.25;
#endif
    return mix(1.0 - uShadowStrength, 1.0, s);
#endif
}

float fogFactor(float d) {
    float f = 1.0;
    if (uFogMode == 1) f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.0001);
    else if (uFogMode == 2) f = exp(-uFogParams.x * d);
    else if (uFogMode == 3) { float k = uFogParams.x * d; f = exp(-k * k); }
    return clamp(f, 0.0, 1.0);
}

vec3 applyFog(vec3 c, float d) {
    return mix(uFogColor, c, fogFactor(d));
}

vec3 shade(vec3 albedo, vec3 n, vec3 world, float smoothness, float shadow) {
    vec3 v = normalize(uCamPos - world);
    float ndl = max(dot(n, uSunDir), 0.0);
    vec3 h = normalize(uSunDir + v);
    float highlight = ndl > 0.0 ? pow(max(dot(n, h), 0.0), mix(8.0, 256.0, smoothness)) * smoothness : 0.0;
    return albedo * (ambientLight(n) + pointLighting(n, world) + uSunColor * ndl * shadow) +
           uSunColor * highlight * shadow;
}
)";

// Draws the screen as one large triangle without vertex data. Vertex numbers 0, 1 and 2 give `p` =
// (0,0), (2,0) and (0,2), which become the clip corners (-1,-1), (3,-1) and (-1,3). The visible
// part therefore has `vUv` from 0 to 1, and there is no diagonal seam.
const char* FULLSCREEN = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// Turns a stored perspective depth back into a distance from the camera plane, with the near plane
// in `uDof.z` and the far plane in `uDof.w`. A stored 0 gives 2nf / 2f = n, and a stored 1 gives
// 2nf / 2n = f. The formula does not hold for an orthographic projection.
const char* LINEAR_DEPTH = R"(
uniform sampler2D uDepth;
uniform vec4 uDof;
float linearDepth(vec2 uv) {
    float z = texture(uDepth, uv).r * 2.0 - 1.0;
    float n = uDof.z, f = uDof.w;
    return 2.0 * n * f / (f + n - z * (f - n));
}
)";

// SHADOW_TAPS and POINT_LIGHTS are fixed per program, as the lighting code must not pay for what a
// frame does not use (see shadowFactor).
std::string tapsDefine(int taps, bool pointLights = true) {
    // Any count other than 0 or 1 becomes 4, so the shader's `#else` branch always matches the
    // number of reads its loop makes.
    return "#define SHADOW_TAPS " + std::to_string(taps == 0 ? 0 : taps == 1 ? 1 : 4) + "\n#define POINT_LIGHTS " +
           (pointLights ? "1" : "0") + "\n";
}

// Broad smooth surfaces (the ground, the driving line's ground) take their light and fog at the
// vertices; the pixel keeps the texture and the shadow test. The ground has one finish of its own.
std::string vertexLitSource(bool pointLights, bool ground) {
    // The shadow count is 0 because this stage never reads the shadow map. Light leaves in three
    // parts so the pixel can shade them correctly: `vLit` (ambient and point lights) ignores the
    // sun's shadow, `vSun` is dimmed by it, and `vSpec` is dimmed too but not tinted by the
    // texture. Merging them would make shadows darken ambient light as well. With `GROUND` the
    // finish is constant, so the program has no `uSmooth` or `uMetal` uniform to set; its
    // highlight exponent is 8 + 248 * 0.05 = 20.4.
    return HEADER + tapsDefine(0, pointLights) + (ground ? "#define GROUND\n" : "") + LIGHTING + R"(
in vec3 aPos;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
uniform mat3 uNormalMat;
#ifdef GROUND
const float uSmooth = 0.05;
const float uMetal = 0.0;
#else
uniform float uSmooth;
uniform float uMetal;
#endif
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
out vec3 vLit;
out vec3 vSun;
out vec3 vSpec;
out float vFog;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 n = normalize(uNormalMat * aNormal);
    vec3 v = normalize(uCamPos - w.xyz);
    float ndl = max(dot(n, uSunDir), 0.0);
    vec3 h = normalize(uSunDir + v);
    float highlight = ndl > 0.0 ? pow(max(dot(n, h), 0.0), mix(8.0, 256.0, uSmooth)) * uSmooth : 0.0;
    float albedo = 1.0 - 0.5 * uMetal;
    vLit = (ambientLight(n) + pointLighting(n, w.xyz)) * albedo;
    vSun = uSunColor * ndl * albedo;
    vSpec = uSunColor * highlight;
    vFog = fogFactor(length(w.xyz - uCamPos));
    vUv = aUv;
    vColor = aColor;
    vShadow = uLightVP * w;
    gl_Position = uViewProj * w;
}
)";
}

} // namespace

// Passes the normal on without normalising it, since interpolation changes its length anyway and
// `meshFragment` normalises per pixel. `vShadow` stays homogeneous until `shadowFactor` divides by
// w.
std::string litVertex() {
    return HEADER + R"(
in vec3 aPos;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * aNormal;
    vUv = aUv;
    vColor = aColor;
    vShadow = uLightVP * w;
    gl_Position = uViewProj * w;
}
)";
}

// Point lights are added at this stage, so the flag belongs here and `terrainFragment` has none.
std::string terrainVertex(bool pointLights) {
    return vertexLitSource(pointLights, true);
}

std::string meshFragment(int shadowTaps, bool pointLights) {
    // Back faces flip the normal, so both sides of a thin surface are lit as if facing the viewer.
    // Unlit materials skip light, shadow and reflection but still receive emission and fog. The
    // reflection weight grows from a quarter of `uReflect` seen head on to all of it at grazing
    // angles; at a cosine of 0.5 it is 0.25 + 0.75 * 0.03125, about 0.27. Full shadow leaves 60 %
    // of the reflection.
    return HEADER + tapsDefine(shadowTaps, pointLights) + LIGHTING + R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec2 uTexScale;
uniform samplerCube uCube;
uniform float uReflect;
uniform vec3 uEmission;
uniform float uSmooth;
uniform float uMetal;
uniform int uUnlit;
out vec4 fragColor;
void main() {
    vec4 base = texture(uMainTex, vUv * uTexScale) * uColor * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 c = base.rgb;
    if (uUnlit == 0) {
        float sh = shadowFactor(vShadow);
        c = shade(base.rgb * (1.0 - 0.5 * uMetal), n, vWorld, uSmooth, sh);
        if (uReflect > 0.0) {
            vec3 v = normalize(vWorld - uCamPos);
            float fresnel = pow(1.0 - max(dot(-v, n), 0.0), 5.0);
            float k = uReflect * (0.25 + 0.75 * fresnel);
            c = mix(c, texture(uCube, reflect(v, n)).rgb * (0.6 + 0.4 * sh), k);
        }
    }
    c += uEmission;
    c = applyFog(c, length(vWorld - uCamPos));
    fragColor = vec4(c, base.a);
}
)";
}

std::string terrainFragment(unsigned layers, int shadowTaps) {
    // Layers no vertex weighs are left out: each sampled layer costs a filtered texture read per
    // pixel, the largest share of a software rasteriser's frame.
    std::string defines = tapsDefine(shadowTaps, false);
    // For example, `layers` = 5 defines `LAYER0` and `LAYER2`, and the other two samplers are
    // never read.
    for (int i = 0; i < 4; ++i)
        if (layers & (1u << i)) defines += "#define LAYER" + std::to_string(i) + "\n";
    // `vColor` holds the four layer weights here, not a colour. The weighted layers are summed
    // without dividing by the total, so weights that do not add up to 1 make the ground brighter
    // or darker. `LIGHTING` is included for `shadowFactor` and `uFogColor`; the fog amount itself
    // arrives ready in `vFog`.
    return HEADER + defines + LIGHTING + R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
in vec3 vLit;
in vec3 vSun;
in vec3 vSpec;
in float vFog;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uTile;
uniform vec4 uTint0;
uniform vec4 uTint1;
uniform vec4 uTint2;
uniform vec4 uTint3;
out vec4 fragColor;
void main() {
    vec3 a = vec3(0.0);
#ifdef LAYER0
    a += texture(uLayer0, vUv * uTile.x).rgb * uTint0.rgb * vColor.x;
#endif
#ifdef LAYER1
    a += texture(uLayer1, vUv * uTile.y).rgb * uTint1.rgb * vColor.y;
#endif
#ifdef LAYER2
    a += texture(uLayer2, vUv * uTile.z).rgb * uTint2.rgb * vColor.z;
#endif
#ifdef LAYER3
    a += texture(uLayer3, vUv * uTile.w).rgb * uTint3.rgb * vColor.w;
#endif
    float sh = shadowFactor(vShadow);
    vec3 c = a * (vLit + vSun * sh) + vSpec * sh;
    fragColor = vec4(mix(uFogColor, c, vFog), 1.0);
}
)";
}

std::string vertexLitVertex(bool pointLights) {
    return vertexLitSource(pointLights, false);
}

std::string vertexLitFragment(int shadowTaps) {
    // The cheaper counterpart of `meshFragment`: it takes light from the vertices, and has no
    // reflection, unlit switch or flipping of back faces. Emission is added before the fog, as
    // there, so glowing parts also fade with distance.
    return HEADER + tapsDefine(shadowTaps, false) + LIGHTING + R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShadow;
in vec3 vLit;
in vec3 vSun;
in vec3 vSpec;
in float vFog;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec2 uTexScale;
uniform vec3 uEmission;
out vec4 fragColor;
void main() {
    vec4 base = texture(uMainTex, vUv * uTexScale) * uColor * vColor;
    float sh = shadowFactor(vShadow);
    vec3 c = base.rgb * (vLit + vSun * sh) + vSpec * sh + uEmission;
    fragColor = vec4(mix(uFogColor, c, vFog), base.a);
}
)";
}

std::string shadowVertex() {
    // Must transform positions the way the lit stages compute `vShadow`; a different matrix order
    // would make the stored depths disagree with the compared ones.
    return HEADER + R"(
in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * uModel * vec4(aPos, 1.0); }
)";
}

std::string shadowFragment() {
    // Writes no colour: the depth that rasterising produces is the whole result.
    return HEADER + "void main() {}\n";
}

std::string fullscreenVertex() {
    return HEADER + FULLSCREEN;
}

// Unprojecting gives far.xyz = w * P, so subtracting `uCamPos * far.w` leaves w times the ray from
// the camera to P. The sign of w is multiplied in so the ray does not turn round when w is
// negative. The triangle lies at depth 1, so over a depth buffer cleared to 1 a "less" test would
// reject it, while "less or equal" shows it where nothing nearer was drawn.
std::string skyVertex() {
    // The view ray of each corner, kept homogeneous: that is linear across the screen, so the
    // interpolated ray is exact and the pixel does no matrix work.
    return HEADER + R"(
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec4 far = uInvViewProj * vec4(p * 2.0 - 1.0, 1.0, 1.0);
    vRay = (far.xyz - uCamPos * far.w) * sign(far.w);
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";
}

std::string skyFragment() {
    // The square root makes the gradient change fastest near the horizon: a height of 0.25 is
    // already halfway to the top colour. Below the horizon the blend runs twice as fast and is
    // complete at -0.25. `uSunSize` is the cosine at the edge of the disc, so larger values give a
    // smaller sun and 1 or more turns it off. With 0.99 the edge softens between 0.99 and 0.992.
    return HEADER + R"(
in vec3 vRay;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vRay);
    float a = sqrt(abs(d.y));
    vec3 c = d.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, a) : mix(uSkyHorizon, uSkyGround, min(a * 2.0, 1.0));
    if (uSunSize < 1.0) {
        float s = dot(d, uSunDir);
        c += uSunColor * smoothstep(uSunSize, mix(uSunSize, 1.0, 0.2), s);
        float s2 = max(s, 0.0) * max(s, 0.0), s4 = s2 * s2, s16 = s4 * s4 * s4 * s4;
        c += uSunColor * 0.12 * s16 * s16 * s16; // s^48 without pow's exp and log
    }
    fragColor = vec4(c, 1.0);
}
)";
}

std::string particleVertex() {
    // Each instance supplies a centre and size (`aInstA`), a colour (`aInstB`), and a velocity
    // with a stretch factor (`aInstC`). A stretch above 0 draws a streak along the velocity,
    // turned about that axis towards the camera: with size 0.5, speed 10 and stretch 0.1, it
    // reaches 0.5 + 10 * 0.1 = 1.5 along the axis for `c.y` = 1. The small vector added to the
    // cross product avoids normalising zero when the particle moves straight along the view line.
    // Otherwise the quad is spanned by the camera's right and up vectors.
    return HEADER + R"(
in vec3 aPos;
in vec4 aInstA;
in vec4 aInstB;
in vec4 aInstC;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
uniform vec3 uCamPos;
out vec4 vColor;
out vec2 vCorner;
out float vRound;
void main() {
    vec2 c = aPos.xy;
    vec3 center = aInstA.xyz;
    float s = aInstA.w;
    vec3 p;
    if (aInstC.w > 0.0) {
        float speed = length(aInstC.xyz);
        vec3 axis = speed > 0.0001 ? aInstC.xyz / speed : uCamUp;
        vec3 side = normalize(cross(axis, uCamPos - center) + vec3(0.0001, 0.0, 0.0));
        p = center + side * c.x * s + axis * c.y * (s + speed * aInstC.w);
        vRound = 0.0;
    } else {
        p = center + (uCamRight * c.x + uCamUp * c.y) * s;
        vRound = 1.0;
    }
    vColor = aInstB;
    vCorner = c;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";
}

std::string particleFragment() {
    // `vRound` is the same at all corners of a particle, so testing against 0.5 separates the two
    // shapes after interpolation. Streaks fade linearly from the centre line to the sides, to half
    // alpha at x = 0.5.
    return HEADER + R"(
in vec4 vColor;
in vec2 vCorner;
in float vRound;
out vec4 fragColor;
void main() {
    float a = vRound > 0.5 ? smoothstep(1.0, 0.2, length(vCorner)) : 1.0 - abs(vCorner.x);
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";
}

std::string overlayVertex() {
    // Positions are in pixels from the lower left corner: on an 800 × 600 screen, (400, 150)
    // becomes (0, -0.5). The z of `aPos` is ignored, so overlap depends on drawing order.
    return HEADER + R"(
in vec3 aPos;
in vec2 aUv;
in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

std::string overlayFragment() {
    // With `uAlphaTex` set, the red channel is read as coverage and the colour comes from the
    // vertices alone, as suits a one-channel texture. Otherwise the texture is tinted by the
    // vertex colour.
    return HEADER + R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uMainTex;
uniform int uAlphaTex;
out vec4 fragColor;
void main() {
    vec4 t = texture(uMainTex, vUv);
    fragColor = uAlphaTex == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";
}

std::string aoFragment() {
    // Compares the pixel's depth with eight neighbours; those nearer to the camera darken it. The
    // radius is divided by depth, so it covers the same world size near and far, and the samples
    // step outwards from about 43 % of it to all of it. A neighbour much nearer than the radius is
    // probably a separate object, so its share fades: a difference of one radius counts 1 * (1 -
    // 0.5) = 0.5, and beyond 1.5 radii nothing. `uAoParams.y` scales the result, where 1 means
    // unoccluded.
    return HEADER + LINEAR_DEPTH + R"(
in vec2 vUv;
uniform vec4 uAoParams;
uniform float uProj;
uniform vec2 uTexel;
out vec4 fragColor;
const vec2 KERNEL[8] = vec2[8](vec2(1.0, 0.0), vec2(-0.7, 0.7), vec2(0.0, -1.0), vec2(0.7, 0.7),
                               vec2(-1.0, 0.0), vec2(0.7, -0.7), vec2(0.0, 1.0), vec2(-0.7, -0.7));
void main() {
    float d = linearDepth(vUv);
    float radius = uAoParams.x;
    float r = radius * uProj * 0.5 / d;
    float occ = 0.0;
    for (int i = 0; i < 8; ++i) {
        vec2 off = KERNEL[i] * r * (0.35 + 0.65 * float(i + 1) / 8.0) + uTexel * 2.0 * KERNEL[(i + 3) % 8];
        float diff = d - linearDepth(vUv + off);
        occ += clamp(diff / radius, 0.0, 1.0) * (1.0 - smoothstep(radius * 0.5, radius * 1.5, diff));
    }
    fragColor = vec4(vec3(clamp(1.0 - occ / 8.0 * uAoParams.y, 0.0, 1.0)), 1.0);
}
)";
}

// With threshold 1 and knee 0.5, luminance 0.5 and below gives nothing, 1.0 gives 0.5² / 2 =
// 0.125, and at 1.5 the curve gives 0.5, exactly the excess over the threshold, so the two parts
// join without a step. Scaling the colour by one factor keeps its hue, and the lower bounds on
// knee and luminance avoid dividing by zero.
std::string brightFragment() {
    // The glow of what is brighter than white: a soft knee eases pixels in below the threshold,
    // so the sky (below it) stays sharp while the sun and highlights bleed.
    return HEADER + R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
uniform float uKnee;
out vec4 fragColor;
void main() {
    vec3 c = 0.25 * (texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb +
                     texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb);
    float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
    float knee = max(uKnee, 0.0001);
    float soft = clamp(l - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    fragColor = vec4(c * (max(soft, l - uThreshold) / max(l, 0.0001)), 1.0);
}
)";
}

std::string blurFragment() {
    // A nine-texel Gaussian in five reads: each offset lies between two texels, so linear
    // filtering returns both, already weighted. The source must therefore be filtered linearly.
    // The weights add up to 1, which keeps brightness unchanged. One draw blurs along `uDirection`
    // only, so a round blur takes two passes at right angles.
    return HEADER + R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uDirection;
out vec4 fragColor;
void main() {
    vec3 c = texture(uSource, vUv).rgb * 0.2270270270;
    c += texture(uSource, vUv + uDirection * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUv - uDirection * 1.3846153846).rgb * 0.3162162162;
    c += texture(uSource, vUv + uDirection * 3.2307692308).rgb * 0.0702702703;
    c += texture(uSource, vUv - uDirection * 3.2307692308).rgb * 0.0702702703;
    fragColor = vec4(c, 1.0);
}
)";
}

std::string compositeFragment(unsigned effects) {
    // Only the effects in `effects` are compiled in: a software rasteriser would read every
    // texture of a branch that is switched off.
    static const char* const NAMES[] = {"AO", "BLOOM", "CHROMA", "GRADE", "DOF", "VIGNETTE"};
    std::string defines;
    // The position in `NAMES` is the bit number, so the order must stay that of `PostEffect`. For
    // example, 9 defines `AO` and `GRADE`.
    for (int i = 0; i < 6; ++i)
        if (effects & (1u << i)) defines += std::string("#define ") + NAMES[i] + "\n";
    if (effects & SCALED_SOURCE) defines += "#define SCALED\n";
    // The order of steps is part of the look: focus blur, occlusion, glow, grading, tone curve,
    // then the vignette, which therefore reaches its exact colour. `texelFetch` counts from the
    // source's own corner while `gl_FragCoord` counts from the window's, hence the subtraction of
    // `uOrigin`. Blur grows with relative distance from the focus: focus 10, depth 15 and aperture
    // 2.8 give 0.5. The tone curve maps 1.0 to 0.75 + 0.25 * (1 - 1/e), about 0.91.
    return HEADER + defines + LINEAR_DEPTH + R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform sampler2D uAoTex;
uniform sampler2D uBloomTex;
uniform sampler2D uBlurTex;
uniform vec4 uWeightsA;   // ao, bloom, chromatic aberration, colour grading
uniform vec4 uWeightsB;   // depth of field, vignette, vignette smoothness, aspect
uniform mat3 uGrade;      // exposure, filter, saturation and contrast in one
uniform vec3 uGradeOffset;
uniform vec3 uVignetteColor;
uniform ivec2 uOrigin;    // lower left pixel of the camera's rectangle
out vec4 fragColor;

// Above the knee, brightness rolls off towards white instead of clipping, so a bright sky keeps
// its colour; below it the image is untouched.
vec3 toneMap(vec3 c) {
    const float k = 0.75;
    vec3 over = max(c - k, 0.0);
    return min(c, vec3(k)) + (1.0 - k) * (1.0 - exp(-over / (1.0 - k)));
}

void main() {
    vec2 uv = vUv;
    vec3 c;
#ifdef CHROMA
    vec2 off = (uv - 0.5) * uWeightsA.z * 0.012;
    c = vec3(texture(uSource, uv - off).r, texture(uSource, uv).g, texture(uSource, uv + off).b);
#elif defined(SCALED)
    c = texture(uSource, uv).rgb;
#else
    // One texel per pixel: an unfiltered read is much cheaper in software.
    c = texelFetch(uSource, ivec2(gl_FragCoord.xy) - uOrigin, 0).rgb;
#endif
#ifdef DOF
    float d = linearDepth(uv);
    float coc = clamp(abs(d - uDof.x) / max(uDof.x, 0.1) * (2.8 / max(uDof.y, 0.5)), 0.0, 1.0);
    c = mix(c, texture(uBlurTex, uv).rgb, coc * uWeightsB.x);
#endif
#ifdef AO
    c *= mix(1.0, texture(uAoTex, uv).r, uWeightsA.x);
#endif
#ifdef BLOOM
    c += texture(uBloomTex, uv).rgb * uWeightsA.y;
#endif
#ifdef GRADE
    c = mix(c, max(uGrade * c + uGradeOffset, 0.0), uWeightsA.w);
#endif
#ifdef BLOOM
    // The scene was drawn in high range for the glow; bring it back gently.
    c = toneMap(c);
#endif
#ifdef VIGNETTE
    vec2 dv = (uv - 0.5) * vec2(uWeightsB.w, 1.0) * 1.4;
    float v = smoothstep(1.0 - uWeightsB.z, 1.0 + uWeightsB.z * 0.5, length(dv) + uWeightsB.y * 0.5);
    c = mix(c, uVignetteColor, v * uWeightsB.y);
#endif
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";
}

// Builds the full version of each program: four shadow taps, point lights, all layers and all
// effects. The strings are assembled anew on each call. Per-vertex lit meshes have no id here, as
// they exist only as variants.
Source source(ProgramId id) {
    switch (id) {
    case MESH:
        return {"mesh", litVertex(), meshFragment(4)};
    case TERRAIN:
        return {"terrain", terrainVertex(), terrainFragment(ALL_TERRAIN_LAYERS, 4)};
    case SHADOW:
        return {"shadow", shadowVertex(), shadowFragment()};
    case SKY:
        return {"sky", skyVertex(), skyFragment()};
    case PARTICLE:
        return {"particle", particleVertex(), particleFragment()};
    case OVERLAY:
        return {"overlay", overlayVertex(), overlayFragment()};
    case AMBIENT_OCCLUSION:
        return {"ambient occlusion", fullscreenVertex(), aoFragment()};
    case BLOOM:
        return {"bloom", fullscreenVertex(), brightFragment()};
    case BLUR:
        return {"blur", fullscreenVertex(), blurFragment()};
    case COMPOSITE:
        return {"composite", fullscreenVertex(), compositeFragment(ALL_POST_EFFECTS)};
    // Not a program; it shares the empty result below with values outside the enum.
    case PROGRAM_COUNT:
        break;
    }
    return {"none", {}, {}};
}

} // namespace engine::gl::shaders
