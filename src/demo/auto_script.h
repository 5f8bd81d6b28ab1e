// The action script of "--auto": a comma-separated list of verbs that drive a
// running client without a player, one step at a time inside the frame loop,
// each recorded as a result for the run's RESULT line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira {
struct Item;
}

namespace ovira::client {

class Game;
struct Actor;
struct PickTarget;
enum class UiKey : int;

// Cuts text at every separator; once maxFields fields exist (0: no limit) the
// rest stays in the last one. An empty text gives one empty field.
std::vector<std::string> splitFields(std::string_view text, char separator, size_t maxFields);

// Server frames a script writes in hexadecimal, several joined by "+"; each
// frame's length bytes are set from its size. False, with nothing read,
// when one is not a C1 or C2 frame of at least three bytes.
bool scriptServerFrames(const std::string& hex, std::vector<std::vector<uint8_t>>& frames);

// The middle of an item of width x height cells in bag slot 12..75, on the
// 640x480 screen; false for another slot or an empty size.
bool bagSlotCursor(int slot, int width, int height, int& x, int& y);

class AutoScript {
public:
    struct Step {
        std::string verb;
        std::vector<std::string> args;
        std::string text;  // the piece as written
    };
    struct Result {
        std::string step;
        bool ok = false;
        double begin = 0;  // game clock, seconds
        double end = 0;
        std::string note;
    };

    // ---- what the shell fills in; an empty slot is tested before use
    std::function<void(const std::string& name)> shotHook;
    std::function<void(const std::string& name)> openHook;
    std::function<void(int x, int y)> pointerHook;
    // The pointer on the cells of a bag item (slot, size in cells), at the
    // design point x, y while the inventory is closed.
    std::function<void(int slot, int width, int height, int x, int y)> bagPointerHook;
    std::function<void(int x, int y)> clickHook;
    std::function<void(UiKey key)> keyHook;
    std::function<bool(const std::string& key, const std::string& value)> prefHook;
    std::function<void(int x, int y)> cursorHook;
    // True when the shell carried the step out itself.
    std::function<bool(const std::string& verb, const std::vector<std::string>& args)> stepHook;
    std::function<void(const std::string& line)> logHook;
    // ---- the demo server's, filled only with "--demo"
    std::function<int(int monsterClass)> bossSpawnHook;
    std::function<void(uint32_t unit, int classicSkill, int extraByte, int v, int w)> bossSkillHook;
    std::function<void(int who, uint64_t states)> statesHook;
    std::function<void(const std::vector<uint8_t>& frame)> frameHook;
    std::function<void(int who, uint32_t bits)> buffHook;
    std::function<void(int who, int skill)> magicHook;
    std::function<void(int kind)> windowHook;
    // ---- host again
    // Answers the question box of that kind through the interface, which
    // closes it when it is the one shown.
    std::function<void(int boxKind, bool accept)> answerHook;
    std::function<void(uint32_t actorId)> hoverHook;
    // Puts the pointer on the name label of the index-th ground item shown;
    // false while there is none.
    std::function<bool(int index)> groundLabelHook;
    // ---- the input queue, which these reach as the window system's events
    // do: typed text, a key going down or up (by the queue's key number),
    // the wheel, and a button going down or up where the pointer is.
    std::function<void(const std::string& text)> typeHook;
    // Whether text typed now goes into a field drawn masked (a password or
    // a code): a "digita" step into one is logged and reported as "***".
    std::function<bool()> secretTypingHook;
    std::function<void(int key, bool down)> queueKeyHook;
    std::function<void(int delta)> wheelHook;
    std::function<void(int button, bool down)> buttonHook;

    AutoScript(Game& game, const std::string& script);

    // One frame: runs the current step while the session is in the world;
    // false once every step has finished.
    bool tick(double dt);
    bool finished() const { return index_ >= steps_.size(); }
    // A step has begun: the run reached the world with the script.
    bool begun() const { return index_ > 0 || started_; }
    // The results of the steps that ended, as one JSON array. A run that
    // ends before the last step did fails in the shell, which says so.
    std::string resultJson() const;
    // No recorded step failed.
    bool allOk() const;

    const std::vector<Step>& steps() const { return steps_; }
    const std::vector<Result>& results() const { return results_; }

private:
    using Verb = void (AutoScript::*)(const Step& step, const Actor& hero);

    static Verb verbNamed(const std::string& verb);

    // One frame of the current step; true when it finished in it.
    bool runStep();
    void finish(bool ok, std::string note);

    // A living actor of the kind nearest to the hero, within maxDistance
    // tiles; monsters above level 40 are passed over.
    const Actor* nearestActor(int kind, bool livingOnly, int maxDistance) const;
    const Actor* nearestOfClass(int monsterClass) const;
    const Actor* playerNamed(const std::string& name) const;
    uint32_t nextRandom();
    const Actor* heroActor() const;
    double clock() const;

    // Host and view verbs.
    void verbWait(const Step& step, const Actor& hero);
    void verbShot(const Step& step, const Actor& hero);
    void verbMouse(const Step& step, const Actor& hero);
    void verbClick(const Step& step, const Actor& hero);
    void verbCursor(const Step& step, const Actor& hero);
    void verbKey(const Step& step, const Actor& hero);
    void verbPref(const Step& step, const Actor& hero);
    void verbOpen(const Step& step, const Actor& hero);
    void verbCamera(const Step& step, const Actor& hero);
    void verbAttack(const Step& step, const Actor& hero);
    void verbAlt(const Step& step, const Actor& hero);
    void verbHover(const Step& step, const Actor& hero);
    void verbMousebag(const Step& step, const Actor& hero);
    // Demo server verbs.
    void verbMskill(const Step& step, const Actor& hero);
    void verbSrv(const Step& step, const Actor& hero);
    void verbOtherPlayer(const Step& step, const Actor& hero);
    void verbState(const Step& step, const Actor& hero);
    void verbBuffOrSpell(const Step& step, const Actor& hero);
    void verbWindow(const Step& step, const Actor& hero);
    // Chat and travel verbs.
    void verbChat(const Step& step, const Actor& hero);
    void verbCmd(const Step& step, const Actor& hero);
    void verbSend(const Step& step, const Actor& hero);
    void verbWarp(const Step& step, const Actor& hero);
    void verbWaitmap(const Step& step, const Actor& hero);
    // Moving and fighting verbs.
    void verbWalk(const Step& step, const Actor& hero);
    void verbKill(const Step& step, const Actor& hero);
    void verbKillcls(const Step& step, const Actor& hero);
    void verbSoak(const Step& step, const Actor& hero);
    void verbPk(const Step& step, const Actor& hero);
    // Skill verbs.
    void verbSkill(const Step& step, const Actor& hero);
    void verbSkillground(const Step& step, const Actor& hero);
    void verbSkillhold(const Step& step, const Actor& hero);
    void verbSkillon(const Step& step, const Actor& hero);
    void verbPet(const Step& step, const Actor& hero);
    // Item and NPC verbs.
    void verbLoot(const Step& step, const Actor& hero);
    void verbDrop(const Step& step, const Actor& hero);
    void verbUse(const Step& step, const Actor& hero);
    void verbEquip(const Step& step, const Actor& hero);
    void verbTalk(const Step& step, const Actor& hero);
    void verbShop(const Step& step, const Actor& hero);
    void verbSell(const Step& step, const Actor& hero);
    void verbSaleResult(const Step& step, const Actor& hero);
    void verbMyShop(const Step& step, const Actor& hero);
    // Player, request, packet and state verbs.
    void verbWaitplayer(const Step& step, const Actor& hero);
    void answerBox(int kind, bool accept);
    void verbAnswer(const Step& step, const Actor& hero);
    void verbPartyinvite(const Step& step, const Actor& hero);
    void verbPartyaccept(const Step& step, const Actor& hero);
    void verbAwait(const Step& step, const Actor& hero);
    void verbPkt(const Step& step, const Actor& hero);
    void verbWaitfx(const Step& step, const Actor& hero);
    void verbWaitstate(const Step& step, const Actor& hero);
    // Input-queue and chat window verbs.
    void verbType(const Step& step, const Actor& hero);
    void verbPress(const Step& step, const Actor& hero);
    void verbWheel(const Step& step, const Actor& hero);
    void verbButton(const Step& step, const Actor& hero);
    void verbHoldButton(const Step& step, const Actor& hero);
    void verbTarget(const Step& step, const Actor& hero);
    void verbEcho(const Step& step, const Actor& hero);
    void verbChatLine(const Step& step, const Actor& hero);
    // The item windows' checks: the pointer on a ground item's label, an
    // inventory slot holding an item (or empty with -1), the bag holding
    // an item, an inventory item's durability ("durabilidade:SLOT:VALUE",
    // -1 for an empty slot) or level ("nivel:SLOT:VALUE") and a value of
    // the hero reaching a minimum.
    void verbNameLabel(const Step& step, const Actor& hero);
    void verbItem(const Step& step, const Actor& hero);
    void verbInBag(const Step& step, const Actor& hero);
    void verbDurability(const Step& step, const Actor& hero);
    void verbLevel(const Step& step, const Actor& hero);
    // "SLOT:VALUE[:SECONDS]": ok once the value read from the slot's item
    // (-1 for an empty slot) is VALUE; the notes name it with the label.
    void slotValueStep(const Step& step, const char* label, int (*read)(const Item&));
    void verbValue(const Step& step, const Actor& hero);

    // What a skill verb aims at: the nearest monster within 12 tiles, else
    // the tile right of the hero.
    PickTarget skillTarget(const Actor& hero) const;
    bool heroFree() const;
    // One try of the selected skill on the pick; the code is kept as the
    // last skill-use code.
    int trySkill(const PickTarget& target, uint8_t forced);
    // Selects the slot when it holds a skill; else fails the step (failure
    // is a format with the slot) once 5 s have passed.
    bool selectSkillOrWait(int slot, const char* failure);
    // The nearest NPC of a selling class, else the nearest NPC.
    const Actor* nearestShopNpc() const;

    // Chat records received so far, and the text of the first one after
    // `since` (a count taken earlier) that accept takes; false when none.
    int64_t chatCount() const;
    bool firstChatSince(int64_t since, const std::function<bool(int kind, const std::string& name)>& accept,
                        std::string* text) const;
    // The current step's text as the log and the results show it.
    std::string shownStepText() const;
    // Hands the line to the game; on refusal, fails after 10 s of step time.
    bool offerLine(const std::string& line);

    Game& game_;
    std::vector<Step> steps_;
    size_t index_ = 0;

    // ---- the current step
    bool started_ = false;
    bool secretStep_ = false;  // types into a masked field: its text is never shown
    double begin_ = 0;
    double elapsed_ = 0;  // frame times summed since the step began
    int phase_ = 0;
    int32_t scratch_ = 0;  // an id, a count, a slot or a coordinate
    int lastSkillUse_ = -1;
    int targetX_ = 0, targetY_ = 0;
    int32_t scratch2_ = 0;

    std::vector<Result> results_;

    // ---- more scratch of the verbs, kept across steps until set again
    double nextWander_ = 0;
    double nextChat_ = 0;
    int64_t start64_ = 0;
    std::string pendingNote_;
    int64_t startCount64_ = 0;
    int32_t startCounter_ = 0;
    // The bag slot whose sale the shop asked about, -1 none.
    int32_t saleSlot_ = -1;

    uint32_t seed_ = 12345;
};

}  // namespace ovira::client
