// The state bits of actors: the frames that switch them, the extension
// state word with the stun, and the running of the visual commands a change
// asks for.
#include "game/game.h"
#include "net/frame_cursor.h"

namespace ovira::client {

namespace {

constexpr uint64_t kStunBit = uint64_t{1} << 32;
// The two low bits of the extension word are also state bits.
constexpr uint32_t kSharedBits = 0x3;

// A removal command matches by type, and by sub-type unless it asks for any.
bool buffMatches(const BuffCommand& cmd, int32_t type, int32_t subType) {
    return type == cmd.id && (cmd.sub == kAnySubType || subType == cmd.sub);
}

}  // namespace

void Game::stateBitsPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 8) return;
    FrameCursor c(f, h + 1);
    const uint8_t mode = c.u8();
    const uint32_t bits = c.u32();
    Actor* a = findActor(c.u16be());
    if (!a) return;
    BuffState change;
    if (stateChange(a->flags, mode, bits, isPlayerLike(*a), a->isHero, change)) applyBuffFx(*a, change);
}

void Game::stateEffectEndPacket(const std::vector<uint8_t>& f, size_t h) {
    if (f.size() < h + 4) return;
    FrameCursor c(f, h + 1);
    const uint8_t effect = c.u8();
    Actor* a = findActor(c.u16be());
    if (!a) return;
    applyBuffFx(*a, effectEnded(a->flags, effect, isPlayerLike(*a)));
}

bool Game::statusPacket(uint32_t id, uint64_t value) {
    Actor* a = findActor(id & 0xFFFF);
    if (!a) return false;
    // The frame takes off only the low bits it set itself: a bit another
    // frame had already set stays.
    const uint32_t c = uint32_t(value) & kSharedBits;
    const uint32_t mine = a->buffAux & kSharedBits;
    const uint32_t gone = mine & ~c;
    const uint32_t oldFlags = a->flags;
    a->flags = (oldFlags | c) & ~gone;
    a->buffAux = (mine | (~oldFlags & c)) & ~gone & kSharedBits;
    const uint64_t old = a->stateBits;
    a->stateBits = value;
    if (a->isHero && ((old ^ value) & kStunBit))
        logEvent(value & kStunBit ? "atordoado: sem andar nem atacar" : "atordoamento terminou");
    return true;
}

void Game::applyBuffFx(Actor& actor, const BuffState& change) {
    actor.flags = change.state;
    for (const BuffCommand& cmd : change.commands) {
        switch (cmd.op) {
            case kBuffRemoveEffects:
                for (auto& e : effectList.slots)
                    if (e.live && e.owner == actor.id && buffMatches(cmd, e.type, e.subType)) e = {};
                break;
            case kBuffStartEffect:
                spawnEffect(cmd.id, cmd.sub, actor.position(), actor.id, {0, 0, actor.facing + cmd.angle});
                break;
            case kBuffRemoveJoints:
                jointList.kill(cmd.id, static_cast<int32_t>(actor.id), cmd.sub);
                break;
            case kBuffCreateJoints: {
                EffectRequest r;
                r.type = cmd.id;
                r.subType = cmd.sub;
                r.position = r.endPoint = actor.position();
                r.angles = {0, 0, actor.facing};
                r.owner = int32_t(actor.id);
                r.target = 0;
                r.value = 0;
                r.width = cmd.param;
                for (int32_t i = 0; i < cmd.count; ++i) createJoint(r);
                break;
            }
            case kBuffSound:
                playSound(cmd.id == kBuffSoundBarrier ? "Sound/eSoulBarrier.wav" : "Sound/eBloodAttack.wav",
                          cmd.positional ? &actor : nullptr, 1.0f);
                break;
            case kBuffTellHero:
                if (actor.isHero) chatLine(text(cmd.id, "Defesa e ataque melhorados com a bênção"), 1);
                break;
            default: break;
        }
    }
}

}  // namespace ovira::client
