// What floats over the actors: the fade and quads of the damage numbers, the
// PK level of a player and the colour of its name, the height at which a
// name or bubble sits, and the entry that puts a speech bubble over an
// actor. Drawing them is the interface's.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/game.h"
#include "game/game_rules.h"

namespace ovira::client {

namespace {

// PK level of a player without a viewport record.
constexpr int32_t kUnknownPkLevel = 3;
constexpr float kBubbleLift = 60.0f;

}  // namespace

float DamageNumber::alpha() const { return std::clamp(age * 0.4f, 0.0f, 1.0f); }

std::vector<DigitQuad> DamageNumber::layout() const {
    if (value == -1) return {DigitQuad{0, 0, 45, 20, 0, 0.53125f, 0.125f, 1}};
    // Only the miss is negative; the digits of the magnitude keep any other
    // value inside the digit strip.
    const std::string digits = std::to_string(std::abs(static_cast<int64_t>(value)));
    const float n = static_cast<float>(digits.size());
    const float s = scale;
    float x = -5.0f * n - 0.125f * n * s;
    float y = -0.125f * n * s;
    std::vector<DigitQuad> quads;
    quads.reserve(digits.size());
    for (char c : digits) {
        const float left = static_cast<float>(c - '0') / 16.0f;
        quads.push_back({x, y, s, s, left, 0, left + 0.0625f, 0.5f});
        x += 0.5f * s;
        y += 0.5f * s;
    }
    return quads;
}

int32_t Game::pkLevel(const Actor& actor) const {
    if (heroActor() == &actor) return session.world.pkLevel;
    const auto found = session.world.viewport.find(static_cast<int32_t>(actor.id));
    return found == session.world.viewport.end() ? kUnknownPkLevel : found->second.pkLevel;
}

uint32_t Game::pkColor(int32_t level) {
    switch (level) {
        case 0: return 0xFFF0FF96;  // light green
        case 1: return 0xFFFF7864;  // blue
        case 2: return 0xFFFFB48C;  // light blue
        case 4: return 0xFF3C96FF;  // orange
        case 5: return 0xFF1E50FF;  // red-orange
        default: return level >= 6 ? 0xFF0000FF : 0xFFFFDCC8;  // red; else pale, the normal name
    }
}

float Game::bubbleHeight(const Actor& actor) const {
    const bool player = actor.kind == kActorPlayer;
    const int32_t model = player ? kPlayerBody : bodyModelNumber(actor.modelPath);
    const int32_t monster = player ? -1 : actor.monsterIndex;
    return bubble::headHeight(model, monster) + actor.z + kBubbleLift;
}

bool Game::speechBubble(Actor& actor, const std::string& line, int value) {
    if (!actorVisible(actor)) return false;
    const int32_t colourKind = actor.kind == kActorNpc ? 0 : actor.kind == kActorMonster ? 3 : pkLevel(actor);
    return bubble::show(mapLife.bubbles, actorName(actor), line, actor.id, value, colourKind, bubbleGuild(actor),
                        actor.viewGeneration);
}

const Actor* Game::bubbleSpeaker(uint32_t actorId, int32_t generation) const {
    const Actor* actor = findActor(actorId);
    return actor && actor->viewGeneration == generation ? actor : nullptr;
}

}  // namespace ovira::client
