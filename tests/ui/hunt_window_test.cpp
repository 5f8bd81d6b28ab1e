// The castle guard's entry-fee window on the real interface: what each
// viewer may do, and what a press on it sends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/siege_state.h"
#include "support/ui_rig.h"

namespace {

using ovira::test::UiFont;
using ovira::test::UiRig;

struct FeeRig : UiRig {
    // The guard's answer opens the window: C1 14 B9 03, the mode, the entry
    // flag, two spare bytes, then the fee, its maximum and its step (each
    // four bytes, least significant first).
    FeeRig(uint32_t mode, bool entryAllowed, int64_t zen) : UiRig(UiFont::Default) {
        EXPECT_TRUE(enterWorld());
        session.world.money = zen;
        serverSends({0xC1, 0x14, 0xB9, 0x03, static_cast<uint8_t>(mode), static_cast<uint8_t>(entryAllowed ? 1 : 0),
                     0, 0, 0x88, 0x13, 0, 0, 0xE0, 0x2E, 0, 0, 0x88, 0x13, 0, 0});
        steps(1);
        frame();
    }
    // A left press at a point of the 640x480 design (the window slides by
    // the extra width of a wider screen; 640x480 has none).
    void pressDesign(int x, int y) {
        press(x, y);
        release();
        steps(1);
        frame();
    }
    std::vector<std::vector<uint8_t>> sent(uint8_t head) { return framesWithHead(head); }
};

TEST(FeeWindow, AVisitorPaysOnlyWithMoreZenThanTheFee) {
    struct Case {
        const char* what;
        bool allowed;
        int64_t zen;
        int entryY;
        std::vector<std::string> lines;  // the popup's, empty: the hero enters
    };
    const std::vector<Case> cases = {
        {"more zen than the fee", true, 5001, 100, {}},
        {"exactly the fee", true, 5000, 100,
         {"Entrada n\xC3\xA3o permitida", "Zen insuficiente para entrar"}},
        {"entry closed: the disabled button still answers", false, 90000, 110, {"Entrada n\xC3\xA3o permitida"}},
    };
    for (const Case& c : cases) {
        FeeRig rig(1, c.allowed, c.zen);
        ASSERT_EQ(rig.ui.worldLife.huntRecord.open, 1) << c.what;
        const size_t closes = rig.sent(0x31).size();
        rig.pressDesign(550, c.entryY);
        if (c.lines.empty()) {
            const auto pays = rig.sent(0xB9);
            ASSERT_EQ(pays.size(), 1u) << c.what;
            EXPECT_EQ(pays[0], (std::vector<uint8_t>{0xC1, 0x08, 0xB9, 0x05, 0x88, 0x13, 0x00, 0x00})) << c.what;
            EXPECT_EQ(rig.sent(0x31).size(), closes + 1) << c.what;
            EXPECT_EQ(rig.ui.worldLife.huntRecord.open, 0) << c.what;
            EXPECT_FALSE(rig.ui.worldLife.popup.isOpen) << c.what;
        } else {
            EXPECT_TRUE(rig.sent(0xB9).empty()) << c.what;
            ASSERT_TRUE(rig.ui.worldLife.popup.isOpen) << c.what;
            EXPECT_EQ(rig.ui.worldLife.popup.lines, c.lines) << c.what;
            EXPECT_EQ(rig.ui.worldLife.huntRecord.open, 1) << c.what;
            // While the popup shows, the window takes no press.
            rig.pressDesign(550, c.entryY);
            EXPECT_TRUE(rig.sent(0xB9).empty()) << c.what;
        }
    }
}

TEST(FeeWindow, EveryModeButTheOwnersAndTheSecondViewersIsAVisitor) {
    // A press on the row where the mode's "Entrar" is drawn; with 90000
    // zen a visitor pays only where entry is allowed. (Mode 0 never comes:
    // the guard's frame with mode 0 is its refusal to answer.)
    struct Case {
        uint32_t mode;
        bool allowed;
        int entryY;
        bool pays;
    };
    const std::vector<Case> cases = {
        {1, true, 100, true},   {1, false, 110, false},
        {2, true, 110, true},   {2, false, 110, true},  {3, true, 335, true},   {3, false, 335, true},
        {4, true, 100, true},   {4, false, 110, false}, {5, true, 100, true},   {5, false, 110, false},
    };
    for (const Case& c : cases) {
        FeeRig rig(c.mode, c.allowed, 90000);
        const std::string what = "mode " + std::to_string(c.mode) + (c.allowed ? " allowed" : " refused");
        ASSERT_EQ(rig.ui.worldLife.huntRecord.open, 1) << what;
        rig.pressDesign(550, c.entryY);
        EXPECT_EQ(rig.sent(0xB9).size(), c.pays ? 1u : 0u) << what;
        EXPECT_EQ(rig.ui.worldLife.huntRecord.open, c.pays ? 0 : 1) << what;
        if (!c.pays) {
            ASSERT_TRUE(rig.ui.worldLife.popup.isOpen) << what;
            EXPECT_EQ(rig.ui.worldLife.popup.lines, std::vector<std::string>{"Entrada n\xC3\xA3o permitida"}) << what;
        }
    }
}

TEST(FeeWindow, TheOwnerStepsTheFeeWithinItsLimitsAndSendsItOnlyWhenSet) {
    FeeRig rig(3, true, 0);
    EXPECT_EQ(rig.ui.worldLife.huntRecord.fee, 5000);
    rig.pressDesign(577, 190);  // up
    rig.pressDesign(577, 190);
    EXPECT_EQ(rig.ui.worldLife.huntRecord.fee, 12000);
    rig.pressDesign(577, 210);  // down
    rig.pressDesign(577, 210);
    rig.pressDesign(577, 210);
    EXPECT_EQ(rig.ui.worldLife.huntRecord.fee, 0);
    rig.pressDesign(577, 190);
    EXPECT_TRUE(rig.sent(0xB2).empty());
    rig.pressDesign(550, 235);  // "Definir taxa de entrada"
    const auto set = rig.sent(0xB2);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0], (std::vector<uint8_t>{0xC1, 0x09, 0xB2, 0x09, 0x03, 0x00, 0x00, 0x13, 0x88}));
    // The entry switch asks for the other state.
    rig.pressDesign(500, 120);
    ASSERT_EQ(rig.sent(0xB2).size(), 2u);
    EXPECT_EQ(rig.sent(0xB2)[1], (std::vector<uint8_t>{0xC1, 0x05, 0xB2, 0x1F, 0x00}));
    // The close box.
    const size_t closes = rig.sent(0x31).size();
    rig.pressDesign(485, 405);
    EXPECT_EQ(rig.ui.worldLife.huntRecord.open, 0);
    EXPECT_EQ(rig.sent(0x31).size(), closes + 1);
}

}  // namespace
