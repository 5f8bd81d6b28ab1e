// A monster's per-tick effects: the program its effect rules fill, carried
// out on the actor's current pose (glows, bone sprites, ground marks,
// joints, particles and sounds).
#include <algorithm>

#include "data/monster_rules.h"
#include "game/game.h"
#include "gfx/effects/model_passes.h"

namespace ovira::client {

namespace {

// Each tick, monsterTickFx describes the actor to the effect rules, which fill one program, and
// runMonsterProgram carries it out. Glows and bone sprites are collected on the actor in lists
// that are emptied at the next tick, while sounds, ground marks, joints and particles are started
// at once. attachPoints turns the program's attachment points into world points on a single pose
// and keeps their order, which runMonsterProgram relies on to hand them out again. The boss skills
// run after the program, as a separate step.
constexpr float kMissingBoneLift = 100.0f;

// The last bone of exactly that name, -1 when none has it.
int32_t namedBone(const data::BmdModel& model, const std::string& name) {
    // Searching from the back lets the later of two equal names win: for bones a, b, a the name
    // "a" gives 2. The test runs before the decrement, so the unsigned index stops cleanly at 0
    // and an empty skeleton is skipped.
    for (size_t i = model.bones.size(); i-- > 0;)
        if (model.bones[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace

// Gives exactly one point per entry, in the same order; a null entry means the actor's own
// position. Without an action or a model there are no bones, and bone entries take the lifted
// fallback.
std::vector<gfx::V3> Game::attachPoints(const Actor& actor, const std::vector<const gfx::monsterfx::At*>& points) {
    const data::BmdModel* model = actor.action >= 0 ? loadModel(actor.modelPath) : nullptr;
    const std::vector<gfx::M4> bones = model ? poseBones(actor) : std::vector<gfx::M4>{};
    const gfx::M4 place = modelTransform(actor);
    std::vector<gfx::V3> out;
    out.reserve(points.size());
    for (const gfx::monsterfx::At* at : points) {
        const gfx::V3 offset = at ? at->offset : gfx::V3{};
        int32_t index = at ? at->bone : -1;
        if (at && !at->boneName.empty()) {
            const int32_t named = model ? namedBone(*model, at->boneName) : -1;
            // -2 marks a name that was not found. It must differ from -1, which asks for the
            // actor's own position, so that a missing bone lands above the feet instead of on
            // them.
            index = named >= 0 ? named : -2;
        }
        if (index == -1) {
            out.push_back(actor.position() + offset);
        } else if (index < 0 || size_t(index) >= bones.size()) {
            // The offset is added along the world axes here: an actor at z 50 with an offset of z
            // 10 gives z 160.
            out.push_back({actor.x + offset.x, actor.y + offset.y, actor.z + kMissingBoneLift + offset.z});
        } else {
            // Here the offset is in the bone's own space, so it turns with both the pose and the
            // actor.
            out.push_back(gfx::transformPoint(gfx::multiply(place, bones[size_t(index)]), offset));
        }
    }
    return out;
}

bool Game::namedBonePoint(uint32_t actorId, const std::string& boneName, gfx::V3& out) {
    const Actor* a = findActor(actorId);
    if (!a || a->action < 0) return false;
    const data::BmdModel* model = loadModel(a->modelPath);
    // The bone is checked first because attachPoints would answer a missing one with its fallback
    // point. On false, out is left untouched.
    if (!model || namedBone(*model, boneName) < 0) return false;
    const gfx::monsterfx::At at = gfx::monsterfx::At::named(boneName);
    out = attachPoints(*a, {&at}).front();
    return true;
}

void Game::monsterTickFx(Actor& actor, float flicker) {
    // Cleared before the early return, so an actor that has lost its body does not keep the last
    // tick's glows and sprites.
    actor.fxPoints.clear();
    actor.fxItems.clear();
    if (actor.bodyId < 0) return;
    gfx::monsterfx::TickInput in;
    in.modelType = actor.bodyId;
    in.action = actor.action;
    in.frame = actor.frame;
    in.flicker = flicker;
    in.dying = actor.dead || actor.state == kStateDying || actor.state == kStateDead;
    in.map = mapNumber;
    // Other kinds pass -1, so an NPC whose index is 69, 73 or 75 does not set off the rules for
    // those monster numbers.
    in.monster = actor.kind == kActorMonster ? actor.monsterIndex : -1;
    const bool countsBones = actor.bodyId == 330 || actor.bodyId == 351 || in.monster == 69;
    const data::BmdModel* model = countsBones ? loadModel(actor.modelPath) : nullptr;
    const int32_t boneCount = model ? static_cast<int32_t>(model->bones.size()) : 0;
    // Only these two bodies hand the count to the tick rules; monster 69's count goes to
    // monsterSparks alone.
    if (actor.bodyId == 330 || actor.bodyId == 351) in.boneCount = boneCount;
    in.timeMs = nowMs();
    // The rules key on the monster number's special kind on this map, not
    // on the catalog row's effect kind that the body and death rules use.
    in.effectKind = monsterFxKind(actor.monsterIndex, actor.kind == kActorPlayer, mapNumber);

    const gfx::monsterfx::Random draw = [this] { return random(); };
    gfx::monsterfx::FxSet program;
    // These calls share one program, and the later three also share the game's random source, so
    // changing their order can change which draws each one gets.
    if (in.monster == 73) gfx::monsterfx::monster73Chains(program);
    gfx::monsterfx::tickRules(in, draw, program);
    if (in.monster == 69 || in.monster == 75) gfx::monsterfx::monsterSparks(in.monster, boneCount, draw, program);
    gfx::monsterfx::bossEyes(in.modelType, in.action, draw, program);
    runMonsterProgram(actor, program);
    // Returns at once for bodies other than 401 and 406.
    bossSkillStep(actor);
}

void Game::runMonsterProgram(Actor& actor, const gfx::monsterfx::FxSet& program) {
    for (const int32_t id : program.sounds) {
        const std::string file = gfx::npcSoundFile(id, mapNumber);
        if (!file.empty()) playSound(file, nullptr, 1.0f);
    }
    for (const gfx::monsterfx::Glow& g : program.glows) actor.fxItems.push_back({actor.x, actor.y, g.range, g.r, g.g, g.b});
    if (!program.attachments.empty()) {
        const data::BmdModel* model = loadModel(actor.modelPath);
        for (const gfx::monsterfx::Attachment& a : program.attachments) {
            int32_t bone = a.bone;
            // A name overrides the number. An unknown name drops the sprite, whereas attachPoints
            // would still give a point above the feet.
            if (!a.boneName.empty()) bone = model ? namedBone(*model, a.boneName) : -1;
            if (bone < 0) continue;
            gfx::BoneSprite s;
            s.bone = bone;
            s.offset = a.offset;
            s.texture = gfx::monsterfx::glowTexture(a.textureId);
            s.size = a.size;
            s.colour[0] = a.colour.x;
            s.colour[1] = a.colour.y;
            s.colour[2] = a.colour.z;
            s.rotation = a.rotation;
            actor.fxPoints.push_back(std::move(s));
        }
    }
    // Sounds, glows and sprites are done by now, so a program with nothing else skips the ground
    // light and the pose.
    if (program.groundMarks.empty() && program.particles.empty() && program.joints.empty()) return;
    const bool needsLight = !program.groundMarks.empty() || !program.particles.empty();
    // With joints alone the white value is only a placeholder: marks and particles are its sole
    // readers.
    const gfx::V3 ground = needsLight ? actorGroundLight(actor) : gfx::V3(1, 1, 1);
    const float groundLight[3] = {ground.x, ground.y, ground.z};
    for (const gfx::monsterfx::DecalRequest& m : program.groundMarks)
        loadedMap.groundMarks.add(m.type, {actor.x + m.dx, actor.y + m.dy, actor.z}, m.rotation, groundLight, m.size,
                        [this] { return random(); });

    // Every point of the call at once, on one pose.
    std::vector<const gfx::monsterfx::At*> wanted;
    // The order of this list is a contract with the loops below: both ends of each joint, then one
    // point per particle, then a pair for each aimed particle. The pointers refer into the
    // program, which must stay unchanged until the points are found.
    for (const gfx::monsterfx::JointRequest& j : program.joints) wanted.insert(wanted.end(), {&j.from, &j.to});
    for (const gfx::monsterfx::ParticleRequest& p : program.particles) wanted.push_back(&p.at);
    for (const gfx::monsterfx::ParticleRequest& p : program.particles)
        if (p.aim) wanted.insert(wanted.end(), {&p.aimFrom, &p.aimTo});
    const std::vector<gfx::V3> points = attachPoints(actor, wanted);
    size_t next = 0;
    const gfx::V3 heading{0, 0, actor.facing};
    for (const gfx::monsterfx::JointRequest& j : program.joints) {
        const gfx::V3 a = points[next++], b = points[next++];
        createJoint(j.kind, j.subType, a, b, 0, j.width, j.useHeading ? heading : j.angle, -1, 0, 0);
    }
    // Aim pairs start after all the particle points. With one joint and two particles, the second
    // aimed, the joint takes points 0 and 1, the particles 2 and 3, and the aim pair 4 and 5; this
    // gives 2 + 2 = 4.
    size_t aimNext = next + program.particles.size();
    for (const gfx::monsterfx::ParticleRequest& p : program.particles) {
        const gfx::V3 at = points[next++];
        gfx::V3 light = p.groundLight ? ground : p.light;
        gfx::V3 angle = p.useHeading ? heading : p.angle;
        if (p.aim) {
            // Advances only for aimed particles, matching the condition under which the pairs were
            // added.
            const gfx::V3 from = points[aimNext++], to = points[aimNext++];
            gfx::V3 aimAngle;
            const float length = gfx::turnTowards(from, aimAngle, to, 360.0f);
            angle = {aimAngle.x, 0, aimAngle.z};
            // The distance travels to the particle in the light's x, replacing whatever colour
            // value was there, ground light included.
            if (p.aimLength) light.x = length;
        }
        particle(p.type, at, angle, light, p.subType, p.scale, -1);
    }
}

}  // namespace ovira::client
