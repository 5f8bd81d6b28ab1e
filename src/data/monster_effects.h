// Monster skill effect scripts (monster_skill_fx.txt): units of timed steps
// that show a monster's skill, their all-or-nothing parser, and where a step
// fires (target points, heading).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {

// Target codes of a step.
enum FxTarget : int32_t { kFxMonster = 0, kFxTarget = 1, kFxAim = 2, kFxFront = 3, kFxArea = 4 };
// Step kinds; a "skill42" line calls a skill's own effect at the anchor points.
enum FxKind : int32_t { kFxEffect = 0, kFxJoint = 1, kFxSkillCall = 2, kFxModel = 3, kFxSound = 4, kFxSpark = 5 };

// Legacy units (skills of the reference edition) live above the plain ids.
inline constexpr int32_t kFxLegacyBase = 100000;

struct FxStep {
    int32_t kind = 0;
    int32_t type = 0;
    int32_t sub = 0;
    int32_t where = 2;
    int32_t to = 2;
    int32_t delay = 0;
    int32_t repeat = 1;
    float width = 20.0f;
    std::string file;
    float scale = 1.0f;
    int32_t life = 25;
    float height = 0.0f;
    bool additive = true;
};

struct FxUnit {
    int32_t id = 0;
    int32_t action = -3;  // -1 attack, -2 magic attack, -3 none, 0..63 model action
    int32_t delay = 0;
    std::string name;
    bool noEffect = false;
    std::string reason;
    std::vector<FxStep> steps;
};

struct MonsterSkillFxScript {
    std::map<int32_t, FxUnit> units;

    // All or nothing: on an error units stay as they were and the text is
    // "monster_skill_fx.txt linha N: message".
    bool parse(std::string_view text, std::string* error);
};

// "<path>: nao encontrado" when unreadable; the script is replaced only on
// success.
bool readMonsterSkillFx(MonsterSkillFxScript& script, const std::string& path, std::string* error);

using FxPoint = std::array<float, 3>;

struct FxContext {
    FxPoint caster{};
    FxPoint target{};
    FxPoint aim{};
    bool hasTarget = false;
    float heading = 0.0f;  // degrees
    int32_t shape = 0;     // 0 circle, 1 line, 4 cone
    int32_t coneAngle = 0;
    int32_t areaSize = 0;  // tiles of 100 units
};

std::vector<FxPoint> fxTargetPoints(int32_t code, int32_t count, const FxContext& context);
float headingDegrees(const FxPoint& from, const FxPoint& to, float defaultHeading);

}  // namespace ovira::client
