// Pure animation, attack, effect-kind and sound rules of monsters and other
// actors drawn from their own models. Nothing is stored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {

struct ActorModel;

// N - 1 for a path "Monster/Monster<N>..."; -1 otherwise.
int32_t monsterNumberFromPath(std::string_view path);
float monsterActionSpeed(int32_t monsterNumber, int32_t action);
float animationRateFactor(bool playerLike, int32_t monsterNumber, int32_t cls, int32_t action, float frame,
                          bool listed, bool fastAttack);
int32_t monsterAttackGroup(int32_t type);
int32_t monsterAttackAction(int32_t group, int32_t skill, int32_t random, int32_t currentAction);
int32_t defaultMonsterAttackAction(int32_t monsterNumber, int32_t counter, int32_t random, int32_t random2);
int32_t pickActionVariant(bool fixed, int32_t type, int32_t action, int32_t random, int32_t random2);
int32_t stepWrapCheck(int32_t frame, int32_t frameCount, int32_t action, int32_t random);

struct SpecialActionRule {
    bool applies = false;
    int32_t action = -1;  // -1: the action stays
    bool hold = false;    // set without restarting from the first frame
};
SpecialActionRule specialActionRule(int32_t map, int32_t type, int32_t action, uint32_t flags);

float attachmentAnimationStep(int32_t kind, int32_t action);
int32_t monsterFxKind(int32_t type, bool suppressed, int32_t map);
int32_t actorEffectKind(const ActorModel* model, int32_t type);

struct AppearSound {
    int32_t action = -1;
    std::string sound;  // empty: none
};
AppearSound monsterAppearSound(int32_t type, bool playerModel);
std::string monsterVoiceSound(int32_t monsterNumber, int32_t index);

bool anyStartsWith(const std::vector<std::string>& list, std::string_view text);

}  // namespace ovira::client
