// Filling the renderer's frame record from the game state: the frame header,
// the placed-object state, one model draw per built actor, then the ground
// items, flares, decals, sprites, pets, ambient creatures and carried flags.
// Everything is interpolated to the drawn moment with the step fraction.
#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>

#include "data/appearance.h"
#include "data/monster_rules.h"
#include "game/blend.h"
#include "game/bubbles.h"
#include "game/buff_state.h"
#include "game/game.h"
#include "game/game_rules.h"
#include "game/scene_fill.h"
#include "gfx/effects/item_glow.h"
#include "gfx/effects/model_passes.h"
#include "gfx/effects/pets.h"
#include "gfx/scene/item_rules.h"
#include "gfx/scene/scene_rules.h"
#include "gfx/item_tables_y14.h"
#include "gfx/world/cloth_pieces.h"
#include "gfx/world/terrain_queries.h"
#include "gfx/world/world.h"

namespace ovira::client {

namespace {

constexpr int32_t kMoneyItemCode = 463;
constexpr int32_t kSecondBodyMonster = 77;
constexpr int32_t kLanternModel = 642;
constexpr int32_t kSeededGlowModel = 672;  // its glow pulses from a per-actor draw
constexpr int32_t kHeadBone = 19;
constexpr int32_t kHelperBrightMesh = 1;  // the helper pet's glowing mesh
constexpr int32_t kEveryMeshBright = -2;  // a layer whose every mesh is added on top
constexpr int32_t kGuildTableEnd = 2000;
constexpr uint32_t kFlagHidden = 0x4000;      // actor flag: carried props are hidden
constexpr float kOutlineBase = 1.2f;
constexpr uint8_t kObjectOwnRule = 255;  // visibility left to the object model's own rule

bool labyrinthMap(int map) { return map >= 18 && map <= 23; }

gfx::V3 toV3(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }

// Key count of the first action of a cached model, 0 when not cached.
int firstActionKeys(const std::map<std::string, std::vector<ActionInfo>>& lists, const std::string& path) {
    const auto found = lists.find(path);
    if (found == lists.end() || found->second.empty()) return 0;
    return found->second.front().keyCount;
}

gfx::BoneSprite boneSprite(int32_t bone, gfx::V3 offset, const char* texture, float size, gfx::V3 colour) {
    gfx::BoneSprite s;
    s.bone = bone;
    s.offset = offset;
    s.texture = texture;
    s.size = size;
    s.colour[0] = colour.x;
    s.colour[1] = colour.y;
    s.colour[2] = colour.z;
    return s;
}

// NPCs of these effect kinds carry a lantern on the start map.
bool isLanternNpc(int32_t effectKind) { return effectKind >= 209 && effectKind <= 211; }

// Below this a body is faded out (the death motion's own line).
constexpr float kFadedOut = 0.01f;

// Monsters whose body mesh 2 hangs as cloth from bone 18.
bool isDrapedMonster(int32_t type) {
    return type == 89 || type == 95 || type == 112 || type == 118 || type == 124 || type == 130 || type == 143;
}

gfx::ClothInstance drapedCloth() {
    gfx::ClothInstance cloth;
    cloth.bone = 18;
    cloth.flags = 0x400;
    gfx::ClothSphere upper;
    upper.radius = 50;
    upper.bone = 18;
    gfx::ClothSphere lower;
    lower.b = -20;
    lower.radius = 30;
    lower.bone = 18;
    cloth.spheres = {upper, lower};
    return cloth;
}

void setColour(float (&out)[3], gfx::V3 c) {
    out[0] = c.x;
    out[1] = c.y;
    out[2] = c.z;
}

}  // namespace

gfx::V3 Game::mountOffset(const Actor& actor) const {
    // A rider of the Dezive sits where the mount's back is at the mount's
    // pose: the rider's hip is found on the reference rider at the same
    // point of its riding action and moved onto the mount's seat.
    if (actor.kind != kActorPlayer || !gfx::isRidingAction(actor.action)) return {};
    const int32_t at = gfx::findPetSlot(pets, actor.id);
    if (at < 0) return {};
    const gfx::PetSlot& slot = pets[size_t(at)];
    if (slot.kind != gfx::kDeziveModel || slot.alpha <= 0) return {};
    // Only models the steps already loaded: drawing reads no files.
    auto cached = [this](const std::string& path) -> const data::BmdModel* {
        const auto found = models.find(path);
        return found == models.end() ? nullptr : found->second.get();
    };
    const data::BmdModel* mount = cached(slot.modelPath());
    const data::BmdModel* reference = cached(gfx::petModelPath(gfx::kRiderModel));
    const data::BmdModel* body = cached(actor.modelPath);
    if (!mount || !reference || !body) return {};
    const int32_t referenceAction = gfx::riderAction(gfx::kRiderModel, actor.action, mapNumber);
    if (size_t(actor.action) >= body->actions.size() || size_t(referenceAction) >= reference->actions.size()) {
        return {};
    }
    const uint32_t ownKeys = body->actions[size_t(actor.action)].keyCount;
    const float k = ownKeys < 2 ? 1.0f : static_cast<float>(ownKeys);
    const float referenceFrame =
        actor.frame / k * static_cast<float>(reference->actions[size_t(referenceAction)].keyCount);
    gfx::V3 seat;
    gfx::V3 hip;
    if (!gfx::mountSeatPoint(*mount, slot.action, slot.frame, seat) ||
        !gfx::riderHipPoint(*reference, referenceAction, referenceFrame, hip)) {
        return {};
    }
    return gfx::rotate(gfx::anglesToMatrix({0, 0, slot.facing}), seat - hip);
}

float Game::dropHeight(int32_t groundItemId, float hoverHeight) const {
    const auto note = fullBagNotes.find(groundItemId);
    if (note == fullBagNotes.end() || !session.world.groundItems.contains(groundItemId)) return -1;
    const int ticks = static_cast<int>((stepClock - note->second) * 25.0);
    return dropArc(std::max(ticks, 0), hoverHeight);
}

void Game::fillScene(gfx::SceneFrame& frame) const {
    frame.models.clear();
    frame.groundItems.clear();
    frame.shiningItems.clear();
    frame.flares.clear();
    frame.dynamicLights.clear();

    // 1-2. Clock and header.
    const double clock = renderClock();
    const float t = stepAlpha();
    const double ms = clock * 1000.0;
    frame.time = clock;

    // 4. The one-shot records go to this frame alone.
    frame.queued = std::move(queuedRecords);
    queuedRecords.clear();

    // 5. Who and where.
    frame.sandOverlay = mapNumber == 8;
    frame.heroLevel = static_cast<int32_t>(charLevel());
    frame.heroClass = heroClass();
    frame.viewWidth = viewWidth();

    // 6. Placed-object state: the highlight of usable objects, while it
    // belongs to this map's objects.
    frame.objectVisibility.clear();
    frame.objectLift.clear();
    frame.objectLightOffset.clear();
    if (loadedMap.objectFocus.map == mapNumber && loadedMap.objectFocus.highlight.size() == world.placed.size()) {
        frame.objectLightOffset = loadedMap.objectFocus.highlight;
    }
    // The castle maps show their collapse per object; the event maps 11..17
    // hide and show objects by the byte the map effects keep.
    const size_t placedCount = world.placed.size();
    if (labyrinthMap(mapNumber) && loadedMap.objectFxMap == mapNumber && loadedMap.objectFx.size() == placedCount) {
        frame.objectVisibility.resize(placedCount);
        frame.objectLift.resize(placedCount);
        for (size_t i = 0; i < placedCount; ++i) {
            const gfx::mapfx::ObjectFx& fx = loadedMap.objectFx[i];
            uint8_t shown = fx.state == gfx::mapfx::kObjectGone ? 0 : 1;
            if (!gfx::mapfx::isStageObject(world.placed[i].type)) shown = kObjectOwnRule;
            frame.objectVisibility[i] = shown;
            frame.objectLift[i] = fx.z - fx.baseZ;
        }
    } else if (mapNumber >= 11 && mapNumber <= 17 && loadedMap.objectBytesMap == mapNumber &&
               loadedMap.objectBytes.size() == placedCount) {
        frame.objectVisibility = loadedMap.objectBytes;
    }

    const bool lit = world.terrain.lightUsable();
    std::vector<gfx::DecalDraw> actorDecals;

    // 7. Actors, in ascending id.
    const Actor* hero = heroActor();
    std::vector<gfx::ItemGlowPoint> glowPoints;  // reused item by item
    std::optional<std::array<int32_t, 2>> heroSpeeds;  // attack and magic speed, worked out once when needed
    for (const auto& [id, a] : actors) {
        if (!a.modelReady) continue;
        const bool player = a.kind == kActorPlayer;
        const bool isHero = &a == hero;
        const ActorModel* row = player && !a.useCatalogModel ? nullptr : catalog.findActorModel(a.monsterIndex);
        const bool catalogPlayerBody = row && row->playerLike;
        const bool playerBody = player || catalogPlayerBody || a.bodyId == kPlayerBody;
        const int32_t body = playerBody ? kPlayerBody : a.bodyId;
        const bool safe = inSafeZone(a);
        const int32_t pk = player ? pkLevel(a) : 0;
        const bool labyrinth = labyrinthMap(mapNumber);
        ActorRandom random(a.id, worldTicks);
        const float f0 = flicker(random.next());
        const gfx::RandomSource randomSource = [&random] { return random.next(); };

        gfx::ModelDraw d;
        // A1. Identity.
        d.key = static_cast<int32_t>(a.id);
        d.keyGeneration = a.viewGeneration;
        d.isHero = isHero;
        // The hero's own wings shed every feather; another player's wings a
        // third of them. Without a hero every draw counts as one's own.
        d.fullWingGlints = isHero || hero == nullptr;
        d.flashAgeMs = a.blurTime < 0 || a.blurTime > clock ? -1.0f : static_cast<float>((clock - a.blurTime) * 1000.0);
        d.modelPath = a.modelPath;
        d.partPaths = a.partPaths;
        for (const ItemDrawSpec& spec : a.partList) {
            d.partGlows.push_back({effectiveModelId(spec), spec.level, spec.excellent, spec.ancient});
        }
        d.skinClass = a.partIndex;

        // A2-A3. Item lights and attachments.
        for (const ModelAttachment& part : a.parts) {
            const int32_t modelId = effectiveModelId(part.spec);
            gfx::V3 lightColour;
            float radius = 0;
            if (part.kind < 0 && pk < 6 && gfx::itemLight(modelId, lightColour, radius)) {
                frame.dynamicLights.push_back({a.x, a.y, radius, lightColour.x, lightColour.y, lightColour.z});
            }
            if (part.kind >= 0 && labyrinth) continue;
            gfx::ModelAttachment m = gfx::attachmentDraw(part, modelId);
            if (player && (part.handSlot == 0 || part.handSlot == 1)) {
                const size_t slot = static_cast<size_t>(part.handSlot);
                const BackWeaponPose pose = backWeaponPose(a.appearance, part.handSlot, safe, a.action, mapNumber);
                if (!pose.visible) continue;
                if (!pose.inHand) {
                    m.bone = kBackBone;
                    m.offset = toV3(pose.offset);
                    m.angles = toV3(pose.angles);
                } else if (a.handAction[slot] != 0 || a.handFrame[slot] != 0) {
                    m.action = a.handAction[slot];
                    m.frame = a.prevState.valid ? lerpAnimFrame(a.prevState.handFrame[slot], a.handFrame[slot], t, 0)
                                                : a.handFrame[slot];
                }
            }
            // The bright mesh belongs to the model the item's path is: an
            // extension item that borrows another item's glow keeps its own
            // meshes dark.
            if (part.classicModelId >= 0) {
                const gfx::ItemGlowMode glow = gfx::itemGlowMode(
                    part.classicModelId, ms, part.classicModelId == kSeededGlowModel ? random.next() : 0);
                m.brightMesh = glow.brightMesh;
                m.brightLight = glow.alpha;
            }
            if (part.kind == 7 || part.kind == 8) {
                const size_t kind = static_cast<size_t>(part.kind);
                const float now = a.partTime[kind];
                m.frame = a.prevState.valid ? lerpAnimFrame(a.prevState.partTime[kind - 7], now, t,
                                                            firstActionKeys(actionLists, part.path))
                                            : now;
            }
            if (part.kind < 0 && modelId >= kFirstItemModelId) {
                glowPoints.clear();
                gfx::modelGlowPoints(modelId, ms, safe, halfFlicker(random.next()), randomSource, glowPoints);
                if (m.bone != kBackBone && pk <= 5) {
                    gfx::weaponGlowPoints(modelId, part.spec.level, m.bone, f0, ms, randomSource, glowPoints);
                }
                for (const gfx::ItemGlowPoint& p : glowPoints) {
                    (p.onItem ? m.boneSprites : d.boneSprites).push_back(glowSprite(p));
                }
            }
            d.attachments.push_back(std::move(m));
            if (part.kind == 8) {
                const float c = stepFlicker(a.id, worldTicks) * 0.5f;
                d.boneSprites.push_back(boneSprite(34, {20, 0, 15}, "Effect/flare01.jpg", 1.5f, {c, 0, 0}));
            }
        }

        // A4. The prop an actor carries for an event or a role.
        int32_t propModel = -1;
        int32_t propLevel = 0;
        if (a.kind == kActorNpc && mapNumber == 0 && isLanternNpc(actorEffectKind(row, a.monsterIndex))) {
            propModel = kLanternModel;
            propLevel = 8;
        } else if (player) {
            propModel = actionPropModel(static_cast<int32_t>(a.relation), mapNumber);
        }
        if (propModel >= kFirstItemModelId) {
            gfx::ModelAttachment prop;
            prop.modelPath = catalog.itemModelPath(propModel - kFirstItemModelId);
            prop.glowModel = propModel;
            prop.level = propLevel;
            prop.bone = kBackBone;
            std::array<float, 3> angles{};
            std::array<float, 3> offset{};
            backWeaponOffsets(propModel, angles, offset);
            prop.offset = toV3(offset);
            prop.angles = toV3(angles);
            const gfx::ItemGlowMode glow =
                gfx::itemGlowMode(propModel, ms, propModel == kSeededGlowModel ? random.next() : 0);
            prop.brightMesh = glow.brightMesh;
            prop.brightLight = glow.alpha;
            d.attachments.push_back(std::move(prop));
        }

        // A5. The limbs of a full armour set of +9 and more shine.
        if (playerBody && !labyrinth) addFullSetShine(a.appearance, a.alpha, d);

        // A6. Position and angles.
        const PoseSample pose = blendPose({a.prevState.position, a.prevState.facing, a.prevState.valid},
                                          {a.position(), a.facing, true}, t);
        d.position = pose.position + mountOffset(a);
        d.position.y += gfx::modelShiftY(body);
        d.rotZ = pose.angle;
        d.rotX = a.tilt[0] + a.dying.tilt;  // a falling body leans as it dies
        d.rotY = a.tilt[1];
        d.scale = a.scale;
        d.alpha = a.alpha;

        // A7. Light and tint.
        gfx::V3 light{1, 1, 1};
        gfx::V3 tint{1, 1, 1};
        bool hasTint = false;
        if (lit) {
            gfx::V3 ground = gfx::terrainLightAt(world.terrain, a.x, a.y);
            const gfx::V3 kindTint = gfx::actorTintOffset(monsterFxKind(a.monsterIndex, player, mapNumber), pk);
            tint = ground + kindTint;
            // Two bodies keep a light of their own whatever the ground.
            light = gfx::actorLight(body, ground, kindTint, true, ms);
            hasTint = true;
            // The lamps near the actor (map lights, glowing items, spells)
            // add to the body and to what it carries.
            d.addLamps = !gfx::hasFixedLight(body);
            d.attachmentLamps = true;
        }
        const ActorTint over = actorTint(hasTint ? tint : light, pk, mapNumber, player ? -1 : a.monsterIndex);
        if (over.active) {
            // A colour the map or the kill level imposes on what the actor
            // carries is kept as it is; the body still takes the lamps.
            tint = over.colour;
            hasTint = true;
            d.attachmentLamps = false;
        }
        // The hero is drawn in its potion colour and a poisoned or frozen
        // body in its state colour, neither brightened nor darkened by the
        // lamps around it.
        if (isHero) {
            light = timedEffectTint(session.world.timedEffects.flags);
            d.addLamps = false;
        }
        gfx::V3 stateColour;
        if (stateTint(a.flags, stateColour)) {
            light = stateColour;
            d.addLamps = false;
        }
        d.light = light;
        d.attachmentLightOn = hasTint;
        if (hasTint) d.attachmentLight = tint;

        // A8. Head turn.
        d.turnBone = gfx::turnBoneOf(body);
        const float headT = a.prevState.valid ? t : 1.0f;
        d.turnZ = lerpAngle(a.prevState.headYaw, a.headYaw, headT);
        d.turnX = lerpFloat(a.prevState.headPitch, a.headPitch, headT);

        // A9. Selection outline of the hovered or locked actor.
        const int32_t actorId = static_cast<int32_t>(a.id);
        const bool focused = mapLife.hoveredActor == actorId || mapLife.lockedTarget == actorId;
        if (focused && !isHero && !a.dead) {
            const FocusOutline outline = focusOutline(body, a.kind == kActorNpc, mapNumber, a.scale, kOutlineBase);
            d.outlineCount = outline.count;
            for (size_t i = 0; i < 2; ++i) d.outlines[i] = {outline.shells[i].colour, outline.shells[i].boneScale};
            d.outlineAttachments = body == kPlayerBody;
        }

        // A10. Extra passes of the body, then the actor's own glints and lights.
        // The body's own material state: a bright mesh (mode 0 has none), its
        // brightness and its texture shift.
        d.brightMesh = a.idleFx.mode > 0 ? a.idleFx.mode : -1;
        d.brightMeshLight = a.idleFx.value;
        d.brightMeshUv[0] = a.idleFx.uShift;
        d.brightMeshUv[1] = a.idleFx.vShift;
        const gfx::PassBase passBase{d.brightMesh, d.brightMeshLight, d.brightMeshUv[0], d.brightMeshUv[1]};
        if (body >= 0) {
            d.meshLayers = gfx::bossModelPasses(body, static_cast<int64_t>(ms), d.light, a.alpha, passBase,
                                                mapNumber == 30 || mapNumber == 31);
        }
        if (a.kind == kActorMonster && d.meshLayers.empty()) {
            gfx::MonsterExtras extras = gfx::monsterfx::bodyLayers(a.monsterIndex, body, static_cast<int64_t>(ms), d.light,
                                                           a.alpha, passBase, randomSource);
            d.meshLayers = std::move(extras.layers);
            for (const gfx::ExtraGlow& glow : extras.glows) {
                gfx::BoneSprite s = boneSprite(glow.bone, glow.offset, "", glow.size, glow.colour);
                s.texture = gfx::monsterfx::glowTexture(glow.sprite);
                d.boneSprites.push_back(std::move(s));
            }
        }
        // A body an area hit flashed shines white over itself, fading with
        // its steps: its every mesh once more, added on top.
        if (a.hitFlash > 0) {
            if (d.meshLayers.empty())
                d.meshLayers.emplace_back(d.light, d.alpha, d.brightMesh, d.brightMeshLight, d.brightMeshUv);
            const float noShift[2] = {0, 0};
            const float flash = 0.1f * static_cast<float>(a.hitFlash);
            d.meshLayers.emplace_back(d.light, d.alpha, kEveryMeshBright, flash, noShift);
        }
        d.boneSprites.insert(d.boneSprites.end(), a.fxPoints.begin(), a.fxPoints.end());
        frame.dynamicLights.insert(frame.dynamicLights.end(), a.fxItems.begin(), a.fxItems.end());

        // A11. The hands of a player body shine under a hand-glow state.
        if (playerBody && handGlow(a.flags)) {
            for (const int32_t base : {33, 42}) {
                const float x = flicker(random.next());
                for (const int32_t bone : {base, base - 6, base - 7}) {
                    d.boneSprites.push_back(boneSprite(bone, {}, "Effect/Shiny02.jpg", 1.5f, {x, 0.3f * x, 0.2f * x}));
                }
            }
            if (player && (a.appearance.cls & 7) == 0 && a.appearance.evolved) {
                const gfx::V3 brow{-4, 11, 0};
                d.boneSprites.push_back(boneSprite(kHeadBone, brow, "Effect/Spark03.jpg", 0.6f, {1, 1, 1}));
                d.boneSprites.push_back(boneSprite(kHeadBone, brow, "Effect/Shiny02.jpg",
                                                   0.4f * static_cast<float>(std::sin(clock)), {1, 1, 1}));
            }
        }

        // A12. Cloth and guild mark.
        const int32_t objectId = int32_t(a.id);
        const ObjectGuildState* guild = isHero ? &session.world.heroGuild : session.world.findObject(objectId);
        const int32_t guildIndex = guild ? guild->guildIndex : -1;
        NameColour side;
        const bool sideColour = session.world.nameColour(objectId, a.name, guildIndex, side);
        const int32_t cls = player ? a.appearance.cls & 7 : -1;
        gfx::ClothWearer wearer;
        wearer.cls = cls;
        wearer.player = player;
        wearer.monsterType = player ? -1 : a.monsterIndex;
        wearer.map = mapNumber;
        wearer.extraPiece = player && a.appearance.armour < 0;
        wearer.sideColour = sideColour;
        d.clothPieces = gfx::clothPiecesFor(wearer);
        if (sideColour) d.clothLight = {side.r, side.g, side.b};
        if (!player && a.monsterIndex == kSecondBodyMonster && !d.clothPieces.empty()) {
            d.clothSkeletonPath = "Monster/Monster58.bmd";
        }
        if (!player && isDrapedMonster(a.monsterIndex)) {
            d.clothMesh = 2;
            d.cloth = drapedCloth();
        }
        const int32_t wings = player ? a.appearance.wings : -1;
        for (size_t i = 0; i < d.clothPieces.size() && i < 32; ++i) {
            if (!gfx::clothPieceShown(cls, int32_t(i), wings, sideColour)) d.hiddenClothPieces |= 1u << i;
        }
        if (player) {
            const std::vector<gfx::ClothInstance> worn = armourClothPieces(catalog, a.appearance);
            d.clothPieces.insert(d.clothPieces.end(), worn.begin(), worn.end());
        }
        // A wearer faded out (a body at the end of its death) takes its cape
        // with it: cloth is drawn opaque and would hang there alone.
        if (d.alpha < kFadedOut) d.clothPieces.clear();
        if (guildIndex >= 0 && guildIndex < kGuildTableEnd && guildIndex < int32_t(session.world.guilds.size())) {
            const GuildEntry& entry = session.world.guilds[size_t(guildIndex)];
            const bool registered = session.world.guildIndexOf(entry.number) != -1;
            if (capeShowsGuildMark(mapNumber, guildIndex, player, a.alpha, registered, false)) {
                d.showGuildMark = true;
                d.guildMark = entry.mark;
                d.guildMarkBackModel = a.appearance.armour >= 0 ? a.appearance.armour + 761 : -1;
            }
        }

        // A13. Shadows and ground markers.
        if (!player && !catalogPlayerBody) {
            d.castsShadow = monsterCastsShadow(mapNumber, a.alpha, a.monsterIndex, body);
            if (d.castsShadow && (a.monsterIndex == 232 || a.monsterIndex == 233)) {
                const float c = 0.8f + 0.3f * static_cast<float>(std::sin(1.5 * clock));
                gfx::DecalDraw decal;
                decal.texture = "Effect/Magic_Ground2.jpg";
                decal.x = a.x;
                decal.y = a.y;
                decal.width = decal.height = 270;
                decal.angle = -a.facing;
                setColour(decal.color, {c / 2, c / 2, c});
                decal.additive = true;
                decal.heightBias = 5;
                actorDecals.push_back(std::move(decal));
            }
        } else {
            d.castsShadow = playerCastsShadow(mapNumber, a.alpha, player ? a.appearance.pet : -1, safe);
        }

        // A14. Animation.
        const int32_t action = a.action >= 0 ? a.action : (player ? 1 : 0);
        d.action = action;
        const auto actions = actionLists.find(a.modelPath);
        if (actions != actionLists.end() && size_t(action) < actions->second.size()) {
            const ActionInfo& info = actions->second[size_t(action)];
            d.frame = a.frame;
            d.prevAction = a.prevAction;
            d.prevFrame = a.prevFrame;
            d.loop = info.loops;
            if (a.prevState.valid && a.prevState.action == action) {
                const int count = info.loops ? info.keyCount - (info.skipLast ? 1 : 0) : 0;
                d.frame = lerpAnimFrame(a.prevState.frame, a.frame, t, count);
            }
        } else {
            float rate = 0.25f;
            if (player) {
                // Like the actor tick: by the hero's attack and magic speed,
                // else the action's base speed.
                if (!heroSpeeds) {
                    int32_t attackSpeed = 0, magicSpeed = 0;
                    heroSpeedsForAnimation(attackSpeed, magicSpeed);
                    heroSpeeds = std::array<int32_t, 2>{attackSpeed, magicSpeed};
                }
                rate = playerActionSpeed(action, (*heroSpeeds)[0], (*heroSpeeds)[1]);
                if (rate < 0) rate = playerActionBaseSpeed(action);
            } else if (const int32_t number = monsterNumberFromPath(a.modelPath); number >= 0) {
                rate = monsterActionSpeed(number, action);
            }
            float clockNow = a.stateClock;
            if (a.prevState.valid && a.stateClock >= a.prevState.stateClock) {
                clockNow = lerpFloat(a.prevState.stateClock, a.stateClock, t);
            }
            d.frame = clockNow * rate * 25.0f;
            d.loop = a.state != kStateDying && a.state != kStateDead;
        }

        // A15. State visuals over the head.
        if (a.stateBits != 0 && !a.dead) {
            const int32_t model = a.modelPath == kPlayerModelPath ? kPlayerBody : bodyModelNumber(a.modelPath);
            const float h = (bubble::headHeight(model, player ? -1 : a.monsterIndex) + 60.0f) * std::max(a.scale, 1.0f);
            for (const BuffSprite& s : buffSprites(a.stateBits, ms, h)) {
                gfx::FlareDraw f;
                f.position = d.position + s.offset;
                f.size = s.size;
                f.texture = s.texture;
                f.color[0] = s.r;
                f.color[1] = s.g;
                f.color[2] = s.b;
                f.color[3] = s.a;
                f.additive = true;
                frame.flares.push_back(std::move(f));
            }
            GroundRing ring;
            if (buffGroundRing(a.stateBits, ms, h, ring)) {
                gfx::DecalDraw decal;
                decal.texture = ring.texture;
                decal.x = d.position.x;
                decal.y = d.position.y;
                decal.width = decal.height = ring.size;
                decal.angle = ring.rotation;
                setColour(decal.color, ring.colour);
                decal.additive = true;
                decal.heightBias = 5;
                actorDecals.push_back(std::move(decal));
            }
        }

        // A16. The record, and the second body of the split monster.
        const bool secondBody = a.kind == kActorMonster && a.monsterIndex == kSecondBodyMonster;
        std::string nextModel = secondBody ? gfx::nextMonsterModelPath(a.modelPath) : std::string();
        frame.models.push_back(std::move(d));
        if (!nextModel.empty()) {
            gfx::ModelDraw copy = frame.models.back();
            copy.key = static_cast<int32_t>(static_cast<uint32_t>(copy.key) ^ 0x80000000u);
            copy.modelPath = std::move(nextModel);
            copy.partPaths.clear();
            copy.partGlows.clear();
            copy.attachments.clear();
            copy.boneSprites.clear();
            copy.meshLayers.clear();
            copy.clothPieces.clear();
            copy.clothSkeletonPath.clear();
            copy.clothMesh = -1;
            copy.showGuildMark = false;
            copy.guildMark = {};
            // The body's material state is the first body's alone.
            copy.brightMesh = -1;
            copy.brightMeshLight = 1.0f;
            copy.brightMeshUv[0] = copy.brightMeshUv[1] = 0;
            frame.models.push_back(std::move(copy));
        }
    }

    fillSceneItems(frame, actorDecals);
    fillSceneLists(frame);
}

void Game::fillSceneItems(gfx::SceneFrame& frame, std::vector<gfx::DecalDraw>& actorDecals) const {
    const double clock = renderClock();
    const float t = stepAlpha();
    const double ms = clock * 1000.0;
    const bool lit = world.terrain.lightUsable();
    (void)ms;

    // 1. Ground items, with their drop and their pick boxes. A record whose
    // item left the ground goes here, where records are made, so that an id
    // the server gives the next item starts that item's own drop.
    std::erase_if(drops, [this](const auto& entry) { return session.world.groundItems.count(entry.first) == 0; });
    for (const auto& [itemId, ground] : session.world.groundItems) {
        Item item = ground.item;
        if (ground.money) {
            item = Item{};
            item.index = kMoneyItemCode;
        }
        const float x = static_cast<float>(ground.x) * 100.0f + 50.0f;
        const float y = static_cast<float>(ground.y) * 100.0f + 50.0f;
        const float groundZ = heightAt(x, y);
        // The set tier of the option bits makes an ancient item.
        const bool ancient = (item.set & 3) == 1 || (item.set & 3) == 2;
        const ItemDrawSpec spec = catalog.itemDrawSpec(item.index, item.level, item.excellent != 0, ancient);
        const int32_t modelId = catalog.itemModelId(item.index);
        const GroundItemPose pose = groundItemPose(modelId);
        // Some items change their model with their level; the variant's
        // textures may live in a folder of their own.
        const int32_t variant = gfx::itemModelVariant(modelId, item.level);
        std::string modelPath = catalog.itemModelPath(item.index);
        if (variant != modelId) {
            if (std::string variantPath = catalog.modelPath(variant); !variantPath.empty()) modelPath = variantPath;
        }
        const std::string pathFolder = folderOf(modelPath);
        const std::string variantFolder = gfx::modelFolder(variant, pathFolder);

        auto record = drops.find(itemId);
        if (record == drops.end()) record = drops.emplace(itemId, DropRecord{stepClock, ground.isNew != 0}).first;
        const double ticks = std::max((clock - record->second.dropTime) * 25.0 + 0.000001, 0.0);
        const int n = static_cast<int>(ticks);
        ItemDrop drop{pose.restHeight, 0, true};
        if (record->second.tumble) {
            drop = groundItemDrop(modelId, n);
            if (!drop.landed) {
                const ItemDrop next = groundItemDrop(modelId, n + 1);
                const float f = static_cast<float>(ticks - n);
                drop.height = lerpFloat(drop.height, next.height, f);
                drop.velocity = lerpFloat(drop.velocity, next.velocity, f);
            }
        }
        if (const float hop = dropHeight(itemId, pose.restHeight); hop >= 0) drop = {hop, 0, true};

        gfx::GroundItemDraw g;
        // The bright mesh of the item glow table, found by the drawn model
        // as the item's icon and the hand find it.
        g.glowId = catalog.itemModelIdByPath(item.index, modelPath);
        g.modelPath = std::move(modelPath);
        if (variantFolder != pathFolder) g.textureFolder = variantFolder;
        g.position = {x, y, groundZ + drop.height};
        g.explicitAngles = true;
        g.angles = groundItemAngles(modelId, drop);
        g.scale = pose.scale;
        g.lift = pose.lift;
        if (lit)
            g.light = groundItemLight(gfx::terrainLightAt(world.terrain, x, y), mapLife.hoveredGroundItem == itemId);
        g.auraModel = gfx::itemModelVariant(effectiveModelId(spec), item.level);
        g.level = spec.level;
        g.excellent = spec.excellent;
        g.ancient = spec.ancient;
        frame.shiningItems.push_back({itemId, g.position, g.angles});
        frame.groundItems.push_back(std::move(g));
    }

    // 2. Timed flares.
    for (const Flare& f : loadedMap.flares) {
        const float p = static_cast<float>(std::max((clock - f.start) / f.duration, 0.0));
        gfx::FlareDraw draw;
        draw.position = {static_cast<float>(f.x), static_cast<float>(f.y), static_cast<float>(f.z)};
        draw.size = (p + 0.6f) * 90.0f;
        draw.texture = "Effect/Flare.OZJ";
        draw.color[0] = 1.0f;
        draw.color[1] = 0.8f;
        draw.color[2] = 0.5f;
        draw.color[3] = std::max(1.0f - p, 0.0f);
        draw.additive = true;
        frame.flares.push_back(std::move(draw));
    }

    // 3. Decals and sprites.
    // The ground's blood stains lie under every other decal.
    frame.decals.clear();
    loadedMap.groundMarks.appendDecals(frame.decals);
    frame.decals.insert(frame.decals.end(), std::make_move_iterator(actorDecals.begin()),
                        std::make_move_iterator(actorDecals.end()));
    frame.sprites.clear();
    loadedMap.blood.collectSprites(frame.sprites);
    particlePool.collectSprites(frame.sprites);
    frame.effectModels.clear();
    frame.effectQuads.clear();

    // 7. Trails.
    frame.trails.clear();

    // 10. Pets of players, blended between steps.
    for (size_t i = 0; i < pets.size(); ++i) {
        const gfx::PetSlot& slot = pets[i];
        if (!slot.live || slot.alpha <= 0) continue;
        const Actor* owner = findActor(slot.owner);
        if (!owner || owner->kind != kActorPlayer) continue;
        const gfx::V3 position =
            i < lastStep.pets.size()
                ? blendTrackedPosition(lastStep.pets[i], true, slot.position, slot.kind, slot.owner, t)
                : slot.position;
        gfx::EffectModelDraw pet;
        pet.modelPath = slot.modelPath();
        pet.textureDir = gfx::petTextureFolder(slot.kind);
        pet.position = position;
        pet.angles = {0, 0, slot.facing};
        pet.scale = gfx::petDrawScale(slot.kind);
        pet.action = slot.action;
        pet.frame = slot.frame;
        // A mount fades out under a dying rider.
        pet.alpha = slot.alpha;
        if (slot.kind == gfx::kHelperModel) {
            pet.brightMesh = kHelperBrightMesh;
            pet.light = {3, 3, 3};
        }
        frame.effectModels.push_back(std::move(pet));
        if (slot.kind == gfx::kHelperModel) {
            gfx::SpriteDraw glow;
            glow.texture = "Effect/flare01.jpg";
            glow.position = position;
            setColour(glow.colour, gfx::flareTint((owner->id * 0x9E37u ^
                                                   static_cast<uint32_t>(worldTicks) * 0x9E3779B1u) >> 8));
            frame.sprites.push_back(std::move(glow));
        }
    }

    // The helper's falling sparkles.
    for (const gfx::CompanionSpark& s : petSparkles) {
        frame.sprites.push_back(sparkSprite({s.x, s.y, s.z}, s.size, s.alpha));
    }

    // 12. Flags and signs some actors carry.
    for (const auto& [id, a] : actors) {
        if ((a.relation != 4 && a.relation != 5) || !a.flagShown || (a.flags & kFlagHidden) || a.alpha <= 0) continue;
        gfx::EffectModelDraw flag;
        flag.modelPath = a.relation == 4 ? "Skill/ManyFlag.bmd" : "Skill/QoSign.bmd";
        flag.textureDir = "Skill";
        flag.position = a.flagPos;
        flag.angles = {0, 0, a.relation == 4 ? a.facing : 45.0f};
        flag.frame = a.flagFrame;
        flag.light = lit ? gfx::terrainLightAt(world.terrain, a.flagPos.x, a.flagPos.y) + gfx::V3{1, 1, 1}
                         : gfx::V3{1, 1, 1};
        frame.effectModels.push_back(std::move(flag));
    }
}

}  // namespace ovira::client
