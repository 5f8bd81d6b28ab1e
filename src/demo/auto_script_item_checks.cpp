// The action script's checks of the item windows: the pointer put on a
// ground item's name label, a slot of the inventory, the bag, an item's
// durability, and a value of the hero (life, a statistic, the level-up points) after the windows'
// clicks reached the server.
#include <string>

#include "data/text.h"
#include "demo/auto_script.h"
#include "demo/auto_script_args.h"
#include "game/game.h"

namespace ovira::client {

namespace {

// The patience when a step brings no seconds of its own: a check that does not hold yet returns
// without finishing, is tried again on the next call and fails once elapsed_ passes this.
constexpr double kItemWaitSeconds = 5.0;

// The flag known tells a misspelt name from a true zero, since both return 0. A new value needs
// its line before known is cleared.
int64_t heroValue(const WorldState& world, const std::string& name, bool& known) {
    known = true;
    if (name == "vida") return world.life;
    if (name == "mana") return world.mana;
    if (name == "forca") return world.strength;
    if (name == "agilidade") return world.agility;
    if (name == "vitalidade") return world.vitality;
    if (name == "energia") return world.energy;
    if (name == "pontos") return world.levelUpPoints;
    if (name == "zen") return world.money;
    known = false;
    return 0;
}

}  // namespace

// Without the hook there is nothing to wait for, so the step fails at once. With it, the label is
// asked for again on later calls until the hook returns true or the time runs out.
void AutoScript::verbNameLabel(const Step& step, const Actor&) {
    const int index = argInt(step.args, 0, 0);
    if (groundLabelHook && groundLabelHook(index)) {
        finish(true, formatString("r\xC3\xB3tulo %d", index));
    } else if (!groundLabelHook || elapsed_ > argReal(step.args, 1, kItemWaitSeconds)) {
        finish(false, formatString("nenhum r\xC3\xB3tulo de item no ch\xC3\xA3o com o \xC3\xADndice %d", index));
    }
}

void AutoScript::verbItem(const Step& step, const Actor&) {
    slotValueStep(step, "", [](const Item& item) { return static_cast<int>(item.index); });
}

// Shared by the item, durability and level checks, which differ only in the number read and the
// label before it. An empty slot reads as -1, the default of the wanted value too: slot 12 with no
// second argument passes once slot 12 is empty.
void AutoScript::slotValueStep(const Step& step, const char* label, int (*read)(const Item&)) {
    const int slot = argInt(step.args, 0, -1);
    const int wanted = argInt(step.args, 1, -1);
    const auto& inventory = game_.session.world.inventory;
    const auto it = inventory.find(slot);
    // The order of the tests matters: read runs only on an entry that exists and holds an item.
    const int value = it == inventory.end() || it->second.index < 0 ? -1 : read(it->second);
    if (value == wanted) {
        finish(true, formatString("espa\xC3\xA7o %d: %s%d", slot, label, value));
    } else if (elapsed_ > argReal(step.args, 2, kItemWaitSeconds)) {
        finish(false, formatString("espa\xC3\xA7o %d tem %s%d, n\xC3\xA3o %d", slot, label, value, wanted));
    }
}

void AutoScript::verbInBag(const Step& step, const Actor&) {
    const int code = argInt(step.args, 0, -1);
    for (const auto& [slot, item] : game_.session.world.inventory) {
        // Slots 12 to 75 are the bag; an item worn in 0 to 11 or put up for sale from 76 on does
        // not count.
        if (slot >= 12 && slot < 76 && item.index == code) {
            finish(true, formatString("item %d no espa\xC3\xA7o %d", code, slot));
            return;
        }
    }
    if (elapsed_ > argReal(step.args, 1, kItemWaitSeconds)) {
        finish(false, formatString("item %d fora da bolsa", code));
    }
}

void AutoScript::verbDurability(const Step& step, const Actor&) {
    slotValueStep(step, "durabilidade ", [](const Item& item) { return static_cast<int>(item.durability); });
}

void AutoScript::verbLevel(const Step& step, const Actor&) {
    slotValueStep(step, "+", [](const Item& item) { return static_cast<int>(item.level); });
}

// The value is a floor, not an exact match: "pontos" with 5 passes at 5 and at 7. An unknown name
// fails at once, as waiting could not make it known.
void AutoScript::verbValue(const Step& step, const Actor&) {
    const std::string name = step.args.empty() ? std::string() : step.args[0];
    const int64_t minimum = argInt(step.args, 1, 0);
    bool known = false;
    const int64_t value = heroValue(game_.session.world, name, known);
    if (!known) {
        finish(false, "valor desconhecido: '" + name + "'");
    } else if (value >= minimum) {
        finish(true, formatString("%s %lld", name.c_str(), static_cast<long long>(value)));
    } else if (elapsed_ > argReal(step.args, 2, kItemWaitSeconds)) {
        finish(false, formatString("%s %lld abaixo de %lld", name.c_str(), static_cast<long long>(value),
                                   static_cast<long long>(minimum)));
    }
}

}  // namespace ovira::client
