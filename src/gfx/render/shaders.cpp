/*
 * Holds the GLSL 3.30 sources of the renderer's programs as string views over literals, a vertex
 * and a fragment stage for each kind of drawing. A vertex stage places the geometry and prepares
 * texture coordinates and light, and its fragment stage turns them into colour, fog and alpha. The
 * two meet by name, so an out variable and its in variable must change together, and the attribute
 * locations must match the vertex layout that feeds them. Switches are floats tested against 0.5,
 * and uFog carries start, end and switch in x, y and z. Each literal opens directly with #version,
 * which GLSL wants ahead of everything but blanks and comments.
 */
#include "gfx/render/shaders.h"

namespace ovira::gfx::shaders {

// ---------------------------------------------------------------- interface

const std::string_view kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The vertex stage above takes pixels with y running down: on a 1024 wide screen x = 512 lands at
// 0, and y = 0 lands at the top edge, 1. Here uMask wins over uPremul. A mask texture gives only
// coverage through its red channel, and the colour is the vertex's own. A premultiplied texture
// already has its alpha inside its colour, so the vertex alpha must scale the colour as well:
// texel (0.5, 0.5, 0.5, 0.5) under white at alpha 0.5 gives 0.25 in all four. The last case leaves
// colour and alpha apart for the blend to multiply.
const std::string_view kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uMask;
uniform float uPremul;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (uMask > 0.5) {
        oColor = vec4(vColor.rgb, vColor.a * t.r);
    } else if (uPremul > 0.5) {
        oColor = vec4(t.rgb * vColor.rgb * vColor.a, t.a * vColor.a);
    } else {
        oColor = t * vColor;
    }
}
)";

// ------------------------------------------------------ flat (planar shadow)

const std::string_view kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uVP;
uniform mat4 uModel;
uniform vec3 uOrigin;
uniform vec3 uProj;
out vec2 vUv;
void main() {
    vec4 p = uModel * vec4(aPos, 1.0);
    vec3 d = p.xyz - uOrigin;
    vec3 q = vec3(uOrigin.x + d.x + (d.x + uProj.x) * d.z / (d.z - uProj.y), p.y, uOrigin.z + uProj.z);
    vUv = aUv;
    gl_Position = uVP * vec4(q, 1.0);
}
)";

// The vertex stage above flattens the model to the height uOrigin.z + uProj.z and slides each
// point along x by its height d.z over the origin. With uProj.x = 100 and uProj.y = 200, a point
// at d.x = 0 and d.z = 100 moves by 100 * 100 / (100 - 200) = -100, while a point at d.z = 0 stays
// put. The height must stay below uProj.y, where the divisor reaches zero. In the textured case
// the texture alpha only cuts the shape, at 0.25 and under; the alpha written is uColor's, so the
// shadow has one density throughout.
const std::string_view kFlatFragment = R"(#version 330 core
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uTextured;
out vec4 oColor;
void main() {
    if (uTextured > 0.5) {
        vec4 t = texture(uTex, vUv);
        if (t.a <= 0.25) discard;
        oColor = vec4(t.rgb * uColor.rgb, uColor.a);
    } else {
        oColor = uColor;
    }
}
)";

// ---------------------------------------------------------------- billboard

const std::string_view kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uVP;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    vec3 p = aCenter + vec3(aCorner * 0.0, 0.0);
    gl_Position = uVP * vec4(p, 1.0);
}
)";

// The clamp holds the coordinates half a texel inside the image, so linear filtering at the edge
// cannot mix in the opposite side of a repeating texture: for a 64 texel side the range becomes
// 0.0078 to 0.9922. It also pins coordinates beyond 0..1, so a texture meant to tile must leave
// uClampUv off. The discard asks for both alphas to be under 0.02. A visible texel that the vertex
// alpha has faded to nothing is therefore still written, and only texels that are empty in the
// texture itself are dropped.
const std::string_view kBillboardFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uClampUv;
out vec4 oColor;
void main() {
    vec2 uv = vUv;
    if (uClampUv > 0.5) {
        vec2 h = 0.5 / vec2(textureSize(uTex, 0));
        uv = clamp(uv, h, vec2(1.0) - h);
    }
    vec4 t = texture(uTex, uv);
    vec4 c = vec4(t.rgb * vColor.rgb, t.a * vColor.a);
    if (c.a < 0.02 && t.a < 0.02) discard;
    oColor = c;
}
)";

// ------------------------------------------------------------------ terrain

const std::string_view kTerrainVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aGrid;
layout(location = 2) in vec3 aLayers;
layout(location = 3) in vec3 aLight;
layout(location = 4) in float aFlags;
uniform mat4 uVP;
uniform vec2 uTileScale[99];
uniform float uWaterOff;
uniform float uWaterSign;
uniform float uWindFreq;
uniform float uWindPhase;
uniform int uDynCount;
uniform vec4 uDyn[64];
uniform vec3 uDynRgb[64];
out vec2 vUv1;
out vec2 vUv2;
out vec3 vLayers;
out vec3 vLight;
out vec3 vWorld;
flat out int vFlags;
out vec2 vGrid;
void main() {
    int l1 = int(floor(aLayers.x + 0.5));
    int l2 = int(floor(aLayers.y + 0.5));
    int f = int(floor(aFlags + 0.5));
    vec2 uv1 = aGrid * uTileScale[clamp(l1, 0, 98)];
    vec2 uv2 = aGrid * uTileScale[clamp(l2, 0, 98)];
    vec2 w = vec2(uWaterOff * uWaterSign, sin(aGrid.x * uWindFreq + uWindPhase) * 10.0 * 0.002);
    if ((f & 1) != 0) uv1 += w;
    if ((f & 2) != 0) uv2 += w;
    vec3 light = aLight;
    for (int i = 0; i < 64; ++i) {
        if (i >= uDynCount) break;
        float range = uDyn[i].z;
        // A lamp without reach adds nothing (a negative range would light all).
        if (range <= 0.0) continue;
        float k = (range - distance(aGrid, uDyn[i].xy)) / range;
        if (k > 0.0) light = max(light + uDynRgb[i] * k, vec3(0.0));
    }
    vUv1 = uv1;
    vUv2 = uv2;
    vLayers = vec3(float(l1), float(l2), aLayers.z);
    vLight = light;
    vWorld = aPos;
    vFlags = f;
    vGrid = aGrid;
    gl_Position = uVP * vec4(aPos, 1.0);
}
)";

// Flag bits 1 and 2 made the vertex stage scroll the first or second layer; 4 shows a single
// layer, the second if 8 is set; 16 and 32 make a layer's alpha count. Layer numbers arrive
// interpolated and are rounded back, so the corners of a triangle must share them. With bits 16 or
// 32 the colour is already multiplied by cover: weight 0.5, a first texel at alpha 0.2 and an
// opaque second give k1 = 0, k2 = 0.5 and cover 0.5. The fog colour is scaled by cover for the
// same reason. The caustic uses the raw weight, untouched by uAlphaInvert.
const std::string_view kTerrainFragment = R"(#version 330 core
in vec2 vUv1;
in vec2 vUv2;
in vec3 vLayers;
in vec3 vLight;
in vec3 vWorld;
flat in int vFlags;
in vec2 vGrid;
uniform sampler2DArray uTiles;
uniform float uBright;
uniform float uAlphaInvert;
uniform vec3 uEye;
uniform vec4 uFog;
uniform vec3 uFogColor;
uniform sampler2D uCaustic;
uniform float uCausticOn;
uniform vec2 uCausticScale;
out vec4 oColor;
void main() {
    int f = vFlags;
    vec4 ta = texture(uTiles, vec3(vUv1, floor(vLayers.x + 0.5)));
    vec4 tb = texture(uTiles, vec3(vUv2, floor(vLayers.y + 0.5)));
    vec4 caustic = texture(uCaustic, vGrid * uCausticScale);
    float w = uAlphaInvert > 0.5 ? 1.0 - vLayers.z : vLayers.z;
    vec3 c = mix(ta.rgb, tb.rgb, w) * vLight * uBright;
    float k1 = 1.0;
    float k2 = w;
    if ((f & 16) != 0) k1 = ta.a > 0.25 ? ta.a : 0.0;
    if ((f & 32) != 0) k2 = w * (tb.a > 0.25 ? tb.a : 0.0);
    float cover = k2 + k1 * (1.0 - k2);
    if ((f & 48) != 0) {
        if (cover <= 0.0) discard;
        c = (tb.rgb * k2 + ta.rgb * k1 * (1.0 - k2)) * vLight * uBright;
    }
    if ((f & 4) != 0) {
        c = ((f & 8) != 0 ? tb.rgb : ta.rgb) * vLight * uBright;
        if (uCausticOn > 0.5) c += caustic.rgb * vLayers.z;
    }
    if (uFog.z > 0.5) {
        float k = clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
        c = mix(c, uFogColor * cover, k);
    }
    oColor = vec4(c, (f & 48) != 0 ? cover : 1.0);
}
)";

// -------------------------------------------------------------------- grass

const std::string_view kGrassVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec3 aLight;
layout(location = 3) in float aSway;
layout(location = 4) in float aCellX;
uniform mat4 uVP;
uniform float uWindFreq;
uniform float uWindPhase;
uniform vec3 uEye;
out vec2 vUv;
out vec3 vLight;
out vec3 vWorld;
void main() {
    vec3 p = aPos;
    p.y += aSway * sin(aCellX * uWindFreq + uWindPhase) * 10.0;
    vUv = aUv;
    vLight = aLight;
    vWorld = p;
    gl_Position = uVP * vec4(p, 1.0);
}
)";

// The vertex stage above moves a blade along y by up to 10 times aSway, so a vertex with aSway 0
// stays rooted. Its sine takes the same form as the terrain's wave; given equal uWindFreq and
// uWindPhase, grass and moving ground swing in step. Fog is measured from the swayed position.
// Texels at alpha 0.25 and under are discarded, so they leave no depth behind to hide the grass
// drawn after them. The rest keep their own alpha with a colour not multiplied by it, which is why
// the fog colour goes in unscaled here, unlike on the terrain.
const std::string_view kGrassFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vLight;
in vec3 vWorld;
uniform sampler2D uTex;
uniform float uBright;
uniform vec3 uEye;
uniform vec4 uFog;
uniform vec3 uFogColor;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (t.a <= 0.25) discard;
    vec3 c = t.rgb * vLight * uBright;
    if (uFog.z > 0.5) {
        c = mix(c, uFogColor, clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0));
    }
    oColor = vec4(c, t.a);
}
)";

// ------------------------------------------------------ vertex colour (water)

const std::string_view kVertexColourVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec3 aRgb;
uniform mat4 uVP;
uniform vec3 uColor;
uniform float uVertexColor;
out vec2 vUv;
out vec3 vColor;
void main() {
    vUv = aUv;
    vColor = uVertexColor > 0.5 ? aRgb : uColor;
    gl_Position = uVP * vec4(aPos, 1.0);
}
)";

// The vertex stage above picks between the colour of each vertex and the single uColor, so this
// stage needs no switch of its own. The comparison includes the limit: uAlphaRef 0 drops fully
// transparent texels, and a negative value lets everything through. The tint leaves alpha alone,
// so a surface can be faded only through its texture or the blend state. No fog is applied here.
const std::string_view kVertexColourFragment = R"(#version 330 core
in vec2 vUv;
in vec3 vColor;
uniform sampler2D uTex;
uniform float uAlphaRef;
out vec4 oColor;
void main() {
    vec4 t = texture(uTex, vUv);
    if (t.a <= uAlphaRef) discard;
    oColor = vec4(t.rgb * vColor, t.a);
}
)";

// -------------------------------------------------------------------- model

const std::string_view kModelVertex = R"(#version 330 core
invariant gl_Position;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uVP;
uniform mat4 uModel;
uniform int uUvMode;
uniform vec4 uChrome;
uniform vec2 uUvShift;
uniform vec3 uLightVec;
out vec2 vUv;
out float vShade;
out vec3 vWorld;
void main() {
    vec2 uv = aUv + uUvShift;
    vec3 n = aNormal;
    float t = uChrome.x;
    if ((uUvMode & 0x200) != 0) {
        uv = vec2(2.0 * uChrome.y + (n.z + n.x) * 0.8, 3.0 * uChrome.y + n.y + n.x);
    } else if ((uUvMode & 0x800) != 0) {
        float w = -0.1 * n.y - 0.8 * n.z;
        uv = vec2(w, 1.0 - w);
    } else if ((uUvMode & 0x1000) != 0) {
        float q = uChrome.z * n.y + uChrome.w * n.x + n.z;
        uv = vec2(0.5 * n.y + 3.0 * uChrome.z + q, 1.0 - q - (3.0 * t + 0.5 * n.z));
    } else if ((uUvMode & 0x4000) != 0) {
        if ((uUvMode & 0x400) != 0) {
            float w = 0.1 * n.x + (0.22 * n.z - 0.23 * n.y);
            uv = vec2(w, 1.0 - w) * 0.925926;
        } else {
            float q = uChrome.z * n.y + uChrome.w * n.x + n.z;
            uv = vec2(3.0 * n.y + 5.0 * uChrome.z + q, 1.0 - q - (2.5 * n.z + t));
        }
    } else if ((uUvMode & 0x04) != 0) {
        uv = vec2(0.5 * n.z + t, 2.0 * t + 0.5 * n.y);
    } else if ((uUvMode & 0x08) != 0) {
        uv = vec2(0.5 * n.z + 0.2, (n.y + 1.0) * 0.5);
    }
    vec3 sn = mat3(uModel) * aNormal;
    vShade = max(0.2, 0.4 + 0.8 * dot(normalize(sn), uLightVec));
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vUv = uv;
    gl_Position = uVP * world;
}
)";

// The vertex stage tests the uUvMode bits in a fixed order, 0x200 first, and the first hit
// replaces the mesh coordinates and uUvShift with ones made from the normal; 0x400 matters only
// together with 0x4000. With a unit uLightVec vShade runs from 0.2 to 1.2, and light times shade
// is clamped to 1 before uBright, so only uBright can lift a texel above its own colour. uFlat
// drops both shading and fog, uLit below 0.5 drops the shading alone. Texture alpha reaches the
// output only with the alpha test on; otherwise uAlpha stands by itself.
const std::string_view kModelFragment = R"(#version 330 core
in vec2 vUv;
in float vShade;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec3 uLight;
uniform float uBright;
uniform float uAlphaTest;
uniform float uAlpha;
uniform vec3 uEye;
uniform vec4 uFog;
uniform vec3 uFogColor;
uniform float uFlat;
uniform float uLit;
out vec4 oColor;
void main() {
    vec4 c = texture(uTex, vUv);
    bool alphaTest = uAlphaTest > 0.5;
    if (alphaTest && c.a <= 0.25) discard;
    float l = (uFlat > 0.5 || uLit < 0.5) ? 1.0 : vShade;
    vec3 colour = c.rgb * clamp(uLight * l, 0.0, 1.0) * uBright;
    if (uFog.z > 0.5 && uFlat < 0.5) {
        colour = mix(colour, uFogColor, clamp((distance(vWorld, uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0));
    }
    oColor = vec4(colour, uAlpha * (alphaTest ? c.a : 1.0));
}
)";

// -------------------------------------------------------------- weapon aura

const std::string_view kAuraVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aRest;
uniform mat4 uVP;
uniform mat4 uModel;
uniform float uInflate;
uniform vec4 uAxis;
uniform vec3 uDir;
uniform vec4 uLado;
uniform float uUsaRest;
uniform float uInflaN;
out vec3 vN;
// With both inflations 0 the blade passes land on the mesh's own depth.
invariant gl_Position;
out vec3 vWorld;
out vec2 vUv;
out float vS;
out float vW;
out vec3 vP;
void main() {
    vec3 rp = aPos - uAxis.xyz;
    vec3 r = uUsaRest > 0.5 ? aRest - uAxis.xyz : rp;
    float s = dot(r, uDir);
    float len = max(uAxis.w, 0.001);
    vS = s / len;
    vW = uLado.w > 0.001 ? dot(r, uLado.xyz) / uLado.w : 9.0;
    vec3 ref = abs(uDir.z) < 0.9 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    vec3 b1 = normalize(cross(uDir, ref));
    vec3 b2 = cross(uDir, b1);
    vP = vec3(s, dot(r, b1), dot(r, b2)) / len;
    vec3 p = aPos + (rp - uDir * dot(rp, uDir)) * uInflate + aNormal * uInflaN;
    vN = mat3(uModel) * aNormal;
    vec4 world = uModel * vec4(p, 1.0);
    vWorld = world.xyz;
    vUv = aUv;
    gl_Position = uVP * world;
}
)";

// Bit 8 of uMask returns only the strokes of the bands and glyph beds, with alpha 0. Bit 4 draws
// the shell; without it bits 1 and 2 add rim and flow to the body. uMarcas 7 gives a wide band at
// 0.28 and thin ones at 0.345 and 0.39. The 0.00001 floor under fwidth keeps anel from dividing by
// zero. When the vertex stage has no side axis it sets vW to 9, outside the strip where glyphs
// show. Above 0.6 the brightest channel is squeezed towards 1, so 1.0 becomes 0.853, and the
// shared factor keeps the hue.
const std::string_view kAuraFragment = R"(#version 330 core
in vec3 vN;
in vec3 vWorld;
in vec2 vUv;
in float vS;
in float vW;
in vec3 vP;
uniform vec3 uEye;
uniform vec3 uBorda;
uniform vec3 uNucleo;
uniform vec3 uCorpo;
uniform float uDuas;
uniform float uForca;
uniform float uPulso;
uniform float uRespira;
uniform float uVarre;
uniform float uBranco;
uniform int uMarcas;
uniform float uTempo;
uniform float uFluxoVel;
uniform int uMask;
uniform float uRimExp;
uniform float uCobertura;
uniform float uAlfa;
uniform float uInscr;
uniform float uRevela;
uniform float uLarg;
uniform float uLinguas;
uniform float uImpulso;
uniform float uCintila;
uniform float uAneis;
uniform vec3 uCorAneis;
uniform float uCalor;
uniform sampler2D uTex;
uniform float uAlfaTex;
uniform float uSulco;
uniform vec4 uLado;
out vec4 oColor;

float h3(vec3 p) {
    p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float ruido3(vec3 x) {
    vec3 i = floor(x);
    vec3 f = fract(x);
    vec3 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(mix(h3(i + vec3(0.0, 0.0, 0.0)), h3(i + vec3(1.0, 0.0, 0.0)), u.x),
                   mix(h3(i + vec3(0.0, 1.0, 0.0)), h3(i + vec3(1.0, 1.0, 0.0)), u.x), u.y),
               mix(mix(h3(i + vec3(0.0, 0.0, 1.0)), h3(i + vec3(1.0, 0.0, 1.0)), u.x),
                   mix(h3(i + vec3(0.0, 1.0, 1.0)), h3(i + vec3(1.0, 1.0, 1.0)), u.x), u.y),
               u.z);
}

// An octave whose cell nears a pixel fades to its mean instead of shimmering.
float oitava(vec3 q) {
    float fw = length(fwidth(q));
    return mix(0.5, ruido3(q), 1.0 - smoothstep(0.35, 0.8, fw));
}

float anel(float c, float hw, float px) {
    float w = max(hw, px);
    return (1.0 - smoothstep(0.45 * w, w, abs(vS - c))) * min(1.0, hw / px + 0.35);
}

float marcas(float px) {
    float pos = 0.28;
    float m = 0.0;
    int finos = uMarcas;
    if (uMarcas >= 5) {
        m = anel(pos, 0.02, px);
        pos += 0.065;
        finos = uMarcas - 5;
    }
    for (int i = 0; i < 4; ++i) {
        if (i >= finos) break;
        m = max(m, anel(pos, 0.0075, px));
        pos += 0.045;
    }
    return m * (1.0 - smoothstep(0.011, 0.022, px));
}

float seg(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a;
    vec2 ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

float glifo(vec2 g, float id) {
    float d = seg(g, vec2(0.5, 0.06), vec2(0.5, 0.94));
    if (h3(vec3(id, 1.0, 0.5)) < 0.45) d = min(d, seg(g, vec2(0.18, 0.22), vec2(0.82, 0.22)));
    if (h3(vec3(id, 2.0, 0.5)) < 0.40) d = min(d, seg(g, vec2(0.18, 0.78), vec2(0.82, 0.78)));
    if (h3(vec3(id, 3.0, 0.5)) < 0.45) d = min(d, seg(g, vec2(0.5, 0.5), vec2(0.85, 0.2)));
    if (h3(vec3(id, 4.0, 0.5)) < 0.45) d = min(d, seg(g, vec2(0.5, 0.5), vec2(0.15, 0.8)));
    if (h3(vec3(id, 5.0, 0.5)) < 0.35) d = min(d, seg(g, vec2(0.15, 0.5), vec2(0.85, 0.5)));
    if (h3(vec3(id, 6.0, 0.5)) < 0.40) d = min(d, seg(g, vec2(0.5, 0.32), vec2(0.15, 0.12)));
    if (h3(vec3(id, 7.0, 0.5)) < 0.40) d = min(d, seg(g, vec2(0.5, 0.68), vec2(0.85, 0.88)));
    return d;
}

// Glyphs along the flat of the blade: (visible stroke, bed, lit front).
vec3 inscricao() {
    float ch = clamp(uLarg * 1.3, 0.05, 0.11);
    vec2 gc = vec2(vW * 0.5 / 0.6 + 0.5, (vS - 0.56) / ch);
    float gpx = length(fwidth(gc));
    float dis = ruido3(vec3(vS * 9.0, vW * 1.5, 0.37) + 7.3) * 0.55 + clamp((vS - 0.56) / 0.37, 0.0, 1.0) * 0.45;
    float dpx = max(fwidth(dis), 0.0001);
    float faixa = smoothstep(0.56, 0.59, vS) * (1.0 - smoothstep(0.90, 0.93, vS)) *
                  (1.0 - smoothstep(0.6, 0.7, abs(vW)));
    float longe = 1.0 - smoothstep(0.12, 0.25, gpx);
    float d = glifo(vec2(gc.x, fract(gc.y)), floor(gc.y));
    float w = max(0.085, 0.6 * gpx);
    float traco = 1.0 - smoothstep(w - 0.5 * gpx, w + gpx, d);
    float leito = 1.0 - smoothstep(2.2 * w - 0.5 * gpx, 2.2 * w + gpx, d);
    float visivel = 1.0 - smoothstep(uRevela - dpx, uRevela + dpx, dis);
    float frente = 1.0 - smoothstep(0.0, 0.05 + 2.0 * dpx, abs(dis - uRevela));
    float k = faixa * longe * uInscr;
    return vec3(traco * visivel, leito * max(visivel, frente), leito * frente) * k;
}

void main() {
    float cobre = uAlfaTex > 0.5 ? smoothstep(0.2, 0.45, texture(uTex, vUv).a) : 1.0;
    if ((uMask & 8) != 0) {
        float d = uMarcas > 0 ? marcas(max(fwidth(vS), 0.00001)) * 0.7 : 0.0;
        if (uInscr > 0.0) {
            vec3 ins = inscricao();
            d = max(d, max(ins.y - ins.x, 0.0) * 0.65);
        }
        oColor = vec4(d * uSulco * cobre * (vec3(1.0) - 0.5 * uBorda), 0.0);
        return;
    }
    vec3 n = normalize(vN);
    vec3 v = normalize(uEye - vWorld);
    float fres = max(1.0 - abs(dot(n, v)), 0.0);
    vec3 c = vec3(0.0);
    bool casca = (uMask & 4) != 0;
    if (casca) {
        c = uBorda * pow(fres, 1.5) * uForca * 0.55 * (0.7 + 0.3 * uPulso) * (1.0 + 0.6 * uImpulso);
        if (uLinguas > 0.0) {
            vec3 tq = vWorld * vec3(1.0 / 9.0, 1.0 / 9.0, 1.0 / 28.0) - vec3(0.0, 0.0, 1.5 * uTempo);
            float tn = oitava(tq) * 0.7 + oitava(tq * vec3(2.0, 2.0, 1.6) + vec3(3.7, 1.9, 5.3)) * 0.3;
            float lingua = smoothstep(0.45, 0.7, tn);
            c *= mix(1.0, 0.3 + 2.6 * lingua, uLinguas);
        }
    } else {
        vec3 corpo = mix(uCorpo, mix(uBorda, uCorpo, smoothstep(0.2, 0.75, vS)), uDuas);
        c += corpo * uCobertura * (1.0 + 0.8 * uDuas) * (0.8 + 0.2 * uPulso);
        if ((uMask & 1) != 0) {
            c += uBorda * pow(fres, uRimExp) * uForca * (0.6 + 0.4 * uRespira) * (1.0 + uImpulso);
        }
        if ((uMask & 2) != 0) {
            vec3 q = vec3(6.0 * vP.x - uTempo * uFluxoVel, 18.0 * vP.y, 18.0 * vP.z);
            vec3 q2 = vec3(13.0 * vP.x - 1.7 * uTempo * uFluxoVel, 39.0 * vP.y, 39.0 * vP.z) + vec3(5.2, 1.3, 7.7);
            float f = oitava(q) * 0.65 + oitava(q2) * 0.35;
            float m = smoothstep(0.52, 0.86, f);
            vec3 rampa = m < 0.6 ? mix(uBorda, uNucleo, m / 0.6)
                                 : mix(uNucleo, vec3(1.0, 0.96, 0.88), (m - 0.6) / 0.4 * uBranco);
            c += rampa * m * uForca * 0.9;
        }
        float px = max(fwidth(vS), 0.00001);
        if (uVarre > -0.5) {
            float w = max(0.09, 3.0 * px);
            float x = (vS - uVarre) / w;
            float faixa = exp(-3.0 * x * x) * (1.0 - smoothstep(0.006, 0.016, px));
            c += mix(uNucleo, vec3(1.0), 0.25) * faixa * max(uForca, 0.3) * 0.7;
        }
        if (uInscr > 0.0) {
            vec3 ins = inscricao();
            c += mix(uNucleo, vec3(1.0, 0.96, 0.9), 0.35) * ins.x * 1.1 + mix(uNucleo, vec3(1.0), 0.6) * ins.z * 0.9;
        }
        if (uAneis > 0.0) {
            float fa = fract(2.5 * vS - 0.25 * uTempo);
            float hw = max(0.009, 0.8 * px);
            float d1 = abs(fa - 0.47) / 2.5;
            float d2 = abs(fa - 0.53) / 2.5;
            float anelDuplo = max(1.0 - smoothstep(0.4 * hw, hw, d1), 1.0 - smoothstep(0.4 * hw, hw, d2)) *
                              min(1.0, 0.009 / px + 0.3) * smoothstep(0.06, 0.14, vS) *
                              (1.0 - smoothstep(0.9, 0.98, vS)) * (1.0 - smoothstep(0.02, 0.04, px));
            c += uCorAneis * anelDuplo * uAneis * 1.2;
        }
        if (uCintila > 0.0) {
            bool plano = uLado.w > 0.001;
            vec3 gq = plano ? vec3(12.0 * vS, 12.0 * vW * uLarg, 0.5) : 12.0 * vP;
            float gfw = length(fwidth(gq));
            vec3 gi = floor(gq);
            vec3 gf = fract(gq);
            vec3 gh = vec3(h3(gi), h3(gi + 17.3), h3(gi + 41.7));
            float gr = max(0.13, 1.5 * gfw);
            vec3 gp = 0.25 + 0.5 * gh;
            if (plano) gp.z = 0.5;
            float gd = length(gf - gp);
            float ponto = (1.0 - smoothstep(0.3 * gr, gr, gd)) + 0.3 * (1.0 - smoothstep(gr, 2.6 * gr, gd));
            float gt = 0.9 * uTempo + 9.0 * gh.x;
            float aceso = h3(gi + 3.7 * floor(gt) + 1.3) <= 0.5 ? 1.0 : 0.0;
            float envelope = sin(3.14159 * fract(gt));
            envelope *= envelope;
            vec3 fn = normalize(n + (gh - 0.5) * 1.4);
            float reflexo = smoothstep(0.75, 0.95, dot(fn, normalize(normalize(vec3(0.35, -0.45, 0.82)) + v)));
            float centelha = ponto * aceso * envelope * (0.4 + 0.6 * reflexo) * (1.0 - smoothstep(0.3, 0.5, gfw));
            vec3 cor = mix(vec3(1.0, 0.95, 0.86), vec3(uPulso, 0.3 * uPulso, 1.0 - uPulso), 0.35);
            c += cor * centelha * uCintila * 2.2;
        }
    }
    c *= cobre;
    float mx = max(c.r, max(c.g, c.b));
    if (mx > 0.6) c *= (0.6 + 0.4 * (1.0 - exp(-(mx - 0.6) / 0.4))) / mx;
    float maior = max(c.r, max(c.g, c.b));
    float alfa = casca ? uAlfa * maior : 0.0;
    if (uCalor > 0.0) alfa = casca ? uCalor * min(1.0, 2.0 * maior) : uCalor;
    oColor = vec4(c, alfa);
}
)";

// ------------------------------------------------------------ post-processing

const std::string_view kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The full-screen vertex stage needs no vertex buffer: ids 0, 1 and 2 become (-1, -1), (3, -1) and
// (-1, 3), one triangle whose visible part has vUv from 0 to 1, so the draw must ask for three
// vertices. Below, the centre weighs 4 and the four diagonal taps 1 each; divided by 8, an even
// area keeps its value. The taming works on each tap before the average, so a texel whose
// brightest channel is 4 counts as 2 and cannot dominate its neighbours. Set uPrimeira on one step
// only, or the light is dimmed again at each. Alpha is averaged untamed.
const std::string_view kBloomDownFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSrc;
uniform vec2 uTexel;
uniform float uRaio;
uniform float uPrimeira;
out vec4 oColor;
vec4 tap(vec2 uv) {
    vec4 c = texture(uSrc, uv);
    // The first step tames the brightest texels so single hot pixels do
    // not flicker through the whole chain.
    if (uPrimeira > 0.5) c.rgb /= 1.0 + 0.25 * max(c.r, max(c.g, c.b));
    return c;
}
void main() {
    vec2 d = uTexel * uRaio;
    oColor = (4.0 * tap(vUv) + tap(vUv - d) + tap(vUv + d) + tap(vUv + vec2(d.x, -d.y)) +
              tap(vUv - vec2(d.x, -d.y))) / 8.0;
}
)";

// Eight taps around the pixel and none on it: four at two steps straight out with weight 1 and
// four on the diagonals with weight 2, 12 in all, so an even area comes through unchanged. A
// change to one weight must be matched in the divisor, or the error multiplies with each level of
// the chain. uTexel turns the radius into texture coordinates and so has to belong to the texture
// in uSrc. The result holds this one source; joining it with the level it is drawn over is left to
// the blend state.
const std::string_view kBloomUpFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSrc;
uniform vec2 uTexel;
uniform float uRaio;
out vec4 oColor;
void main() {
    vec2 d = uTexel * uRaio;
    vec4 sum = texture(uSrc, vUv + vec2(2.0 * d.x, 0.0)) + texture(uSrc, vUv - vec2(2.0 * d.x, 0.0)) +
               texture(uSrc, vUv + vec2(0.0, 2.0 * d.y)) + texture(uSrc, vUv - vec2(0.0, 2.0 * d.y));
    sum += 2.0 * (texture(uSrc, vUv + vec2(d.x, d.y)) + texture(uSrc, vUv + vec2(-d.x, d.y)) +
                  texture(uSrc, vUv + vec2(d.x, -d.y)) + texture(uSrc, vUv + vec2(-d.x, -d.y)));
    oColor = sum / 12.0;
}
)";

// The curve 1 - exp(-b) bends the bloom so it nears 1 without a hard cut: b = 0 gives 0, b = 1
// gives 0.63 and b = 3 gives 0.95. uPeso scales the light before the curve, so doubling it does
// not double a bright area. The max keeps negative values out, since they would turn into negative
// light. Alpha 0 means that a blend of one and one minus source alpha keeps the whole picture
// underneath and adds the bloom to it.
const std::string_view kBloomCompositeFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uBloom;
uniform float uPeso;
out vec4 oColor;
void main() {
    vec3 b = max(texture(uBloom, vUv).rgb * uPeso, vec3(0.0));
    oColor = vec4(1.0 - exp(-b), 0.0);
}
)";

const std::string_view kHeatFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uCena;
uniform sampler2D uMascara;
uniform vec2 uTam;
uniform float uTempo;
uniform float uDesloc;
uniform float uGanho;
out vec4 oColor;
void main() {
    float h = clamp(texture(uMascara, vUv).a * uGanho, 0.0, 1.0);
    h = h * h * (3.0 - 2.0 * h);
    if (h < 0.004) discard;
    vec2 p = gl_FragCoord.xy * (1080.0 / uTam.y);
    float a = sin(0.105 * p.y - 7.0 * uTempo + 2.2 * sin(0.043 * p.x + 1.1 * uTempo));
    float b = sin(0.087 * p.x + 0.021 * p.y - 4.3 * uTempo + 1.6 * sin(0.061 * p.y - 1.7 * uTempo));
    vec2 offset = vec2(0.55 * b, a) * uDesloc * h;
    oColor = vec4(texture(uCena, vUv + offset / uTam).rgb, 1.0);
}
)";

// Gathers the four full-screen passes so that they can be built in one loop. They share one vertex
// stage, so a change to its vUv output touches bloom and heat alike. The uniforms differ from pass
// to pass and have to be looked up for each program on its own.
const std::array<ProgramSource, 4>& postPrograms() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing more. The array size is written out here and in the
    // return type: a fifth pass needs both raised, since too many entries fail to compile, while a
    // size raised without its entry leaves an empty one at the end.
    static const std::array<ProgramSource, 4> programs = {{
        {"bloom-down", kFullScreenVertex, kBloomDownFragment},
        {"bloom-up", kFullScreenVertex, kBloomUpFragment},
        {"bloom-composite", kFullScreenVertex, kBloomCompositeFragment},
        {"heat", kFullScreenVertex, kHeatFragment},
    }};
    return programs;
}

}  // namespace ovira::gfx::shaders
