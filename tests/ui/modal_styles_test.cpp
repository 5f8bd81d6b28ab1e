// Which face a modal box shows for its kind: the invitations and the two
// line boxes use the small picture box; a question of any other kind below
// the notice box is the plain box with its "Sim" and "Não" text buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ui_rig.h"
#include "ui/ui.h"

namespace {

using ovira::test::quadsKeyed;
using ovira::test::UiFont;
using ovira::test::UiRig;

TEST(ModalStyles, OnlyTheNamedKindsUseTheSmallPictureBox) {
    struct Case {
        int kind;
        bool small;
    };
    for (const Case c : {Case{118, true}, Case{119, true}, Case{120, true}, Case{127, true}, Case{121, false},
                         Case{130, false}, Case{137, false}}) {
        UiRig rig(UiFont::Default);
        ASSERT_TRUE(rig.enterWorld());
        rig.ui.worldLife.modalBoxes.openRequest(c.kind, {"Pergunta"}, -1);
        rig.frame();
        EXPECT_EQ(!quadsKeyed(rig.list, "ptex:Interface/Message_box.jpg").empty(), c.small) << c.kind;
        EXPECT_EQ(!quadsKeyed(rig.list, "ptex:Interface/ok.jpg").empty(), c.small) << c.kind;
        EXPECT_EQ(!quadsKeyed(rig.list, "tex:Interface/Message_box1.jpg").empty(), !c.small) << c.kind;
    }
}

}  // namespace
