/*
 * The GLSL sources that turn a depth image into a grey shadow and occlusion factor for the screen.
 * Data runs in one line: kGbuffer rebuilds position and normal, kTrace fires rays at the scene and
 * stores visibility, kTemporal blends it with earlier frames, kAtrous smooths it and kComposite
 * outputs the factor. Red carries the shadow and green the occlusion, 1 meaning unblocked. A
 * negative distance (w of the position, z of the history) marks a pixel with no surface, and a
 * negative green one with no occlusion ray this frame. kHeader must precede the bodies that use
 * it.
 */
#include "gfx/raytrace/rt_programs.h"

namespace ovira::gfx::rtprog {

// The #version line has to open the finished source, so this text goes in front of a body. u01
// drops the low 8 bits because a float holds 24 bits exactly, which keeps the result below 1. r2
// relies on uint wrap-around as its "fract": r2(0) is (0.5, 0.5), and r2(1).x is about 0.255. In
// base, s takes the sign of nv.z, so s + nv.z has a magnitude of at least 1 and the division holds
// even for nv.z = -1. reconstruir aims at the pixel's centre: in a view 800 wide, pixel 0 gives
// ndc.x = 0.5 / 800 * 2 - 1 = -0.99875.
const std::string_view kHeader = R"(#version 430 core
struct No { vec4 a; vec4 b; };
struct Tri { vec4 a; vec4 b; vec4 c; vec4 d; };
struct Inst { vec4 r0; vec4 r1; vec4 r2; uvec4 x; };

layout(std140, binding = 0) uniform Quadro {
    mat4 invVP;
    mat4 prevVP;
    vec4 sol;
    vec4 cam;
    vec4 camAnt;
    vec4 vista;
    vec4 traco;
    ivec4 n;
    ivec4 m;
    vec4 forca;
};

uint hash32(uint x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float u01(uint h) { return float(h >> 8) * (1.0 / 16777216.0); }

vec2 r2(uint i) { return vec2(u01(0x80000000u + 3242174889u * i), u01(0x80000000u + 2447445414u * i)); }

// Two unit vectors orthogonal to the unit vector nv, without a branch on
// its value.
void base(vec3 nv, out vec3 t1, out vec3 t2) {
    float s = nv.z >= 0.0 ? 1.0 : -1.0;
    float a = -1.0 / (s + nv.z);
    float k = nv.x * nv.y * a;
    t1 = vec3(1.0 + s * nv.x * nv.x * a, s * k, -s * nv.x);
    t2 = vec3(k, s + nv.y * nv.y * a, -nv.y);
}

// The world point of pixel f (relative to the view) at depth z.
vec3 reconstruir(vec2 f, float z) {
    vec2 ndc = (f + 0.5) / vista.zw * 2.0 - 1.0;
    vec4 p = invVP * vec4(ndc, 2.0 * z - 1.0, 1.0);
    return p.xyz / p.w;
}
)";

// Each traced pixel t stands for view pixel t * traco.z: with a step of 2, (10, 4) reads (20, 8).
// inclinacao returns the slope in the positive axis direction from either side, so the cross
// product keeps its meaning. With z = 0.90 and neighbours 0.50 and 0.91 it takes the plus side. On
// the view's border the clamped neighbour is the pixel itself and would give a zero slope, so the
// other side is used. A cross product too short to normalise falls back to +z, and the normal is
// then turned towards the camera. Depth 1 stores distance -1, which later passes test.
const std::string_view kGbuffer = R"(
layout(local_size_x = 8, local_size_y = 8) in;
uniform sampler2D uProf;
layout(rgba32f, binding = 0) writeonly uniform image2D oPos;
layout(rgba16f, binding = 1) writeonly uniform image2D oNor;

float prof(ivec2 q) { return texelFetch(uProf, q + ivec2(vista.xy), 0).r; }

// The slope along one axis, taken on the side whose depth continues the
// pixel's own surface, so an object's edge does not bend the normal of the
// surface behind it.
vec3 inclinacao(ivec2 f, float z, vec3 p, ivec2 eixo, ivec2 lim) {
    ivec2 qm = clamp(f - eixo, ivec2(0), lim);
    ivec2 qp = clamp(f + eixo, ivec2(0), lim);
    float zm = prof(qm);
    float zp = prof(qp);
    bool mais = qm == f || (qp != f && abs(zp - z) < abs(z - zm));
    if (mais) return reconstruir(vec2(qp), zp) - p;
    return p - reconstruir(vec2(qm), zm);
}

void main() {
    ivec2 t = ivec2(gl_GlobalInvocationID.xy);
    if (t.x >= int(traco.x) || t.y >= int(traco.y)) return;
    ivec2 lim = ivec2(vista.zw) - 1;
    ivec2 f = min(t * int(traco.z), lim);
    float z = prof(f);
    if (z >= 1.0) {
        imageStore(oPos, t, vec4(0.0, 0.0, 0.0, -1.0));
        imageStore(oNor, t, vec4(0.0));
        return;
    }
    vec3 p = reconstruir(vec2(f), z);
    vec3 dx = inclinacao(f, z, p, ivec2(1, 0), lim);
    vec3 dy = inclinacao(f, z, p, ivec2(0, 1), lim);
    vec3 c = cross(dx, dy);
    vec3 nor = dot(c, c) > 1e-20 ? normalize(c) : vec3(0.0, 0.0, 1.0);
    if (dot(nor, cam.xyz - p) < 0.0) nor = -nor;
    imageStore(oPos, t, vec4(p, distance(cam.xyz, p)));
    imageStore(oNor, t, vec4(nor, 1.0));
}
)";

// Stack entries are single uints. Bits 0 to 27 hold an index and bits 28 to 30 a count, 0 for an
// inner node whose children sit at index and index + 1: 0x3000000A is a leaf with items 10 to 12.
// Counts are cut at 7, so a leaf must not hold more. Bit 31 marks an instance to enter, and
// 0xFFFFFFFF brings the world-space ray back. That marker goes beneath the model's root, so it
// surfaces only when the whole model is done. The first blocking triangle ends the walk, since
// only occlusion matters. It calls caixa, invS, triangulo and bloqueia, so they must be declared
// above.
const std::string_view kTraversal = R"(
uint codigo(No no) { return floatBitsToUint(no.a.w) | (min(floatBitsToUint(no.b.w), 7u) << 28); }

// The ray in the instance's object space: the transform is affine and the
// direction is not normalised, so a distance along the ray keeps its
// parameter and tMax stays valid.
bool entrar(uint inst, vec3 o, vec3 d, float tMax, out vec3 ro, out vec3 rd, out vec3 ri, out uint raiz) {
    Inst it = $INSTS[inst];
    ro = vec3(dot(it.r0.xyz, o) + it.r0.w, dot(it.r1.xyz, o) + it.r1.w, dot(it.r2.xyz, o) + it.r2.w);
    rd = vec3(dot(it.r0.xyz, d), dot(it.r1.xyz, d), dot(it.r2.xyz, d));
    ri = invS(rd);
    raiz = it.x.x;
    if ((it.x.y & 1u) == 0u) return false;
    No r = $NOS[raiz];
    return caixa(r.a.xyz, r.b.xyz, ro, ri, 0.0, tMax);
}

bool ocluidoObj(vec3 o, vec3 d, float tMax, int raiz) {
    if (raiz < 0) return false;
    vec3 wi = invS(d);
    No r = $NOS[raiz];
    if (!caixa(r.a.xyz, r.b.xyz, o, wi, 0.0, tMax)) return false;
    uint base0 = gl_LocalInvocationIndex * uint(PILHA_TAM);
    uint sp = 0u;
    gPilha[base0 + sp++] = codigo(r);
    vec3 co = o, cd = d, ci = wi;
    bool dentro = false;
    while (sp > 0u) {
        uint e = gPilha[base0 + --sp];
        if (e == 0xFFFFFFFFu) {
            co = o;
            cd = d;
            ci = wi;
            dentro = false;
            continue;
        }
        uint entrada = 0xFFFFFFFFu;
        if ((e & 0x80000000u) != 0u) {
            entrada = e & 0x7FFFFFFFu;
        } else {
            uint prim = e & 0x0FFFFFFFu;
            uint cnt = e >> 28;
            if (cnt == 0u) {
                No l = $NOS[prim];
                No s = $NOS[prim + 1u];
                bool hl = caixa(l.a.xyz, l.b.xyz, co, ci, 0.0, tMax);
                bool hs = caixa(s.a.xyz, s.b.xyz, co, ci, 0.0, tMax);
                if (hs && sp < uint(PILHA_TAM)) gPilha[base0 + sp++] = codigo(s);
                if (hl && sp < uint(PILHA_TAM)) gPilha[base0 + sp++] = codigo(l);
            } else if (!dentro) {
                if (cnt == 1u) {
                    entrada = prim;
                } else {
                    for (uint k = cnt; k >= 1u; --k) {
                        if (sp < uint(PILHA_TAM)) gPilha[base0 + sp++] = 0x80000000u | (prim + k - 1u);
                    }
                }
            } else {
                for (uint i = prim; i < prim + cnt; ++i) {
                    Tri tr = $TRIS[i];
                    float t, u, v;
                    if (triangulo(tr.a.xyz, tr.b.xyz, tr.c.xyz, co, cd, 0.0, tMax, t, u, v) && bloqueia(tr, u, v)) {
                        return true;
                    }
                }
            }
        }
        if (entrada != 0xFFFFFFFFu && sp + 2u <= uint(PILHA_TAM)) {
            vec3 ro, rd, ri;
            uint rr;
            if (entrar(entrada, o, d, tMax, ro, rd, ri, rr)) {
                co = ro;
                cd = rd;
                ci = ri;
                dentro = true;
                gPilha[base0 + sp++] = 0xFFFFFFFFu;
                gPilha[base0 + sp++] = codigo($NOS[rr]);
            }
        }
    }
    return false;
}
)";

// terr holds 257 x 257 heights, then a min/max pyramid: level 0 starts at 66049 and takes 256 *
// 256 * 2 floats, so level 1 starts at 197121. Terrain entries pack level, x and y as level << 16
// | x << 8 | y. The terrain and object walks share one stack, each starting at sp = 0, so they
// must run one after the other. The shadow pass must come first: it writes green as -1, and the
// occlusion pass reads red back and fills green for its share of pixels. Origins move off the
// surface by 1 + 0.002 * distance, 2 units at distance 500, against self-hits.
const std::string_view kTrace = R"(
layout(local_size_x = 8, local_size_y = 8) in;
layout(std430, binding = 0) readonly buffer Nos { No nos[]; };
layout(std430, binding = 1) readonly buffer Tris { Tri tris[]; };
layout(std430, binding = 2) readonly buffer Insts { Inst insts[]; };
layout(std430, binding = 3) readonly buffer Terr { float terr[]; };
uniform sampler2D uPos;
uniform sampler2D uNor;
uniform sampler2DArray uMasc;
#if PASSO_AO
layout(rg16f, binding = 0) uniform image2D oVis;
#else
layout(rg16f, binding = 0) writeonly uniform image2D oVis;
#endif

// A stack in shared memory: a dynamically indexed local array would spill
// to slow scratch memory.
#define PILHA_TAM 32
shared uint gPilha[64 * PILHA_TAM];

const uint kOffNivel[9] = uint[](66049u, 197121u, 229889u, 238081u, 240129u, 240641u, 240769u, 240801u, 240809u);

float is1(float x) {
    if (abs(x) < 1e-12) x = x < 0.0 ? -1e-12 : 1e-12;
    return 1.0 / x;
}

vec3 invS(vec3 d) { return vec3(is1(d.x), is1(d.y), is1(d.z)); }

bool caixa(vec3 mn, vec3 mx, vec3 o, vec3 inv, float tMin, float tMax) {
    vec3 t1 = (mn - o) * inv;
    vec3 t2 = (mx - o) * inv;
    vec3 lo = min(t1, t2);
    vec3 hi = max(t1, t2);
    float perto = max(max(max(lo.x, lo.y), lo.z), tMin);
    float longe = min(min(min(hi.x, hi.y), hi.z), tMax);
    return perto <= longe;
}

bool triangulo(vec3 a, vec3 e1, vec3 e2, vec3 o, vec3 d, float tMin, float tMax, out float t, out float u,
               out float v) {
    t = 0.0;
    u = 0.0;
    v = 0.0;
    vec3 p = cross(d, e2);
    float det = dot(e1, p);
    if (abs(det) < 1e-12) return false;
    vec3 s = o - a;
    u = dot(s, p) / det;
    if (u < 0.0 || u > 1.0) return false;
    vec3 q = cross(s, e1);
    v = dot(d, q) / det;
    if (v < 0.0 || u + v > 1.0) return false;
    t = dot(e2, q) / det;
    return t > tMin && t < tMax;
}

// The alpha test: a mask texel of 63 or less lets the ray through.
bool bloqueia(Tri tr, float u, float v) {
    uint camada = floatBitsToUint(tr.d.x);
    if (camada == 0xFFFFFFFFu) return true;
    vec2 uv0 = unpackHalf2x16(floatBitsToUint(tr.a.w));
    vec2 uv1 = unpackHalf2x16(floatBitsToUint(tr.b.w));
    vec2 uv2 = unpackHalf2x16(floatBitsToUint(tr.c.w));
    vec2 uv = (1.0 - u - v) * uv0 + u * uv1 + v * uv2;
    vec2 w = uv - floor(uv);
    ivec2 tx = clamp(ivec2(w * 256.0), ivec2(0), ivec2(255));
    float r = texelFetch(uMasc, ivec3(tx, int(camada)), 0).r;
    return round(r * 255.0) > 63.0;
}

// The smallest pyramid cell that holds the part of the ray within the
// terrain's height range.
uint noInicial(vec3 o, vec3 d, float tMax) {
    float mn = terr[kOffNivel[8]];
    float mx = terr[kOffNivel[8] + 1u];
    float tEnd = tMax;
    if (d.z > 1e-6) tEnd = min(tEnd, max(0.0, (mx + 1.0 - o.z) / d.z));
    if (d.z < -1e-6) tEnd = min(tEnd, max(0.0, (mn - 1.0 - o.z) / d.z));
    if (!(tEnd < 1e9)) return 8u << 16;
    vec3 e = o + d * tEnd;
    ivec2 c0 = ivec2(clamp(floor((min(o.xy, e.xy) - 2.0) / 100.0), 0.0, 255.0));
    ivec2 c1 = ivec2(clamp(floor((max(o.xy, e.xy) + 2.0) / 100.0), 0.0, 255.0));
    int nivel = 8;
    for (int k = 0; k < 8; ++k) {
        if ((c0.x >> k) == (c1.x >> k) && (c0.y >> k) == (c1.y >> k)) {
            nivel = k;
            break;
        }
    }
    return (uint(nivel) << 16) | (uint(c0.x >> nivel) << 8) | uint(c0.y >> nivel);
}

float alturaTerreno(int x, int y) { return terr[y * 257 + x]; }

bool ocluidoTerreno(vec3 o, vec3 d, float tMax) {
    if (m.z == 0) return false;
    vec3 inv = invS(d);
    uint base0 = gl_LocalInvocationIndex * uint(PILHA_TAM);
    uint sp = 0u;
    gPilha[base0 + sp++] = noInicial(o, d, tMax);
    while (sp > 0u) {
        uint e = gPilha[base0 + --sp];
        int nivel = int(e >> 16);
        int x = int((e >> 8) & 255u);
        int y = int(e & 255u);
        uint idx = kOffNivel[nivel] + 2u * uint(y * (256 >> nivel) + x);
        float mn = terr[idx];
        float mx = terr[idx + 1u];
        if (mn > mx) continue;
        float lado = float(100 << nivel);
        vec3 bmn = vec3(float(x) * lado - 0.5, float(y) * lado - 0.5, mn - 0.5);
        vec3 bmx = vec3(float(x + 1) * lado + 0.5, float(y + 1) * lado + 0.5, mx + 0.5);
        if (!caixa(bmn, bmx, o, inv, 0.0, tMax)) continue;
        if (nivel == 0) {
            vec3 c00 = vec3(100.0 * float(x), 100.0 * float(y), alturaTerreno(x, y));
            vec3 c10 = vec3(100.0 * float(x + 1), 100.0 * float(y), alturaTerreno(x + 1, y));
            vec3 c11 = vec3(100.0 * float(x + 1), 100.0 * float(y + 1), alturaTerreno(x + 1, y + 1));
            vec3 c01 = vec3(100.0 * float(x), 100.0 * float(y + 1), alturaTerreno(x, y + 1));
            float t, u, v;
            if (triangulo(c00, c10 - c00, c11 - c00, o, d, 0.0, tMax, t, u, v)) return true;
            if (triangulo(c00, c11 - c00, c01 - c00, o, d, 0.0, tMax, t, u, v)) return true;
        } else if (sp + 4u <= uint(PILHA_TAM)) {
            for (int k = 3; k >= 0; --k) {
                uint cx = uint(2 * x + (k & 1));
                uint cy = uint(2 * y + (k >> 1));
                gPilha[base0 + sp++] = (uint(nivel - 1) << 16) | (cx << 8) | cy;
            }
        }
    }
    return false;
}

$TRAVESSIAS

bool ocluido(vec3 o, vec3 d, float tMax) {
    if (ocluidoTerreno(o, d, tMax)) return true;
    if (ocluidoObj(o, d, tMax, m.x)) return true;
    return ocluidoObj(o, d, tMax, m.y);
}

void main() {
    ivec2 g = ivec2(gl_GlobalInvocationID.xy);
    uint quadro = uint(n.x);
#if PASSO_AO
    // Only this frame's share of the pixels: a checkerboard at half size,
    // one pixel of each 2 x 2 block at full size.
    ivec2 t;
    if (m.w == 1) {
        t = ivec2(2 * g.x + ((g.y + int(quadro)) & 1), g.y);
    } else {
        t = ivec2(2 * g.x + int((quadro >> 1) & 1u), 2 * g.y + int(((quadro >> 1) ^ quadro) & 1u));
    }
#else
    ivec2 t = g;
#endif
    if (t.x >= int(traco.x) || t.y >= int(traco.y)) return;
    vec4 P = texelFetch(uPos, t, 0);
    if (P.w < 0.0) {
#if !PASSO_AO
        imageStore(oVis, t, vec4(1.0, -1.0, 0.0, 0.0));
#endif
        return;
    }
    vec3 nor = texelFetch(uNor, t, 0).xyz;
    vec3 o = P.xyz + nor * (1.0 + 0.002 * P.w);
    uint h = hash32(uint(t.x) * 1973u + uint(t.y) * 9277u + 26699u);
    float rot0 = u01(h);
    float rot1 = u01(hash32(h));
#if !PASSO_AO
    float sombra = 1.0;
    if (n.z != 0 && dot(nor, sol.xyz) > 0.0) {
        vec3 d = sol.xyz;
        if (sol.w > 0.0) {
            vec2 ab = fract(r2(quadro) + vec2(rot0, rot1));
            vec3 t1, t2;
            base(sol.xyz, t1, t2);
            float r = sqrt(ab.x) * sol.w;
            float fase = 6.2831853 * ab.y;
            d = normalize(sol.xyz + t1 * r * cos(fase) + t2 * r * sin(fase));
        }
        sombra = ocluido(o, d, 4000.0) ? 0.0 : 1.0;
    }
    imageStore(oVis, t, vec4(sombra, -1.0, 0.0, 0.0));
#else
    vec3 t1, t2;
    base(nor, t1, t2);
    uint raios = uint(n.y);
    float livres = 0.0;
    for (uint k = 0u; k < raios; ++k) {
        vec2 ab = fract(r2(quadro * raios + k) + vec2(rot1, rot0));
        float r = sqrt(ab.x);
        float fase = 6.2831853 * ab.y;
        vec3 d = normalize(t1 * r * cos(fase) + t2 * r * sin(fase) + nor * sqrt(max(0.0, 1.0 - ab.x)));
        if (!ocluido(o, d, cam.w)) livres += 1.0;
    }
    float sombraDoQuadro = imageLoad(oVis, t).r;
    imageStore(oVis, t, vec4(sombraDoQuadro, livres / float(raios), 0.0, 0.0));
#endif
}
)";

// A pixel with no occlusion ray this frame borrows the mean of its 3 x 3 neighbours. The history
// is found by projecting the point with prevVP and mixing four taps, dropping those whose stored
// distance is off by more than 3% plus 2 units (32 at distance 1000) or whose normal differs too
// much. The new value weighs 1 / (cnt + 1), never less than forca.y: a pixel without history takes
// the current value whole, one with cnt = 4 takes a fifth. Without an own ray, the clamped history
// is kept unmixed, so borrowed values do not count as samples. cnt stops at 32.
const std::string_view kTemporal = R"(
layout(local_size_x = 8, local_size_y = 8) in;
uniform sampler2D uVis;
uniform sampler2D uPos;
uniform sampler2D uNor;
uniform sampler2D uHist;
uniform sampler2D uNorAnt;
layout(rgba16f, binding = 0) writeonly uniform image2D oHist;

void main() {
    ivec2 t = ivec2(gl_GlobalInvocationID.xy);
    ivec2 tam = ivec2(traco.xy);
    if (t.x >= tam.x || t.y >= tam.y) return;
    vec4 P = texelFetch(uPos, t, 0);
    vec2 cur = texelFetch(uVis, t, 0).rg;
    if (P.w < 0.0) {
        imageStore(oHist, t, vec4(1.0, 1.0, -1.0, 0.0));
        return;
    }
    bool temOclusao = cur.g >= 0.0;
    // The history is held to what the neighbourhood shows this frame.
    vec2 mn = vec2(cur.r, temOclusao ? cur.g : 2.0);
    vec2 mx = vec2(cur.r, temOclusao ? cur.g : -1.0);
    float soma = 0.0;
    float vizinhos = 0.0;
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            ivec2 q = clamp(t + ivec2(i, j), ivec2(0), tam - 1);
            if (texelFetch(uPos, q, 0).w < 0.0) continue;
            vec2 v = texelFetch(uVis, q, 0).rg;
            mn.r = min(mn.r, v.r);
            mx.r = max(mx.r, v.r);
            if (v.g >= 0.0) {
                mn.g = min(mn.g, v.g);
                mx.g = max(mx.g, v.g);
                soma += v.g;
                vizinhos += 1.0;
            }
        }
    }
    if (vizinhos == 0.0) {
        mn.g = 0.0;
        mx.g = 1.0;
    }
    if (!temOclusao) cur.g = vizinhos > 0.0 ? soma / vizinhos : 1.0;

    vec2 hist = cur;
    float cnt = 0.0;
    if (forca.z > 0.5) {
        vec4 c = prevVP * vec4(P.xyz, 1.0);
        if (c.w > 0.0) {
            vec2 pt = ((c.xy / c.w) * 0.5 + 0.5) * vista.zw / traco.z - 0.5;
            vec2 b = floor(pt);
            vec2 fr = pt - b;
            float dAnt = distance(camAnt.xyz, P.xyz);
            vec3 nor = texelFetch(uNor, t, 0).xyz;
            vec2 acc = vec2(0.0);
            float accN = 0.0;
            float pesos = 0.0;
            for (int k = 0; k < 4; ++k) {
                ivec2 q = ivec2(b) + ivec2(k & 1, k >> 1);
                if (q.x < 0 || q.y < 0 || q.x >= tam.x || q.y >= tam.y) continue;
                vec4 h = texelFetch(uHist, q, 0);
                if (h.z < 0.0) continue;
                if (abs(h.z - dAnt) > 0.03 * dAnt + 2.0) continue;
                if (dot(nor, texelFetch(uNorAnt, q, 0).xyz) < 0.8) continue;
                float w = ((k & 1) != 0 ? fr.x : 1.0 - fr.x) * ((k >> 1) != 0 ? fr.y : 1.0 - fr.y);
                acc += h.xy * w;
                accN += h.w * w;
                pesos += w;
            }
            if (pesos > 0.05) {
                hist = acc / pesos;
                cnt = accN / pesos;
            }
        }
    }
    hist = clamp(hist, mn, mx);
    float alfa = max(forca.y, 1.0 / (cnt + 1.0));
    vec2 r = mix(hist, cur, alfa);
    if (!temOclusao && cnt > 0.0) r.g = hist.g;
    imageStore(oHist, t, vec4(r, P.w, min(cnt + 1.0, 32.0)));
}
)";

// One 5 x 5 blur whose taps lie traco.w pixels apart, so repeated runs with a growing step can
// cover a wide area cheaply. Taps lose weight as the normals part and as the distances differ: at
// distance 1000 and step 1, a gap of 21 units cuts the weight to 1/e, and at step 2 the gap is 41.
// The shadow also weighs by its own difference, so a full 0 to 1 jump keeps under 2% and contours
// stay sharp. Sums are divided by their weights, so taps skipped outside the image or without a
// surface do not darken the result. Distance and count pass through unchanged for the next reader.
const std::string_view kAtrous = R"(
layout(local_size_x = 8, local_size_y = 8) in;
uniform sampler2D uEnt;
uniform sampler2D uPos;
uniform sampler2D uNor;
layout(rgba16f, binding = 0) writeonly uniform image2D oSai;

void main() {
    ivec2 t = ivec2(gl_GlobalInvocationID.xy);
    ivec2 tam = ivec2(traco.xy);
    if (t.x >= tam.x || t.y >= tam.y) return;
    int passo = int(traco.w);
    vec4 c = texelFetch(uEnt, t, 0);
    if (c.z < 0.0) {
        imageStore(oSai, t, c);
        return;
    }
    // The shadow is filtered once, and only when the sun disc made it soft.
    bool filtraSombra = passo == 1 && sol.w > 0.0;
    const float k[3] = float[](0.375, 0.25, 0.0625);
    vec3 nor = texelFetch(uNor, t, 0).xyz;
    float somaO = 0.0, pesoO = 0.0, somaS = 0.0, pesoS = 0.0;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            ivec2 q = t + ivec2(i, j) * passo;
            if (q.x < 0 || q.y < 0 || q.x >= tam.x || q.y >= tam.y) continue;
            vec4 e = texelFetch(uEnt, q, 0);
            if (e.z < 0.0) continue;
            float w = k[abs(i)] * k[abs(j)] * pow(max(0.0, dot(nor, texelFetch(uNor, q, 0).xyz)), 32.0) *
                      exp(-abs(e.z - c.z) / (0.02 * c.z * float(passo) + 1.0));
            somaO += e.g * w;
            pesoO += w;
            if (filtraSombra) {
                float ws = w * exp(-4.0 * abs(e.r - c.r));
                somaS += e.r * ws;
                pesoS += ws;
            }
        }
    }
    float sombra = filtraSombra && pesoS > 0.0 ? somaS / pesoS : c.r;
    float oclusao = pesoO > 0.0 ? somaO / pesoO : c.g;
    imageStore(oSai, t, vec4(sombra, oclusao, c.z, c.w));
}
)";

// Needs no vertex attributes, only a draw of three vertices. IDs 0, 1 and 2 give p = (0, 0), (2,
// 0) and (0, 2), so the corners land at (-1, -1), (3, -1) and (-1, 3). Clipping trims that
// triangle to exactly the viewport, with no diagonal seam as two triangles would have. It carries
// its own #version line, so kHeader must not be put before it.
const std::string_view kFullScreenVertex = R"(#version 430 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// g addresses the whole depth image and f the view inside it, so only f may index the traced
// images. At half size, f.x = 5 gives tc.x = 2.25, so columns 2 and 3 weigh 0.75 and 0.25 before
// the surface test. The extra 0.001 lets a tap with no bilinear weight still count when it alone
// lies on the right surface. If the weights nearly vanish, the nearest surface's value is used,
// and with four empty taps the result stays 1. forca.x sets the strength: at 0.5 a fully blocked
// pixel comes out as 0.5. uSoSombra at 0.5 or more leaves occlusion out.
const std::string_view kComposite = R"(
uniform sampler2D uProf;
uniform sampler2D uVisF;
uniform sampler2D uPosT;
uniform float uSoSombra;
out vec4 oCor;

void main() {
    ivec2 g = ivec2(gl_FragCoord.xy);
    ivec2 f = g - ivec2(vista.xy);
    float z = texelFetch(uProf, g, 0).r;
    if (z >= 1.0) {
        oCor = vec4(1.0);
        return;
    }
    ivec2 tam = ivec2(traco.xy);
    vec2 v;
    if (forca.w < 0.5) {
        v = texelFetch(uVisF, clamp(f, ivec2(0), tam - 1), 0).rg;
    } else {
        // Up from half size: bilinear taps weighed by how near each tap's
        // surface lies to this pixel's.
        vec3 p = reconstruir(vec2(f), z);
        float dist = distance(cam.xyz, p);
        vec2 tc = (vec2(f) + 0.5) * 0.5 - 0.5;
        vec2 b = floor(tc);
        vec2 fr = tc - b;
        vec2 acc = vec2(0.0);
        float pesos = 0.0;
        float melhor = 3.0e38;
        vec2 perto = vec2(1.0);
        for (int k = 0; k < 4; ++k) {
            ivec2 q = clamp(ivec2(b) + ivec2(k & 1, k >> 1), ivec2(0), tam - 1);
            vec4 pt = texelFetch(uPosT, q, 0);
            if (pt.w < 0.0) continue;
            float e = length(pt.xyz - p);
            float bil = ((k & 1) != 0 ? fr.x : 1.0 - fr.x) * ((k >> 1) != 0 ? fr.y : 1.0 - fr.y);
            float w = (bil + 0.001) * exp(-e / (0.015 * dist + 2.0));
            vec2 val = texelFetch(uVisF, q, 0).rg;
            acc += val * w;
            pesos += w;
            if (e < melhor) {
                melhor = e;
                perto = val;
            }
        }
        v = pesos > 1e-4 ? acc / pesos : perto;
    }
    float sombra = n.z != 0 ? v.r : 1.0;
    float oclusao = (n.w != 0 && uSoSombra < 0.5) ? v.g : 1.0;
    float k = mix(1.0, sombra * oclusao, forca.x);
    oCor = vec4(k, k, k, 1.0);
}
)";

}  // namespace ovira::gfx::rtprog
