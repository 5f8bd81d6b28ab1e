// The action script's verbs that act on the host (pointer, keys, settings,
// windows, camera) and on the demo server (bosses, states, buffs, frames and
// a dressed-up second player).
#include <array>
#include <cstdlib>
#include <cstring>

#include "data/appearance.h"
#include "data/text.h"
#include "demo/auto_script.h"
#include "demo/auto_script_args.h"
#include "demo/script_keys.h"
#include "game/game.h"
#include "ui/ui.h"

namespace ovira::client {

namespace {

// Boss state that "mskill" waits out.
constexpr double kBossAppearSeconds = 5.0;
// Counted from the start of the step, not from the boss's arrival: a boss first seen at 2.0 s is
// already past it and gets its skill in that same frame.
constexpr double kBossSettleSeconds = 1.5;

// The showcase players of "outro" are numbered across the whole run.
uint16_t gShowcaseCounter = 768;

}  // namespace

// Returning without finish() keeps the step current, so it is tried again next frame until enough
// frame time has been summed. The default is one second; 0, or a text that is no number, ends it
// on the first try.
void AutoScript::verbWait(const Step& step, const Actor&) {
    if (elapsed_ >= argReal(step.args, 0, 1.0)) finish(true, "");
}

// The pointer, click, shot and window-opening verbs end as ok even without their hook, so a script
// still runs through on a shell that left those slots empty.
void AutoScript::verbShot(const Step& step, const Actor&) {
    if (shotHook) shotHook(step.args.empty() ? std::string("shot") : step.args[0]);
    finish(true, "");
}

void AutoScript::verbMouse(const Step& step, const Actor&) {
    if (pointerHook && step.args.size() >= 2) pointerHook(argInt(step.args, 0, 0), argInt(step.args, 1, 0));
    finish(true, "");
}

void AutoScript::verbClick(const Step& step, const Actor&) {
    if (clickHook && step.args.size() >= 2) clickHook(argInt(step.args, 0, 0), argInt(step.args, 1, 0));
    finish(true, "");
}

// Unlike verbMouse, a missing hook or coordinate fails the step here instead of being passed over.
void AutoScript::verbCursor(const Step& step, const Actor&) {
    if (!cursorHook || step.args.size() < 2) {
        finish(false, "cursor precisa do host e de X:Y");
        return;
    }
    cursorHook(argInt(step.args, 0, 0), argInt(step.args, 1, 0));
    finish(true, "");
}

void AutoScript::verbKey(const Step& step, const Actor&) {
    const std::string name = step.args.empty() ? std::string() : step.args[0];
    UiKey key{};
    // The name is checked before the hook, so a misspelt key is reported with the list of known
    // ones even when no interface is attached.
    if (!scriptKey(KeyScript::Action, name, key)) {
        finish(false, "tecla desconhecida: '" + name + "' (conhecidas: " + scriptKeyNames(KeyScript::Action) + ")");
        return;
    }
    if (!keyHook) {
        finish(false, "tecla precisa da Ui (host)");
        return;
    }
    keyHook(key);
    finish(true, name);
}

void AutoScript::verbPref(const Step& step, const Actor&) {
    if (!prefHook || step.args.size() < 2) {
        finish(false, "pref precisa da janela de configura\xC3\xA7\xC3\xB5" "es (host) e de CHAVE:VALOR");
        return;
    }
    // The hook's answer decides the result: a setting it turns down is recorded as a failed step.
    const bool ok = prefHook(step.args[0], step.args[1]);
    finish(ok, step.args[0] + "=" + step.args[1]);
}

void AutoScript::verbOpen(const Step& step, const Actor&) {
    if (openHook) openHook(step.args.empty() ? std::string("none") : step.args[0]);
    finish(true, "");
}

void AutoScript::verbCamera(const Step& step, const Actor&) {
    if (step.args.empty()) {
        finish(false, "camera:DIST[:YAW:PITCH:FOV[:Z]]");
        return;
    }
    gfx::Camera& camera = game_.camera;
    camera.freeMode = false;
    camera.distance = static_cast<float>(argReal(step.args, 0, 0));
    // Only the arguments present are applied, and the others leave the camera as it was. An
    // argument that is present but empty reads as 0 and does overwrite the value.
    if (step.args.size() > 1) camera.yaw = static_cast<float>(argReal(step.args, 1, 0));
    if (step.args.size() > 2) camera.pitch = static_cast<float>(argReal(step.args, 2, 0));
    if (step.args.size() > 3) camera.fov = static_cast<float>(argReal(step.args, 3, 0));
    if (step.args.size() > 4) game_.cameraRig.heightOffset = static_cast<float>(argReal(step.args, 4, 0));
    finish(true, formatString("dist %.0f", static_cast<double>(camera.distance)));
}

void AutoScript::verbAttack(const Step&, const Actor&) {
    game_.heroAttack();
    finish(true, "golpe");
}

void AutoScript::verbAlt(const Step&, const Actor&) {
    game_.setAltHeld(true);
    game_.setAltHeld(false);
    // Read after the release, so the note tells the label state that a whole tap of the key leaves
    // behind.
    finish(true, game_.groundLabelsShown() ? "ground labels on" : "ground labels off");
}

void AutoScript::verbHover(const Step& step, const Actor&) {
    const int monsterClass = argInt(step.args, 0, 0);
    const double seconds = argReal(step.args, 1, 10.0);
    // Class 0, a negative one or no argument lets go of the actor: id 0 goes to the hook and the
    // step ends at once.
    if (monsterClass < 1) {
        if (hoverHook) hoverHook(0);
        finish(true, "cursor released");
        return;
    }
    // The search runs again every frame and comes before the time check, so an actor that shows up
    // in the last frame still counts. The class must be in view only once; the step ends as soon
    // as it is found.
    if (const Actor* actor = nearestOfClass(monsterClass)) {
        if (hoverHook) hoverHook(actor->id);
        finish(true, formatString("actor %u class %d at %d,%d: %s", static_cast<unsigned>(actor->id), monsterClass,
                                  actor->tileX, actor->tileY, game_.actorName(*actor).c_str()));
        return;
    }
    if (elapsed_ > seconds) {
        finish(false, formatString("no living actor of class %d in view after %.1f s", monsterClass, seconds));
    }
}

// Points at the first bag item that matches, either by exact index or, with "wide", any index from
// 512 up (511 is skipped, 512 taken). There is no waiting: without a match the step fails in its
// first frame. A missing argument becomes -1, which matches nothing because negative indexes are
// skipped earlier.
void AutoScript::verbMousebag(const Step& step, const Actor&) {
    const bool wide = !step.args.empty() && step.args[0] == "wide";
    const int wanted = wide ? -1 : argInt(step.args, 0, -1);
    for (const auto& [slot, item] : game_.session.world.inventory) {
        if (slot < 12 || item.index < 0) continue;
        if (wide ? item.index < 512 : item.index != wanted) continue;
        int32_t width = 0, height = 0;
        game_.itemSize(item.index, width, height);
        // An item without a usable size is treated as one cell, since bagSlotCursor refuses an
        // empty size and the item would then be passed over.
        if (width < 1 || height < 1) width = height = 1;
        int x = 0, y = 0;
        if (!bagSlotCursor(slot, width, height, x, y)) continue;
        // The bag hook is preferred because it also gets the slot and size; the plain pointer hook
        // gets just the computed point.
        if (bagPointerHook)
            bagPointerHook(slot, width, height, x, y);
        else if (pointerHook)
            pointerHook(x, y);
        finish(true, formatString("item %u in bag slot %d (%dx%d): cursor %d,%d", static_cast<unsigned>(item.index),
                                  slot, width, height, x, y));
        return;
    }
    finish(false, wide ? std::string("no item >= 512 in the bag") : formatString("no item %d in the bag", wanted));
}

void AutoScript::verbMskill(const Step& step, const Actor&) {
    if (!bossSpawnHook || !bossSkillHook || step.args.size() < 2) {
        finish(false, "mskill needs the demo server (--demo) and CLASS:UNIT");
        return;
    }
    const int monsterClass = argInt(step.args, 0, 0);
    // phase_ makes the spawn happen once although the verb runs every frame. The returned id is
    // kept in scratch_, and the boss is looked up from the next frame on.
    if (phase_ == 0) {
        scratch_ = bossSpawnHook(monsterClass);
        phase_ = 1;
        return;
    }
    const Actor* boss = game_.findActor(static_cast<uint32_t>(scratch_));
    // A dying boss counts as absent, so the step then runs into the time limit instead of ordering
    // a skill from it.
    if (boss && boss->state != kStateDying) {
        if (elapsed_ < kBossSettleSeconds) return;
        bossSkillHook(argUnsigned(step.args, 1, 0), argInt(step.args, 2, 0), argInt(step.args, 3, 255),
                      argInt(step.args, 4, 0), argInt(step.args, 5, 0));
        finish(true, formatString("class %d unit %s", monsterClass, step.args[1].c_str()));
        return;
    }
    if (elapsed_ > kBossAppearSeconds) finish(false, formatString("boss class %d did not appear", monsterClass));
}

void AutoScript::verbSrv(const Step& step, const Actor& hero) {
    std::string hex;
    // The arguments are glued back together without a separator, so the hexadecimal text may be
    // spread over several of them.
    for (const std::string& a : step.args) hex += a;
    const std::string heroHex = formatString("%04X", static_cast<unsigned>(hero.id));
    // U and L are not hexadecimal digits, so the two placeholders cannot be mistaken for data, and
    // the inserted digits never form a new one, which ends the loop. With hero id 0x2F00,
    // "C1050FEU" becomes "C1050F2F00".
    for (size_t at; (at = hex.find("EU")) != std::string::npos;) hex.replace(at, 2, heroHex);
    if (hex.find("AL") != std::string::npos) {
        const Actor* monster = nearestActor(kActorMonster, true, 99);
        // With no monster found the id is written as 0000 and the frame still goes out.
        const std::string monsterHex = formatString("%04X", monster ? static_cast<unsigned>(monster->id) : 0u);
        for (size_t at; (at = hex.find("AL")) != std::string::npos;) hex.replace(at, 2, monsterHex);
    }
    // Frames joined by "+" go out together: the client reads them in one
    // pump, as one batch of frames.
    std::vector<std::vector<uint8_t>> frames;
    // Parsing has to follow the replacements, as the placeholders are not hexadecimal. All frames
    // are parsed before the first is sent, so one bad frame holds back the whole batch.
    if (!frameHook || !scriptServerFrames(hex, frames)) {
        finish(false, "srv needs the demo server (--demo) and a C1 / C2 frame (several joined by '+'); got '" + hex +
                          "'" + (frameHook ? "" : " without the demo server"));
        return;
    }
    for (const std::vector<uint8_t>& frame : frames) frameHook(frame);
    finish(true, hex);
}

void AutoScript::verbState(const Step& step, const Actor&) {
    const bool known = step.args.size() >= 2 && (step.args[0] == "heroi" || step.args[0] == "chefe");
    if (!statesHook || !known) {
        finish(false, "estado needs the demo server (--demo) and heroi|chefe:HEX");
        return;
    }
    // Targets are negative numbers shared by the demo hooks: -1 is the hero, -2 the boss and, in
    // verbBuffOrSpell, -3 the other player.
    statesHook(step.args[0] == "heroi" ? -1 : -2, argHex(step.args, 1, 0));
    finish(true, step.args[0] + " " + step.args[1]);
}

// Serves two verbs, told apart by step.verb, and asks only for the hook of the one in use. The
// value is read in base 16 for "buff" but base 10 for a spell: "10" means 16 in the first case and
// 10 in the second.
void AutoScript::verbBuffOrSpell(const Step& step, const Actor&) {
    const bool buff = step.verb == "buff";
    const bool known = step.args.size() >= 2 && (step.args[0] == "heroi" || step.args[0] == "outro");
    if ((buff ? !buffHook : !magicHook) || !known) {
        finish(false, step.verb + " precisa do demo (--demo) e de heroi|outro:" + (buff ? "HEX" : "SKILL"));
        return;
    }
    const int who = step.args[0] == "heroi" ? -1 : -3;
    if (buff) {
        buffHook(who, static_cast<uint32_t>(argHex(step.args, 1, 0)));
    } else {
        magicHook(who, argInt(step.args, 1, 0));
    }
    finish(true, step.verb + " " + step.args[0] + " " + step.args[1]);
}

void AutoScript::verbWindow(const Step& step, const Actor&) {
    if (!windowHook || step.args.empty()) {
        finish(false, "janela precisa do demo (--demo) e do tipo N");
        return;
    }
    windowHook(argInt(step.args, 0, 0));
    finish(true, "tipo " + step.args[0]);
}

// Builds a player out of raw server frames: checks the options, packs the equipment into 13
// appearance bytes and sends a view frame through frameHook, preceded by an extra frame for levels
// above 13 or an "an" level. Everything happens in one frame of the step.
void AutoScript::verbOtherPlayer(const Step& step, const Actor& hero) {
    if (!frameHook || step.args.size() < 4) {
        finish(false, "outro precisa da demo (--demo) e de DX:DY:ARMA:NIVEL");
        return;
    }
    const int x = hero.tileX + argInt(step.args, 0, 0);
    const int y = hero.tileY + argInt(step.args, 1, 0);
    const std::string& weaponText = step.args[2];
    const size_t slash = weaponText.find('/');
    // The weapon is either a plain number or GROUP/INDEX with 32 indexes to a group: "2/5" gives 2
    // * 32 + 5 = 69.
    const int weapon = slash == std::string::npos
                           ? argInt(step.args, 2, 0)
                           : std::atoi(weaponText.substr(0, slash).c_str()) * 32 +
                                 std::atoi(weaponText.substr(slash + 1).c_str());
    const int level = argInt(step.args, 3, 0);
    const int levelCode = appearanceLevelCode(level);

    bool excellent = false, ancient = false;
    int direction = 5, setIndex = -1, extraLevel = 0, wing = -1;
    const auto digitAt = [](const std::string& s, size_t i) {
        return s.size() > i && s[i] >= '0' && s[i] <= '9';
    };
    // Options may come in any order and unknown ones are ignored. The digit test keeps "a3" (wing
    // 3) apart from "anc" and "an5" (extra level 5), so "anc" must be compared before the "an"
    // prefix.
    for (size_t i = 4; i < step.args.size(); ++i) {
        const std::string& o = step.args[i];
        if (o == "exc") {
            excellent = true;
        } else if (o == "anc") {
            ancient = true;
        } else if (o.size() == 2 && o[0] == 'd') {
            // The low three bits of the characters '0' to '7' equal the digit itself, so "d3"
            // gives 3.
            direction = static_cast<uint8_t>(o[1]) & 7;
        } else if (o[0] == 's' && digitAt(o, 1)) {
            setIndex = std::atoi(o.c_str() + 1);
        } else if (o.size() > 2 && o[0] == 'a' && o[1] == 'n') {
            extraLevel = std::atoi(o.c_str() + 2);
        } else if (o[0] == 'a' && digitAt(o, 1)) {
            wing = std::atoi(o.c_str() + 1);
        }
    }
    // Set 31 is kept back because it stands for "no set" in the packing below.
    if (setIndex > 30 || wing > 7) {
        finish(false, "outro: sI com I em 0..30, aW com W em 0..7");
        return;
    }
    // "7/30" is 254 and still passes; "7/31" is 255 and is refused.
    if (weapon < 0 || weapon > 254) {
        finish(false, formatString("outro: ARMA fora de 0..254 (o charset do 42.17 tem um byte); deu %d", weapon));
        return;
    }

    // Taken only after every check has passed, so a refused step uses up no number.
    const uint16_t number = gShowcaseCounter++;
    const bool setGiven = setIndex >= 0;
    const bool wingGiven = wing >= 0;
    if (level > 13 || extraLevel > 0) {
        // The length byte 33 is 5 header bytes, 4 id bytes and 12 values of 2 bytes. Change it
        // together with the size of the values array.
        std::vector<uint8_t> ext{0xC2, 0, 33, 0xF9, 0x42};
        // Both frames must carry the same number to mean the same player. Here the top bit is
        // cleared, while the view frame sets it: 768 is sent as 00 03 00 00 here and as 83 00
        // there.
        const uint32_t id = number & 0x7FFFu;
        for (int i = 0; i < 4; ++i) ext.push_back(static_cast<uint8_t>(id >> (8 * i)));
        std::array<uint16_t, 12> values{};
        values[0] = static_cast<uint16_t>(level);
        // Entries 2 to 6 carry the level only when a set was asked for, so that missing pieces
        // stay at 0.
        for (int i = 2; i <= 6; ++i) values[size_t(i)] = setGiven ? static_cast<uint16_t>(level) : 0;
        values[7] = static_cast<uint16_t>(extraLevel);
        for (uint16_t v : values) {
            ext.push_back(static_cast<uint8_t>(v));
            ext.push_back(static_cast<uint8_t>(v >> 8));
        }
        frameHook(ext);
    }

    const int setShown = setGiven ? setIndex : 31;
    // Wings 0 to 2 fit the two-bit field directly. There 3 means none of these, and wings 3 to 7
    // travel as 1 to 5 in wingExtra instead.
    const int wingBits = wingGiven && wing <= 2 ? wing : 3;
    const int wingExtra = !wingGiven || wing <= 2 ? 0 : wing == 7 ? 5 : wing - 2;
    // The factor has bits 0, 6, 9, 12, 15 and 18 set, so it repeats a three-bit code at those
    // places and leaves bits 3 to 5 empty. Code 3 gives 0xDB6C3, stored as 0D B6 C3 in look[6] to
    // look[8].
    const uint32_t levels = static_cast<uint32_t>(levelCode) * 0x49241u;
    const bool dressed = setGiven || wingGiven;
    std::array<uint8_t, 13> look{};
    look[0] = 0x20;
    look[1] = static_cast<uint8_t>(weapon);
    look[2] = 0xFF;
    // The low four bits of the set go into both halves of the byte: set 18 gives 18 & 15 = 2, thus
    // 0x22. Without a set, 31 gives 0xFF, the same as for an undressed player.
    look[3] = dressed ? static_cast<uint8_t>((setShown & 15) * 0x11) : 0xFF;
    look[4] = look[3];
    look[5] = dressed ? static_cast<uint8_t>(((setShown & 15) << 4) | (wingBits << 2) | 3) : 0xFF;
    look[6] = setGiven ? static_cast<uint8_t>(levels >> 16) : 0;
    look[7] = setGiven ? static_cast<uint8_t>(levels >> 8) : 0;
    // Without a set just the lowest copy of the level code remains.
    look[8] = setGiven ? static_cast<uint8_t>(levels) : static_cast<uint8_t>(levelCode);
    // The five upper bits are the fifth bit of the set number, once per piece, raised for sets 16
    // to 31. wingExtra is at most 5 and stays in the three bits below: wing 4 without a set gives
    // 0xF8 + 2 = 0xFA.
    look[9] = dressed ? static_cast<uint8_t>(wingExtra + (!setGiven || setShown >= 16 ? 0xF8 : 0)) : 0xF8;
    // Without a set only the top bit is raised; a set adds bits 1 to 6. The ancient flags follow
    // the same pattern.
    look[10] = excellent ? (setGiven ? 0xFE : 0x80) : 0;
    look[11] = ancient ? (setGiven ? 0xFE : 0x80) : 0;

    // The length byte 45 must match the final size: 9 bytes here, 13 of appearance, 7 zeros, 10 of
    // name, 3 for tile and direction, and 3 zeros of padding.
    std::vector<uint8_t> view{0xC2, 0, 45, 0x12, 1, static_cast<uint8_t>((number >> 8) | 0x80),
                              static_cast<uint8_t>(number), static_cast<uint8_t>(x), static_cast<uint8_t>(y)};
    view.insert(view.end(), look.begin(), look.end());
    view.resize(view.size() + 7, 0);
    char name[11] = {};
    // Seven letters and up to three digits fill the ten name bytes exactly, and the eleventh is
    // for the terminator. Number 768 gives "Vitrine0"; names repeat after 256 players. Shorter
    // names are padded by the zeroed array.
    std::snprintf(name, sizeof name, "Vitrine%d", number & 0xFF);
    view.insert(view.end(), name, name + 10);
    view.push_back(static_cast<uint8_t>(x));
    view.push_back(static_cast<uint8_t>(y));
    // The direction sits in the upper four bits: the default 5 is sent as 0x50.
    view.push_back(static_cast<uint8_t>(direction << 4));
    view.resize(45, 0);
    frameHook(view);

    finish(true, formatString("%s +%d (c\xC3\xB3" "digo %d)%s%s em %d,%d", weaponText.c_str(), level, levelCode,
                              excellent ? " exc" : "", ancient ? " anc" : "", x, y));
}

}  // namespace ovira::client
