// The vault through the game against the scripted server: the fee table,
// zen limits, drops and take-outs, the PIN keypad and the locked vault's
// waiting move.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "game/game.h"
#include "net/requests.h"
#include "support/game_rig.h"
#include "support/test_world.h"

namespace ovira {
namespace {

using client::PopupRequest;
using test::GameRig;
using test::makeItem;

using Frame = std::vector<uint8_t>;

struct VaultRig {
    GameRig rig;
    client::Game& game = rig.game;
    WorldState& world = rig.session.world;

    VaultRig() {
        EXPECT_TRUE(rig.enterWorld());
        world.windowKind = kWindowVault;
    }
    // Types digits as they show on the keypad's keys, then confirms.
    void type(const std::string& digits, bool confirm = true) {
        for (char c : digits) {
            for (int32_t key = 0; key < 10; ++key) {
                if (game.worldLife.keypadLayout[static_cast<size_t>(key)] == c - '0') {
                    game.vaultKeypadKey(key);
                    break;
                }
            }
        }
        if (confirm) game.vaultKeypadKey(11);
    }
    std::vector<Frame> locks() { return rig.framesWithHead(0x83); }
    PopupRequest notice(const char* line) { return {138, {line}, -1}; }
};

TEST(GameVault, StorageFees) {
    VaultRig r;
    struct Case {
        int64_t level;
        bool locked;
        int64_t fee;
    };
    const Case cases[] = {
        {0, false, 1},      {1, false, 1},      {1, true, 2},       {50, false, 100}, {50, true, 200},
        {400, false, 6400}, {400, true, 7200},  {170, false, 1100}, {30, true, 96},
    };
    for (const Case& c : cases) EXPECT_EQ(r.game.vaultStorageFee(c.level, c.locked), c.fee) << c.level;
}

TEST(GameVault, ZenLimits) {
    VaultRig r;
    r.world.money = 1'950'000'000;
    r.world.vaultMoney = 500'000'000;
    EXPECT_FALSE(r.game.vaultMoney(1, 100'000'001));
    EXPECT_EQ(r.game.worldLife.popupQueue, std::vector<PopupRequest>{r.notice("Você pode transferir até 50 kk por vez")});
    r.game.worldLife.popupQueue.clear();
    // Above 2,000,000,000 carried: refused without a word.
    EXPECT_FALSE(r.game.vaultMoney(1, 50'000'001));
    EXPECT_TRUE(r.game.worldLife.popupQueue.empty());
    r.world.money = 1'000;
    EXPECT_TRUE(r.game.vaultMoney(1, 100'000'000));
    EXPECT_EQ(r.rig.framesWithHead(0x81), (std::vector<Frame>{{0xC1, 0x08, 0x81, 1, 0x00, 0xE1, 0xF5, 0x05}}));
    r.world.vaultMoney = 10;
    EXPECT_FALSE(r.game.vaultMoney(1, 11));
    EXPECT_FALSE(r.game.vaultMoney(0, 1'001));
    EXPECT_EQ(r.game.worldLife.popupQueue, (std::vector<PopupRequest>{r.notice("Você não tem Zen suficiente"),
                                                            r.notice("Você não tem Zen suficiente")}));
    EXPECT_TRUE(r.game.vaultMoney(0, 1'000));
    EXPECT_FALSE(r.game.vaultMoney(0, 0));
    r.world.windowKind = kWindowShop;
    EXPECT_FALSE(r.game.vaultMoney(0, 10));
    EXPECT_EQ(r.rig.framesWithHead(0x81).size(), 2u);
}

TEST(GameVault, KeypadShuffleComesFromTheGameGenerator) {
    VaultRig r;
    r.game.randomSeed = 12345;
    r.game.vaultKeypad(3);
    const auto first = r.game.worldLife.keypadLayout;
    // Forty draws per opening.
    uint32_t x = 12345;
    for (int i = 0; i < 40; ++i) x = x * 214013u + 2531011u;
    EXPECT_EQ(r.game.randomSeed, x);
    r.game.randomSeed = 12345;
    r.game.vaultKeypad(3);
    EXPECT_EQ(r.game.worldLife.keypadLayout, first);
    auto sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int32_t, 10>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(GameVault, FourEqualDigitsAreRefused) {
    VaultRig r;
    r.game.vaultKeypad(3);
    r.type("7777");
    EXPECT_EQ(r.game.worldLife.popupQueue, std::vector<PopupRequest>{r.notice("Não é permitido usar os mesmos 4 números")});
    EXPECT_EQ(r.game.worldLife.keypadMode, 3);
    EXPECT_TRUE(r.game.worldLife.keypadEntry.empty());
    EXPECT_TRUE(r.locks().empty());
    // Too few digits: the confirm key does nothing; erase takes one back.
    r.type("77");
    EXPECT_EQ(r.game.worldLife.keypadMode, 3);
    r.game.vaultKeypadKey(10);
    EXPECT_EQ(r.game.worldLife.keypadEntry.size(), 1u);
    r.game.vaultKeypadKey(10);
    r.type("7787");
    EXPECT_EQ(r.game.worldLife.keypadMode, 0);
    // Unlock: kind 2, the PIN 7787 = 0x1E6B, an empty text.
    EXPECT_EQ(r.locks(), (std::vector<Frame>{{0xC1, 0x10, 0x83, 2, 0x6B, 0x1E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
}

// The typed digits are secrets: closing the keypad, a sent entry and the
// second entry of a new PIN overwrite the bytes they lay in, not only the
// length.
TEST(GameVault, TypedDigitsAreOverwrittenWhenTheKeypadCloses) {
    VaultRig r;
    const auto expectWiped = [](const char* bytes, size_t count) {
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(bytes[i], '\0') << "byte " << i;
    };
    r.game.vaultKeypad(3);
    r.type("135", false);
    ASSERT_EQ(r.game.worldLife.keypadEntry.size(), 3u);
    const char* typed = r.game.worldLife.keypadEntry.data();
    r.game.vaultKeypadKey(12);
    EXPECT_EQ(r.game.worldLife.keypadMode, 0);
    EXPECT_TRUE(r.game.worldLife.keypadEntry.empty());
    expectWiped(typed, 3);

    r.game.vaultKeypad(3);
    r.type("2468", false);
    typed = r.game.worldLife.keypadEntry.data();
    r.game.vaultKeypadKey(11);
    EXPECT_EQ(r.locks().size(), 1u);
    expectWiped(typed, 4);

    r.game.vaultLock();  // an open vault: a new PIN, typed twice
    r.type("9753");
    ASSERT_EQ(r.game.worldLife.firstNewPin, "9753");
    const char* first = r.game.worldLife.firstNewPin.data();
    r.type("9753");
    EXPECT_TRUE(r.game.worldLife.firstNewPin.empty());
    expectWiped(first, 4);
}

// The keypad lives only as long as its vault: the NPC's close (C1 03 82)
// takes it down with the digits typed so far and the move that waited on
// them, and a confirm that comes after the vault went sends no lock request.
TEST(GameVault, TheServersCloseTakesTheKeypadAndItsDigits) {
    GameRig rig;
    ASSERT_TRUE(rig.enterWorld());
    client::Game& game = rig.game;
    rig.serverSends({0xC1, 0x04, 0x30, 0x02});  // the vault NPC's window
    rig.steps(1);
    ASSERT_EQ(rig.session.world.windowKind, kWindowVault);
    rig.session.world.vaultLocked = 1;
    ASSERT_TRUE(game.vaultTake(9, makeItem(5, 3), 30));
    ASSERT_EQ(game.worldLife.keypadMode, 1);
    for (int32_t key : {0, 1, 2}) game.vaultKeypadKey(key);
    const char* typed = game.worldLife.keypadEntry.data();
    ASSERT_EQ(game.worldLife.keypadEntry.size(), 3u);

    rig.serverSends({0xC1, 0x03, 0x82});
    rig.steps(1);
    EXPECT_EQ(game.worldLife.keypadMode, 0);
    EXPECT_TRUE(game.worldLife.keypadEntry.empty());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(typed[i], '\0') << "byte " << i;
    EXPECT_EQ(game.worldLife.pendingVault.kind, 0);
    for (int32_t key : {3, 4, 5, 6, 11}) game.vaultKeypadKey(key);
    EXPECT_TRUE(rig.framesWithHead(0x83).empty());

    // A keypad opened while no vault is open (the lock button pressed as
    // the close came in) sends nothing either.
    game.vaultKeypad(3);
    for (int32_t key : {0, 1, 2, 3, 11}) game.vaultKeypadKey(key);
    EXPECT_EQ(game.worldLife.keypadMode, 0);
    EXPECT_TRUE(rig.framesWithHead(0x83).empty());
}

// The sent lock request leaves no copy of the PIN in the packet that was
// built for it: the session is handed the frame, then its bytes go.
TEST(GameVault, TheSentLockRequestIsWiped) {
    TxPacket packet = proto::buildVaultLock(2, 0x1E6B, "");
    const uint8_t* bytes = packet.bytes.data();
    const size_t size = packet.bytes.size();
    ASSERT_GT(size, 5u);
    packet.wipe();
    EXPECT_TRUE(packet.bytes.empty());
    for (size_t i = 0; i < size; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
}

TEST(GameVault, NewPinMustBeTypedTwiceAlike) {
    VaultRig r;
    r.game.vaultLock();
    ASSERT_EQ(r.game.worldLife.keypadMode, 4);
    r.type("1234");
    ASSERT_EQ(r.game.worldLife.keypadMode, 5);
    r.type("1235");
    EXPECT_EQ(r.game.worldLife.popupQueue, std::vector<PopupRequest>{r.notice("A senha está incorreta")});
    EXPECT_EQ(r.game.worldLife.keypadMode, 0);
    EXPECT_TRUE(r.locks().empty());
    r.game.vaultLock();
    r.type("1234");
    r.type("1234");
    EXPECT_EQ(r.locks(), (std::vector<Frame>{{0xC1, 0x10, 0x83, 1, 0xD2, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));
    // A locked vault's lock button asks to unlock.
    r.world.vaultLocked = 1;
    r.game.vaultLock();
    EXPECT_EQ(r.game.worldLife.keypadMode, 3);
}

TEST(GameVault, LockedTakeOutWaitsForTheAcceptedPin) {
    VaultRig r;
    r.world.vaultLocked = 1;
    r.rig.session.loginAccount = "conta1";
    ASSERT_TRUE(r.game.vaultTake(9, makeItem(5, 3), 30));
    EXPECT_EQ(r.game.worldLife.keypadMode, 1);
    r.type("2468");
    EXPECT_TRUE(r.rig.framesWithHead(0x24).empty());
    EXPECT_EQ(r.locks(), (std::vector<Frame>{{0xC1, 0x10, 0x83, 0, 0xA4, 0x09, 'c', 'o', 'n', 't', 'a', '1', 0, 0, 0, 0}}));
    // A refusal keeps the move waiting and says why.
    r.rig.serverSends({0xC1, 0x04, 0x83, 0x0A});
    r.rig.steps(1);
    EXPECT_EQ(r.game.worldLife.popupQueue, std::vector<PopupRequest>{r.notice("Senha incorreta")});
    EXPECT_TRUE(r.rig.framesWithHead(0x24).empty());
    r.rig.serverSends({0xC1, 0x04, 0x83, 0x0C});
    r.rig.steps(1);
    const std::vector<Frame> moves = r.rig.framesWithHead(0x24);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0][3], 2);
    EXPECT_EQ(moves[0][4], 9);
    EXPECT_EQ(moves[0][10], 0);
    EXPECT_EQ(moves[0][11], 30);
    EXPECT_EQ(r.game.worldLife.pendingVault.kind, 0);
    // Unlocked for this visit: the next take-out goes out at once.
    r.world.pendingMoveSlot = -1;
    EXPECT_TRUE(r.game.vaultTake(10, makeItem(5, 3), 31));
    EXPECT_EQ(r.rig.framesWithHead(0x24).size(), 2u);
}

TEST(GameVault, ClosingTheVaultEndsTheVisitsUnlock) {
    VaultRig r;
    r.world.vaultLocked = 1;
    r.rig.serverSends({0xC1, 0x04, 0x83, 0x0C});  // the PIN was accepted on this visit
    r.rig.steps(1);
    ASSERT_TRUE(r.game.closeChaos(false));
    EXPECT_EQ(r.rig.framesWithHead(0x82), (std::vector<Frame>{{0xC1, 0x03, 0x82}}));
    // The next visit: still locked, and the take-out asks for the PIN again.
    r.world.windowKind = kWindowVault;
    EXPECT_TRUE(r.game.vaultTake(9, makeItem(5, 3), 30));
    EXPECT_EQ(r.game.worldLife.keypadMode, 1);
    EXPECT_TRUE(r.rig.framesWithHead(0x24).empty());
}

// A visit the server ends (its close, or another NPC window opened over
// it) ends what the PIN did and what waited on it: on the next visit a
// take-out asks for the PIN again, and the next visit's unlock carries out
// no take-out asked for in the last one.
TEST(GameVault, TheServerEndingTheVisitEndsItsUnlockAndItsWaitingTakeOut) {
    const Frame vaultWindow = {0xC1, 0x04, 0x30, 0x02};
    struct Case {
        const char* name;
        std::vector<Frame> ends;
    };
    const Case cases[] = {
        {"the server's close", {{0xC1, 0x03, 0x82}}},
        {"a shop's window", {{0xC1, 0x04, 0x30, 0x00}}},
        {"the vault's window again", {vaultWindow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRig rig;
        ASSERT_TRUE(rig.enterWorld());
        client::Game& game = rig.game;
        // The later visits' windows come without a word about the lock.
        const auto visit = [&rig] {
            rig.serverSends({0xC1, 0x04, 0x30, 0x02});
            rig.steps(1);
        };
        const auto endVisit = [&] {
            for (const Frame& f : c.ends) rig.serverSends(f);
            rig.steps(1);
        };
        visit();
        rig.serverSends({0xC1, 0x04, 0x83, 0x01});  // locked
        rig.serverSends({0xC1, 0x04, 0x83, 0x0C});  // the PIN was accepted on this visit
        rig.steps(1);
        endVisit();
        visit();
        ASSERT_EQ(rig.session.world.windowKind, kWindowVault);
        EXPECT_TRUE(game.vaultTake(9, makeItem(5, 3), 30));
        EXPECT_EQ(game.worldLife.keypadMode, 1) << "the take-out should ask for the PIN";
        EXPECT_TRUE(rig.framesWithHead(0x24).empty());

        // The PIN goes out for that take-out; the visit ends before the
        // answer, and the next visit's unlock moves nothing.
        for (int32_t key : {1, 2, 3, 4, 11}) game.vaultKeypadKey(key);
        ASSERT_EQ(rig.framesWithHead(0x83).size(), 1u);
        endVisit();
        visit();
        rig.serverSends({0xC1, 0x04, 0x83, 0x0C});
        rig.steps(1);
        EXPECT_TRUE(rig.framesWithHead(0x24).empty()) << "a take-out of the last visit";
    }
}

TEST(GameVault, LockedWithdrawalWaitsForTheAcceptedPin) {
    VaultRig r;
    r.world.vaultLocked = 1;
    r.world.vaultMoney = 5'000;
    EXPECT_FALSE(r.game.vaultMoney(1, 4'000));
    EXPECT_EQ(r.game.worldLife.keypadMode, 1);
    EXPECT_TRUE(r.rig.framesWithHead(0x81).empty());
    r.type("1357");
    r.rig.serverSends({0xC1, 0x04, 0x83, 0x0C});
    r.rig.steps(1);
    EXPECT_EQ(r.rig.framesWithHead(0x81), (std::vector<Frame>{{0xC1, 0x08, 0x81, 1, 0xA0, 0x0F, 0, 0}}));
}

TEST(GameVault, DropsOntoTheVault) {
    VaultRig r;
    r.world.npcList.push_back({0, makeItem(5)});
    EXPECT_FALSE(r.game.vaultDrop(0, 20, makeItem(5), 0, 0));  // taken
    ASSERT_TRUE(r.game.vaultDrop(0, 20, makeItem(5), 1, 14));
    std::vector<Frame> moves = r.rig.framesWithHead(0x24);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0][10], 2);
    EXPECT_EQ(moves[0][11], 1 + 8 * 14);
    r.world.pendingMoveSlot = -1;
    // Onto its own place: nothing is sent.
    EXPECT_FALSE(r.game.vaultDrop(2, 0, makeItem(5), 0, 0));
    EXPECT_FALSE(r.game.vaultDrop(0, 20, makeItem(5), 0, 15));  // below the grid
    EXPECT_EQ(r.rig.framesWithHead(0x24).size(), 1u);
}

// An empty hand drops nothing into the vault, and nothing leaves it while
// another move waits for its answer or the item is no item.
TEST(GameVault, NoItemAndAWaitingMoveAreRefused) {
    struct Case {
        const char* what;
        int32_t index, pendingMove;
        bool moved;
    };
    const Case cases[] = {{"an item at rest", 5, -1, true}, {"item number 0", 0, -1, true}, {"no item", -1, -1, false}, {"a waiting move", 5, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Item item = makeItem(5, 3);
        item.index = c.index;
        VaultRig drop;
        drop.world.pendingMoveSlot = c.pendingMove;
        EXPECT_EQ(drop.game.vaultDrop(0, 20, item, 1, 14), c.moved);
        EXPECT_EQ(drop.rig.framesWithHead(0x24).size(), c.moved ? 1u : 0u);
        VaultRig take;
        take.world.pendingMoveSlot = c.pendingMove;
        EXPECT_EQ(take.game.vaultTake(9, item, 30), c.moved);
        EXPECT_EQ(take.rig.framesWithHead(0x24).size(), c.moved ? 1u : 0u);
    }
}

TEST(GameVault, KeypadPrivateIdSendsTheSplitMove) {
    VaultRig r;
    r.game.modalAnswer(143, true);
    ASSERT_EQ(r.game.worldLife.keypadMode, 6);
    r.type("7654321");
    EXPECT_EQ(r.rig.framesWithHead(0x31), (std::vector<Frame>{{0xC1, 0x03, 0x31}}));
    EXPECT_EQ(r.game.windowSyncCount, 1);
    const std::vector<Frame> splits = r.rig.framesWithHead(0x99);
    ASSERT_EQ(splits.size(), 1u);
    EXPECT_EQ(Frame(splits[0].begin() + 3, splits[0].begin() + 10), (Frame{'7', '6', '5', '4', '3', '2', '1'}));
}

}  // namespace
}  // namespace ovira
