// The improved glow in the model pass: the weapon-aura program's blade,
// shell and engraving passes over a mesh, the embers, sparks and wing
// feathers as additive billboards within the frame's budget, the weapon
// lights, the wing and prism states of a model draw, and the blade axes of
// weapon models.
#include <algorithm>
#include <cmath>
#include <memory>
#include <span>

#include "data/bmd.h"
#include "gfx/render/mesh_states.h"
#include "gfx/render/pass_routines.h"
#include "gfx/render/renderer.h"
#include "gfx/render/shaders.h"
#include "gfx/render/world_gpu.h"
#include "gfx/scene/item_rules.h"

namespace ovira::gfx {

namespace {

// Location slots of the aura uniforms (shaders::kAuraUniformNames).
enum AuraSlot : size_t {
    // The slots index auraUniforms, so their order must match the name list entry for entry. A new
    // slot in the middle needs its name at the same place, or each later uniform receives the
    // wrong value.
    kAuVP, kAuModel, kAuEye, kAuAxis, kAuDir, kAuRim, kAuCore, kAuStrength, kAuPulse, kAuTime, kAuFlowSpeed,
    kAuInflate, kAuMask, kAuRimExp, kAuCoverage, kAuAlpha, kAuBody, kAuTwoTone, kAuBreath, kAuSweep, kAuWhite,
    kAuMarks, kAuSide, kAuInscription, kAuReveal, kAuWidth, kAuTongues, kAuImpulse, kAuGlint, kAuRings, kAuRingColour,
    kAuHeat, kAuUseRest, kAuInflateNormal, kAuTex, kAuTextureAlpha, kAuGroove
};

V3 channelProduct(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// A vertical axis through a mesh box: the armour and wing auras.
weaponaura::EixoLamina uprightAxis(float centreX, float centreY, float lowestZ, float height) {
    weaponaura::EixoLamina a;
    a.origem = {centreX, centreY, lowestZ};
    a.direcao = {0, 0, 1};
    // The minimum of 1 keeps a flat mesh from producing an axis of zero length.
    a.comprimento = std::max(height, 1.0f);
    a.lado = {1, 0, 0};
    // A zero here makes drawAura pass a width of 0 and skip the inscription, so upright axes never
    // carry one.
    a.meiaLargura = 0;
    return a;
}

weaponaura::EixoLamina uprightAxisOf(std::span<const ModelVertex> vertices) {
    const MeshBounds box = meshBounds(vertices);
    // The axis stands in the middle of the box: x from -20 to 60 puts it at 20. It starts at the
    // lowest z and spans the box height.
    return uprightAxis((box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2, box.min.z, box.max.z - box.min.z);
}

}  // namespace

// Returns one axis per posed mesh in mesh order, so an index into the result is an index into the
// posed meshes. The axes are measured in action 0 at frame 0 and do not follow the animation.
std::vector<BladeAxis> restBladeAxes(const data::BmdModel& model) {
    std::vector<BladeAxis> axes;
    const PosedModel posed = poseMeshesAt(model, 0, 0.0f);
    for (const PosedMesh& mesh : posed.meshes) {
        const MeshBounds box = meshBounds(mesh.vertices);
        const weaponaura::EixoLamina a = weaponaura::eixoDaLamina(box.min, box.max);
        BladeAxis axis;
        axis.origin = a.origem;
        axis.direction = a.direcao;
        axis.length = a.comprimento;
        axis.side = a.lado;
        axis.sideExtent = a.meiaLargura;
        axes.push_back(axis);
    }
    return axes;
}

// Draws one layer, the shell or the blade, over a mesh that has already been drawn. On return
// additive blending is on, depth writes are off and modelProgram is current; the caller must
// restore the first two. An early return changes nothing.
void Renderer::drawAura(const AuraDraw& d) {
    if (!auraProgram || d.vertexCount <= 0 || !d.vertexArray) return;
    const weaponaura::Estado& e = d.state;
    const weaponaura::EixoLamina& a = d.axis;
    const weaponaura::Ganho& g = d.gains;
    const bool shell = d.shell;
    // Shells are remembered so they can be drawn again for bloom. The replay itself must not add
    // to the list, or the list would grow while it is being drawn.
    if (shell && frameLife.bloomBuilt && !frameLife.bloomReplay) bloomShells.push_back(d);
    auto at = [this](AuraSlot slot) { return auraUniforms[slot]; };
    auto set1f = [&](AuraSlot slot, float v) {
        // Uniform values stay with the program between draws, so an unchanged value needs no GL
        // call. This holds only while each write goes through the same cache; a direct glUniform
        // call would leave it stale.
        if (uniformValuesChanged(at(slot), &v, 1)) gl.glUniform1f(at(slot), v);
    };
    auto set1i = [&](AuraSlot slot, int32_t v) {
        if (uniformValuesChanged(at(slot), &v, 1)) gl.glUniform1i(at(slot), v);
    };
    auto set3 = [&](AuraSlot slot, V3 v) { setUniform3fCached(at(slot), v.x, v.y, v.z); };
    auto setMatrix = [&](AuraSlot slot, const M4& m) {
        if (uniformValuesChanged(at(slot), m.data(), 16)) gl.glUniformMatrix4fv(at(slot), 1, GL_FALSE, m.data());
    };

    gl.glUseProgram(auraProgram);
    setMatrix(kAuVP, d.viewProjection);
    setMatrix(kAuModel, d.model);
    set3(kAuEye, d.eye);
    setUniform4fCached(at(kAuAxis), a.origem.x, a.origem.y, a.origem.z, a.comprimento);
    set3(kAuDir, a.direcao);
    setUniform4fCached(at(kAuSide), a.lado.x, a.lado.y, a.lado.z, a.meiaLargura);
    // The ratio is guarded against a zero length: meiaLargura 12 over comprimento 96 gives 0.125,
    // and no length gives 0.
    set1f(kAuWidth, a.comprimento > 0 ? a.meiaLargura / a.comprimento : 0.0f);
    set3(kAuRim, shell ? e.corAura : e.borda);
    set3(kAuCore, e.nucleo);
    set3(kAuBody, e.corpo);
    set1f(kAuTwoTone, e.duasCores);
    // For the shell, duasCores weakens the light by up to 70 percent when it reaches 1: a value of
    // 0.5 leaves a factor of 0.65. The blade ignores that term and uses its own gain.
    set1f(kAuStrength,
          shell ? e.forca * (1 - 0.7f * e.duasCores) * g.forcaAura * e.escalaAura : e.forca * g.forcaLamina);
    set1f(kAuPulse, e.pulso);
    set1f(kAuBreath, e.respira);
    set1f(kAuWhite, e.branco);
    set1f(kAuFlowSpeed, e.fluxoVel);
    set1f(kAuReveal, e.revela);
    set1f(kAuSweep, shell ? -1.0f : e.varre);
    set1i(kAuMarks, shell ? 0 : e.marcas);
    // Time wraps each hour so the float keeps fine steps; 7325 seconds becomes 125. In a long
    // session the unwrapped value would lose fractions and the motion would stutter.
    set1f(kAuTime, static_cast<float>(std::fmod(frameTime, 3600.0)));
    float inflate = 0, inflateNormal = 0;
    if (shell) {
        // The shell grows by one of two measures and the other stays 0. With pulso 1, an
        // inflarNormal of 2 gives 2.5; without it, an inflar of 1 gives 1.3 * 0.35 = 0.455. The
        // blade does not grow.
        if (g.inflarNormal > 0) {
            inflateNormal = (1 + 0.25f * e.pulso) * g.inflarNormal;
        } else {
            inflate = (1 + 0.3f * e.pulso) * 0.35f * g.inflar;
        }
    }
    set1f(kAuInflate, inflate);
    set1f(kAuInflateNormal, inflateNormal);
    // The rest pose is used only when it has one position per drawn vertex. With fewer, the
    // attribute would run past its data, so the draw falls back to the posed mesh alone.
    const bool rest = d.rest && d.rest->positions.size() == static_cast<size_t>(d.vertexCount);
    set1f(kAuUseRest, rest ? 1.0f : 0.0f);
    set1f(kAuTextureAlpha, d.textureAlpha ? 1.0f : 0.0f);
    set1i(kAuTex, 0);
    set1f(kAuGroove, g.sulco);
    // The mask selects the shader's layers by bits: 1 for borda, 2 for fluxo, 4 for the shell, and
    // 8 for the marks drawn further down. A blade with both of its layers sends 3.
    const int32_t mask = shell ? 4 : (e.bordaLigada ? 1 : 0) + (e.fluxoLigado ? 2 : 0);
    set1i(kAuMask, mask);
    set1f(kAuRimExp, 4 * e.duasCores + g.expoenteBorda);
    // forca is capped at 1 before the root, so strong states do not push coverage beyond the gain.
    // A forca of 0.25 gives half of cobertura.
    set1f(kAuCoverage, !shell && e.bordaLigada ? std::sqrt(std::min(e.forca, 1.0f)) * g.cobertura : 0.0f);
    set1f(kAuAlpha, g.alfa ? 1.0f : 0.0f);
    const bool inscribed = !shell && a.meiaLargura > 0 && e.inscr > 0;
    set1f(kAuInscription, inscribed ? e.inscr : 0.0f);
    set1f(kAuTongues, shell ? e.linguas : 0.0f);
    set1f(kAuImpulse, e.lampejo ? e.impulso : 0.0f);
    set1f(kAuGlint, shell ? 0.0f : e.cintila);
    set1f(kAuRings, shell ? 0.0f : e.aneis);
    set3(kAuRingColour, e.corAneis);

    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, d.texture ? d.texture : whiteTexture);
    const GLsizei count = d.vertexCount;
    // The mesh as it was uploaded for its own draw; a rest pose rides along
    // as attribute 3 in the aura's own vertex array.
    if (rest) {
        bindAuraMesh(d.buffer, *d.rest);
    } else {
        gl.glBindVertexArray(d.vertexArray);
    }

    gl.glEnable(GL_BLEND);
    // Light is added to what is there, so overlapping layers need no sorting. Depth writes stay
    // off so that an aura does not hide what is drawn behind it later.
    gl.glBlendFunc(GL_ONE, GL_ONE);
    gl.glDepthMask(GL_FALSE);
    gl.glDrawArrays(GL_TRIANGLES, 0, count);
    // A second draw of the same vertices darkens instead of lighting: a source of 0.3 leaves 70
    // percent of the colour below, and black leaves it unchanged. Bloom replays skip it because
    // they gather only light.
    if (!shell && !frameLife.bloomReplay && (e.marcas > 0 || inscribed)) {
        set1i(kAuMask, 8);
        gl.glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
        gl.glDrawArrays(GL_TRIANGLES, 0, count);
        gl.glBlendFunc(GL_ONE, GL_ONE);
    }
    gl.glUseProgram(modelProgram);
}

// The blade goes first, then the shell if auraLigada is set. The argument is a copy, so switching
// its shell flag does not reach the caller. Depth writes and blending are put back here, after
// both layers.
void Renderer::drawAuraPasses(AuraDraw aura) {
    aura.shell = false;
    drawAura(aura);
    if (aura.state.auraLigada) {
        aura.shell = true;
        drawAura(aura);
    }
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
}

// Reserves up to n billboards from the budget that all glows of the frame share and returns how
// many were granted. Callers must draw no more than that, taking the first entries of their list.
// The count is capped at 2^20 before the cast, so it cannot turn negative.
int32_t Renderer::takeGlints(size_t n) {
    const int32_t k = weaponaura::caberNaCota(static_cast<int32_t>(std::min<size_t>(n, 1u << 20)), frameLife.glintsUsed,
                                              weaponaura::cotaDeBrilhos(glowSettings.qualidade));
    frameLife.glintsUsed += k;
    return k;
}

// Falls back to effect texture 2 when the sprite has no GL name.
GLuint Renderer::glintTexture() {
    // Looked up for every glowing draw: the key is made once.
    static const std::string kGlintSprite = "Effect/flare01.jpg";
    const SpriteTexture& sprite = spriteTexture(kGlintSprite);
    return sprite.id ? sprite.id : effectTexture(2);
}

// Generates the embers into the shared emberList, reserves budget, and queues only what was
// granted. With nothing left in the budget it returns before looking up a texture.
void Renderer::addEmberBillboards(const weaponaura::Estado& e, const weaponaura::EixoLamina& a, const M4& modelM,
                                  int32_t seed, float minimumSize) {
    weaponaura::gerarBrasas(e, a, frameTime * 1000.0, seed, emberList);
    const int32_t kept = takeGlints(emberList.size());
    if (kept <= 0) return;
    const GLuint texture = glintTexture();
    for (int32_t i = 0; i < kept; ++i) {
        const weaponaura::Brasa& b = emberList[static_cast<size_t>(i)];
        Billboard board;
        // Sway and rise are added after the model transform, so embers drift upwards in the world
        // however the blade is turned.
        board.position = transformPoint(modelM, b.posicao) + V3(b.balancoX, b.balancoY, b.subida);
        board.texture = texture;
        // The floor keeps distant embers from shrinking below about a pixel: with minimumSize 0.5,
        // a tamanho of 0.4 is raised to 0.6.
        board.width = board.height = std::max(1.2f * minimumSize, b.tamanho);
        // The colour runs from nucleo at idade 0 to borda at idade 1. Alpha is multiplied in
        // because the billboard carries no separate opacity here.
        board.colour = (e.nucleo + (e.borda - e.nucleo) * b.idade) * (b.alfa * 0.85f);
        board.keepForBloom = 1;
        billboards.push_back(board);
    }
}

// Works like the embers, but sparks stay at their transformed point and keep the nucleo colour,
// with only their alpha varying.
void Renderer::addSparkBillboards(const weaponaura::Estado& e, const weaponaura::EixoLamina& a, const M4& modelM,
                                  int32_t seed, float minimumSize) {
    weaponaura::gerarFaiscas(e, a, frameTime * 1000.0, seed, sparkList);
    const int32_t kept = takeGlints(sparkList.size());
    if (kept <= 0) return;
    const GLuint texture = effectTexture(2);
    for (int32_t i = 0; i < kept; ++i) {
        const weaponaura::Faisca& f = sparkList[static_cast<size_t>(i)];
        Billboard board;
        board.position = transformPoint(modelM, f.posicao);
        board.texture = texture;
        board.width = board.height = std::max(minimumSize, f.tamanho);
        board.colour = e.nucleo * f.alfa;
        board.keepForBloom = 1;
        billboards.push_back(board);
    }
}

Renderer::GlowViewer Renderer::glowViewer(const ModelDraw& draw) const {
    return glowViewer(draw.position, draw.isHero);
}

Renderer::GlowViewer Renderer::glowViewer(V3 position, bool isHero) const {
    GlowViewer v;
    // The hero's own glow, and all glow when no hero is present, is exempt, and its distance keeps
    // the default. Otherwise the distance is measured on the ground: offsets of 30 and 40 give 50,
    // whatever the height.
    v.exempt = isHero || !frameLife.heroPresent;
    if (!v.exempt) {
        v.distance = std::hypot(position.x - frameLife.heroPosition.x, position.y - frameLife.heroPosition.y);
    }
    return v;
}

// The level and time give the base state, atenuar then adapts it to the settings and the viewer,
// and the model's colour goes on last.
weaponaura::Estado Renderer::weaponAuraState(int32_t level, bool excellent, bool ancient, int32_t glowModel,
                                             const GlowViewer& viewer) const {
    weaponaura::Estado state =
        weaponaura::calcular(glowTable, level, excellent, ancient, frameTime * 1000.0);
    weaponaura::atenuar(state, glowSettings, viewer.exempt, viewer.distance);
    weaponaura::corDoModelo(state, glowModel);
    return state;
}

namespace {

// The glint seeds mix the draw's key in unsigned arithmetic: a key may be
// any 32-bit value, and the mix must wrap, not overflow.
int32_t glintSeed(int32_t key, uint32_t factor, uint32_t add) {
    // Key -1 with factor 31 and add 5 wraps to -26. The same key and numbers give the same seed
    // each frame, so a draw's particles do not jump to a new pattern.
    return static_cast<int32_t>(static_cast<uint32_t>(key) * factor + add);
}

}  // namespace

// Fills drawLife for this item and returns the light colour for its mesh. itemHasAura and
// drawItemGlow read what is left here, so they must run for the same item before the next call. It
// must follow preparePrism, which clears drawLife.
V3 Renderer::itemGlowLight(const ModelDraw& draw, const DrawItem& item, V3 base) {
    const double ms = frameTime * 1000.0;
    const GlowViewer viewer = glowViewer(draw);
    drawLife.weaponStateOn = weaponGlowMode && isWeaponModel(item.glowModel);
    drawLife.pieceState = weaponaura::Estado{};
    // A weapon state and a piece state exclude each other, and a piece qualifies only if its
    // texture class is plain.
    drawLife.pieceStateOn = !drawLife.weaponStateOn && armourGlowOn() && weaponaura::pecaDeArmadura(item.glowModel) &&
                   meshTextureClass(item.mesh.textureName) == kTextureClassPlain;
    if (!drawLife.weaponStateOn) {
        // The level glow is capped, so level 18 is looked up as 15. The piece state below gets the
        // level uncapped.
        drawLife.itemGlow = itemLevelGlow(item.glowModel, std::min(item.level, 15), item.excellent, frameQuality, base,
                                          ms, item.ancient);
        if (drawLife.pieceStateOn) {
            drawLife.pieceState = weaponaura::estadoDaPeca(glowTable, item.level, item.excellent, item.ancient, ms);
            weaponaura::atenuarPeca(drawLife.pieceState, glowSettings, viewer.distance);
            if (drawLife.pieceState.aneis > 0) weaponaura::corDoModelo(drawLife.pieceState, item.glowModel);
        }
        return drawLife.itemGlow.colour;
    }
    drawLife.weaponState = weaponAuraState(item.level, item.excellent, item.ancient, item.glowModel, viewer);
    if (drawLife.weaponState.lampejo) drawLife.weaponState.impulso = weaponaura::envelopeImpulso(draw.flashAgeMs);
    weaponaura::LuzDaArma light;
    if (drawLife.weaponState.ativo && weaponaura::luzDaArma(glowTable, drawLife.weaponState, light)) {
        // The light takes the draw's position, so two weapons in one draw meet at the same x and
        // y. Only the stronger is kept: 0.4 followed by 0.7 leaves a single light of 0.7, and a
        // tie keeps the first.
        light.x = draw.position.x;
        light.y = draw.position.y;
        light.manter = viewer.exempt;
        auto same = std::find_if(glowLights.begin(), glowLights.end(),
                                 [&](const weaponaura::LuzDaArma& l) { return l.x == light.x && l.y == light.y; });
        if (same == glowLights.end()) {
            glowLights.push_back(light);
        } else if (light.intensidade > same->intensidade) {
            *same = light;
        }
    }
    // An active weapon state replaces the level glow: the tinted body colour is scaled by the base
    // light per channel, and only the excellent passes are queued.
    drawLife.itemGlow.colour =
        channelProduct(weaponaura::tingirCorpo(drawLife.weaponState, weaponaura::ganhoPara(0)), base);
    drawLife.itemGlow.passes = excellentGlowPass(item.glowModel, item.excellent, frameQuality, ms, item.ancient);
    return drawLife.itemGlow.colour;
}

// Tells whether an item needs the route through drawAuraItem. Weapons and pieces count only while
// glowing. A prism counts only on a piece that qualified in itemGlowLight, and a wing only on an
// opaque, non-bright draw whose state prepareWings has filled.
bool Renderer::itemHasAura(const ModelDraw& draw, const DrawItem& item, bool glowing, bool bright) const {
    if (!auraProgram) return false;
    if (glowing) {
        if (drawLife.weaponStateOn && drawLife.weaponState.ativo) return true;
        if (drawLife.pieceStateOn && (drawLife.pieceState.ativo || drawLife.prismAura.ativo)) return true;
    }
    return item.wingGeneration >= 1 && !bright && draw.alpha >= 0.999f && drawLife.wingStateReady &&
           drawLife.wingState.ativo;
}

void Renderer::drawAuraItem(const ModelDraw& draw, const DrawItem& item, const ModelDrawState& state,
                            bool glowing, const M4& modelM, const M4& viewProjection, const Camera& camera) {
    // What is queued goes first: the auras lie over the mesh's own depth.
    // Queued additive light (a wing's veins, a weapon's bright edge) still
    // comes last, over this mesh too.
    flushModelDraws(true);
    gl.glUseProgram(modelProgram);
    // One upload serves the mesh, its glow and its wing aura, so all layers share the same
    // vertices and match in depth.
    const StreamSlot uploaded = streamVertices(item.mesh.vertices);
    // The mesh must come before the auras: they write no depth themselves and are tested against
    // what it leaves.
    drawUploadedMesh(state, modelM, uploaded.vertexArray, static_cast<GLsizei>(item.mesh.vertices.size()));
    if (glowing) drawItemGlow(draw, item, state, modelM, viewProjection, camera, &uploaded);
    if (item.wingGeneration >= 1) drawWingAura(item, state, modelM, viewProjection, camera, uploaded);
    // The auras changed program and uniforms, so the model program's state is reset for the next
    // mesh.
    resetModelProgramState();
}

// With an upload, the aura is drawn first and then the queued glow passes. Without one, only the
// passes are drawn, straight from the item's vertices.
void Renderer::drawItemGlow(const ModelDraw& draw, const DrawItem& item, const ModelDrawState& drawn,
                            const M4& modelM, const M4& viewProjection, const Camera& camera,
                            const StreamSlot* uploaded) {
    const auto count = static_cast<GLsizei>(item.mesh.vertices.size());
    if (uploaded) {
        AuraDraw aura;
        aura.vertexArray = uploaded->vertexArray;
        aura.buffer = uploaded->buffer;
        aura.vertexCount = count;
        aura.texture = drawn.texture;
        aura.viewProjection = viewProjection;
        aura.model = modelM;
        aura.eye = camera.eye();
        if (drawLife.weaponStateOn && drawLife.weaponState.ativo) {
            weaponaura::EixoLamina axis;
            // A valid blade axis comes with the item; otherwise the axis is derived from the box
            // of the vertices as they are now, which changes as the mesh moves.
            if (item.bladeValid) {
                axis.origem = item.blade.origin;
                axis.direcao = item.blade.direction;
                axis.comprimento = item.blade.length;
                axis.lado = item.blade.side;
                axis.meiaLargura = item.blade.sideExtent;
            } else {
                const MeshBounds box = meshBounds(item.mesh.vertices);
                axis = weaponaura::eixoDaLamina(box.min, box.max);
            }
            aura.state = drawLife.weaponState;
            aura.axis = axis;
            // Heat is given only to exempt viewers, such as the hero's own weapon; others get 0.
            aura.heat = glowViewer(draw).exempt ? weaponaura::calorDoNivel(drawLife.weaponState.nivel) : 0.0f;
            drawWeaponAura(aura, draw.position, camera,
                           glintSeed(draw.key, 31u, static_cast<uint32_t>(item.drawIndex)));
        } else if (drawLife.pieceStateOn && (drawLife.pieceState.ativo || drawLife.prismAura.ativo)) {
            // With a rest pose, the axis is measured in that pose too, so the pattern stays fixed
            // to the armour while the body moves. Otherwise the current vertices supply an upright
            // axis.
            if (item.restPose) {
                const RestPoseMesh& r = *item.restPose;
                aura.axis = uprightAxis(r.centreX, r.centreY, r.lowestZ, r.height);
                aura.rest = item.restPose;
            } else {
                aura.axis = uprightAxisOf(item.mesh.vertices);
            }
            aura.gains = weaponaura::ganhoDaPeca();
            aura.textureAlpha = drawn.alphaTest;
            if (drawLife.pieceState.ativo) {
                aura.state = drawLife.pieceState;
                drawAuraPasses(aura);
            }
            // A piece may carry both its own aura and the prism. The prism has only a shell and
            // bypasses drawAuraPasses, so the GL state is restored by hand.
            if (drawLife.prismAura.ativo) {
                aura.state = drawLife.prismAura;
                aura.shell = true;
                drawAura(aura);
                gl.glDepthMask(GL_TRUE);
                gl.glDisable(GL_BLEND);
            }
        }
    }
    for (const GlowPass& pass : drawLife.itemGlow.passes) {
        if (!uploaded) {
            drawGlowPass(pass, drawn.texture, modelM, item.mesh.vertices);
            continue;
        }
        ModelDrawState state;
        if (glowPassState(pass, drawn.texture, state)) drawUploadedMesh(state, modelM, uploaded->vertexArray, count);
    }
    // The passes belong to this item alone; cleared here, they cannot be drawn again with another
    // mesh.
    drawLife.itemGlow.passes.clear();
}

// Sparks are queued before embers, so when the glint budget runs low the embers go short first.
void Renderer::drawWeaponAura(AuraDraw aura, V3 position, const Camera& camera, int32_t seed) {
    aura.gains = weaponaura::ganhoPara(0);
    drawAuraPasses(aura);
    const float minimum = camera.pixelSize(position);
    if (aura.state.faiscasLigadas) addSparkBillboards(aura.state, aura.axis, aura.model, seed, minimum);
    if (aura.state.brasas > 0) addEmberBillboards(aura.state, aura.axis, aura.model, seed, minimum);
}

// Call this before prepareWings and itemGlowLight, since the reset would erase what they store.
// The prism needs both glow settings and a prismLevel above 0; otherwise prismAura stays as the
// reset left it.
void Renderer::preparePrism(const ModelDraw& draw) {
    // The first glow step of a model draw: nothing of the last draw's glow
    // (its items' states, wings, prism) reaches this one.
    drawLife = ModelDrawLife{};
    if (!weaponGlowMode || !armourGlowOn() || draw.prismLevel <= 0) return;
    const GlowViewer viewer = glowViewer(draw);
    weaponaura::Prisma prism = weaponaura::estadoDoPrisma(glowTable, draw.prismLevel, frameTime * 1000.0);
    weaponaura::atenuarPrisma(prism, glowSettings, viewer.exempt, viewer.distance);
    drawLife.prismAura = weaponaura::auraDoCorpo(prism);
}

// Works out one wing state per draw from the first item with a wingGeneration of at least 1;
// further wing meshes share it.
void Renderer::prepareWings(const ModelDraw& draw, const std::vector<DrawItem>& items) {
    // Cleared ahead of the early returns, so points from the previous draw cannot shed feathers
    // here.
    wingGlintSources.clear();
    if (!(draw.alpha >= 0.999f)) return;
    const auto wing = std::find_if(items.begin(), items.end(),
                                   [](const DrawItem& item) { return item.wingGeneration >= 1; });
    if (wing == items.end()) return;
    const GlowViewer viewer = glowViewer(draw);
    drawLife.wingState = weaponaura::estadoDaAsa(glowTable, wing->wingGeneration, wing->wingLevel, frameTime * 1000.0);
    weaponaura::atenuarAsa(drawLife.wingState, glowSettings, viewer.exempt, viewer.distance);
    drawLife.wingStateReady = true;
}

// Without a wing state the factor is 1, which leaves the light unchanged.
float Renderer::wingPulse() const {
    if (!drawLife.wingStateReady) return 1.0f;
    return weaponaura::pulsoDaLuz(drawLife.wingState, frameTime * 1000.0);
}

void Renderer::drawWingAura(const DrawItem& item, const ModelDrawState& drawn, const M4& modelM,
                            const M4& viewProjection, const Camera& camera, const StreamSlot& uploaded) {
    if (!drawLife.wingStateReady || !drawLife.wingState.ativo) return;
    AuraDraw aura;
    aura.state = drawLife.wingState;
    aura.axis = uprightAxisOf(item.mesh.vertices);
    aura.gains = weaponaura::ganhoDaAsa();
    aura.vertexArray = uploaded.vertexArray;
    aura.buffer = uploaded.buffer;
    aura.vertexCount = static_cast<GLsizei>(item.mesh.vertices.size());
    // The mesh's own texture as it was just drawn; a wing mesh is never
    // additive here, so its alpha test is the texture's alpha.
    aura.texture = drawn.texture;
    aura.textureAlpha = drawn.alphaTest;
    aura.viewProjection = viewProjection;
    aura.model = modelM;
    aura.eye = camera.eye();
    drawAura(aura);
    gl.glDepthMask(GL_TRUE);
    gl.glDisable(GL_BLEND);
    if (drawLife.wingState.feathersPerSecond > 0) {
        // The vertices form separate triangles, so a step of 3 takes one corner of each: 300
        // vertices give 100 points. They stay in model space until drawWingGlints transforms the
        // feathers.
        for (size_t i = 0; i < item.mesh.vertices.size(); i += 3) {
            const ModelVertex& v = item.mesh.vertices[i];
            wingGlintSources.push_back({v.x, v.y, v.z});
        }
    }
}

// Must follow drawWingAura, which collects the source points. It reduces them to edge points,
// generates the feathers from those, and queues as many as the shared glint budget grants.
void Renderer::drawWingGlints(const ModelDraw& draw, const M4& modelM, const Camera& camera) {
    if (!drawLife.wingStateReady || !drawLife.wingState.ativo || !(drawLife.wingState.feathersPerSecond > 0) ||
        wingGlintSources.empty()) {
        return;
    }
    weaponaura::pontosDaBorda(wingGlintSources, wingEdgePoints);
    weaponaura::plumas(drawLife.wingState, wingEdgePoints, frameTime * 1000.0,
                       glintSeed(draw.key, 131u, 7u), draw.fullWingGlints, wingFeathers);
    const int32_t kept = takeGlints(wingFeathers.size());
    if (kept <= 0) return;
    const GLuint texture = glintTexture();
    const float minimum = 1.2f * camera.pixelSize(draw.position);
    // A mix of 40 percent nucleo and 60 percent borda, then halved: channels of 1.0 and 0.5 give
    // 0.7, and finally 0.35.
    const V3 colour = (drawLife.wingState.nucleo * 0.4f + drawLife.wingState.borda * 0.6f) * 0.5f;
    for (int32_t i = 0; i < kept; ++i) {
        const weaponaura::Feather& p = wingFeathers[static_cast<size_t>(i)];
        Billboard board;
        board.position = transformPoint(modelM, p.position);
        board.texture = texture;
        board.width = board.height = std::max(minimum, p.size);
        board.colour = colour * p.alpha;
        board.keepForBloom = 1;
        billboards.push_back(board);
    }
}

// Run this once the frame's draws have added their lights; lights added later would not be
// limited.
void Renderer::capGlowLights(size_t count) {
    weaponaura::limitarLuzes(glowLights, static_cast<int32_t>(count));
}

}  // namespace ovira::gfx
