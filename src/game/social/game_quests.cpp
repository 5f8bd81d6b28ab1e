// The game's side of quests and NPC dialogue: the hero facts and texts the
// quest engine reads, the dialogue window's clicks and accept button, the
// dialogue table lookups of the windows, and the skill-master effect.
#include <string>

#include "game/game.h"
#include "net/requests.h"

namespace ovira::client {
namespace {

constexpr const char* kDialogSound = "Sound/iCreateWindow.wav";
constexpr const char* kSkillMasterSound = "Sound/nMalonSkillMaster.wav";
constexpr int32_t kSkillMasterJoint = 1551;
constexpr int32_t kSkillMasterJoints = 15;
constexpr int32_t kSkillMasterEffect = 1566;
constexpr int32_t kSkillMasterAction = 142;
constexpr float kUpperRingHeight = 200.0f;
constexpr float kJointWidth = 40.0f;

// Gives null for a number outside the table, so each caller must check. The pointer refers into
// the vector and is good only while that is unchanged.
const data::DialogEntry* dialogRecord(const std::vector<data::DialogEntry>& dialogs, int32_t number) {
    if (number < 0 || static_cast<size_t>(number) >= dialogs.size()) return nullptr;
    return &dialogs[static_cast<size_t>(number)];
}

}  // namespace

// Built afresh for each use. It holds a pointer to currentQuest, so it must not be kept beyond the
// world it was made from.
quest::Context Game::questContext() {
    WorldState& w = session.world;
    // The class byte keeps the class in its top three bits and the second
    // stage in bit 4, in the character list as in the hero's own data.
    uint8_t classByte = w.heroClass;
    for (const auto& entry : session.characterList.entries) {
        // The selected character's list entry overrides heroClass. The emptiness test protects
        // front(), which is undefined on an empty container.
        if (entry.name == selectedCharacter() && !entry.appearance.empty()) classByte = entry.appearance.front();
    }
    // A class byte of 0x30 gives class 1 and, because bit 4 is set, bits 9; 0x20 gives 1 for both.
    const int32_t heroCls = (classByte >> 5) & 7;
    const int32_t bits = heroCls | ((classByte & 0x10) ? 8 : 0);
    // A level of 0 or less in the world state counts as not set, and the character's level is used
    // instead.
    const int64_t level = w.level > 0 ? w.level : charLevel();
    return quest::Context{quests, w.questBytes, &w.currentQuest, heroCls, bits, level, w.money, w.inventory};
}

quest::Texts Game::questTexts() const {
    quest::Texts t;
    // The lambdas capture this, so the returned Texts must not outlive the Game. Overrides are
    // searched first and work even for numbers outside the dialogue table, which dialogText does
    // not allow.
    t.text = [this](int32_t number) -> std::string {
        if (const auto o = dialogTextOverrides.find(number); o != dialogTextOverrides.end()) return o->second;
        const data::DialogEntry* d = dialogRecord(dialogs, number);
        return d ? d->text : std::string();
    };
    t.answer = [this](int32_t number, int32_t answer) -> std::string {
        // Overrides are keyed by number * 100 + answer, so answer 3 of dialogue 12 is 1203.
        // Answers must stay below 100, or they would run into the next dialogue's keys.
        if (const auto o = dialogAnswerOverrides.find(number * 100 + answer); o != dialogAnswerOverrides.end())
            return o->second;
        const data::DialogEntry* d = dialogRecord(dialogs, number);
        if (!d || answer < 0 || static_cast<size_t>(answer) >= d->answers.size()) return std::string();
        return d->answers[static_cast<size_t>(answer)];
    };
    t.answerCount = [this](int32_t number) {
        const data::DialogEntry* d = dialogRecord(dialogs, number);
        return d ? d->answerCount : 0;
    };
    t.closing = text(609, "Conversa encerrada");
    t.wrap = wrapByCharacters;
    return t;
}

void Game::dialogOpen() {
    quest::openNpcTalk(worldLife.dialog, questContext(), session.world.highestQuest, questTexts());
}

// Returns true only when an answer row was hit, so other clicks can be passed on. The dialogue
// decides the outcome, and this method sends what follows from it.
bool Game::dialogClick(int32_t x, int32_t y) {
    if (worldLife.dialog.kind == 0) return false;
    const int32_t row = worldLife.dialog.answerAt(x, y);
    if (row < 0) return false;
    const quest::Context context = questContext();
    const quest::Outcome outcome = worldLife.dialog.answer(row, dialogs, context, questTexts());
    // Acceptance is sent before the close below, so when one answer does both, the server gets the
    // quest state first.
    if (outcome.accepted)
        session.send(proto::buildQuestStateSet(static_cast<uint8_t>(context.questNumber()), 1));
    if (outcome.ended) {
        worldLife.dialog.kind = 0;
        session.send(proto::buildWindowClose());
    }
    playSound(kDialogSound, nullptr, 1.0f);
    return true;
}

// The kind is tested first, so the items are examined only for a dialogue of kind 1.
bool Game::questAcceptable() {
    return worldLife.dialog.kind == 1 && questItemsReady(worldLife.dialog, questContext());
}

bool Game::questAccept() {
    // The condition is tested again here, so a call without a ready quest sends nothing. Accepting
    // this way leaves the dialogue open, unlike an answer that ends the talk.
    if (!questAcceptable()) return false;
    session.send(proto::buildQuestStateSet(static_cast<uint8_t>(session.world.currentQuest), 1));
    playSound(kDialogSound, nullptr, 1.0f);
    return true;
}

// The record must exist before an override is considered, so a number outside the table gives an
// empty string.
std::string Game::dialogText(int32_t number) const {
    const data::DialogEntry* d = dialogRecord(dialogs, number);
    if (!d) return std::string();
    if (const auto o = dialogTextOverrides.find(number); o != dialogTextOverrides.end()) return o->second;
    return d->text;
}

int32_t Game::eventTableValue(int32_t dialogue, int32_t column) const {
    const data::DialogEntry* d = dialogRecord(dialogs, dialogue);
    // A missing dialogue or column gives -1, the same as a stored -1.
    if (!d || column < 0 || static_cast<size_t>(column) >= d->next.size()) return -1;
    return d->next[static_cast<size_t>(column)];
}

// Kind 200 shows the lower ring and the effect and stops there. Kinds 201 to 203 add the upper
// ring and set up the model again, and 201 changes the class first. The sound comes before the
// checks, so it plays even when the actor is not in view.
void Game::skillMasterFx(const QuestReward& record) {
    playSound(kSkillMasterSound, nullptr, 1.0f);
    Actor* actor = findActor(static_cast<uint32_t>(record.id));
    if (!actor || record.kind < 200 || record.kind > 203) return;
    const bool upperRing = record.kind != 200;
    EffectRequest ring;
    ring.type = kSkillMasterJoint;
    ring.position = ring.endPoint = actor->position();
    ring.angles = {0, 0, actor->facing};
    ring.owner = static_cast<int32_t>(actor->id);
    ring.width = kJointWidth;
    // Copied once the shared fields are set. The end point has to be moved along with the raised
    // position, or it would stay at the lower ring.
    EffectRequest upper = ring;
    upper.subType = 10;
    upper.position.z += kUpperRingHeight;
    upper.endPoint = upper.position;
    // This makes 15 joints for kind 200 and 30 for the others, half of them 200 units higher.
    for (int32_t i = 0; i < kSkillMasterJoints; ++i) {
        createJoint(ring);
        if (upperRing) createJoint(upper);
    }
    spawnEffect(kSkillMasterEffect, 0, actor->position(), actor->id, {0, 0, actor->facing});
    if (!upperRing) return;
    if (record.kind == 201) {
        // The flags carry the new class in bits 5..7 and the second stage in
        // bit 4 (bit 8 in the wider form).
        actor->appearance.cls = (record.value >> 5) & 7;
        // A value of 0x30 gives class 1 with the second stage from bit 4; 0x120 gives class 1 as
        // well, with the stage from bit 8.
        actor->appearance.evolved = (record.value & 0x10) || (record.value & 0x100) ? 1 : 0;
        if (actor->kind == kActorPlayer) actor->monsterIndex = actor->appearance.cls;
    }
    // The class has to be written before this call, or the model would be set up from the old one.
    // The action follows so that it starts on the new model.
    setupActorModel(*actor);
    setAction(*actor, kSkillMasterAction);
    playSound(kSkillMasterSound, nullptr, 1.0f);
}

}  // namespace ovira::client
