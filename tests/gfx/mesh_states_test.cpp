// The render modes of model meshes and the rules that pick them: flags to
// mode, texture-name classes and letters, item and effect mesh codes, the
// inflated-shell bones and the animated chrome uniform.
#include <gtest/gtest.h>

#include <cmath>

#include "gfx/render/mesh_states.h"
#include "gfx/item_tables_y14.h"
#include "gfx/world/mesh_flags.h"
#include "support/gfx_checks.h"

namespace {

using namespace ovira::gfx;

// Walks the whole mode table, including one value below and one above the known range 0 to 6. Both
// must fall back to the opaque state of mode 0, so an unknown mode never blends or stops writing
// depth.
TEST(MeshStates, EveryRenderModeRow) {
    struct Row {
        int mode;
        bool blend;
        GLenum source, destination;
        bool cull, depthWrite, alphaTest;
    };
    const Row rows[] = {
        {0, false, GL_ONE, GL_ZERO, true, true, false},
        {1, true, GL_ZERO, GL_SRC_COLOR, true, true, false},
        {2, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, true, true},
        {3, true, GL_ONE, GL_ONE, false, false, false},
        {4, true, GL_ZERO, GL_ONE_MINUS_SRC_COLOR, false, false, false},
        {5, true, GL_ONE_MINUS_SRC_COLOR, GL_ONE, false, false, false},
        {6, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, false, false, false},
        // Anything else is mode 0.
        {-1, false, GL_ONE, GL_ZERO, true, true, false},
        {7, false, GL_ONE, GL_ZERO, true, true, false},
    };
    for (const Row& r : rows) {
        // Adds the mode to every failure message below, since the expectations themselves don't
        // say which row they belong to.
        SCOPED_TRACE(r.mode);
        const MeshRenderState s = meshRenderState(r.mode);
        EXPECT_EQ(s.blend, r.blend);
        // The factors matter only while blending is on. The GL_ONE, GL_ZERO pair in the opaque
        // rows is therefore never compared, and meshRenderState may leave anything there.
        if (r.blend) {
            EXPECT_EQ(s.source, r.source);
            EXPECT_EQ(s.destination, r.destination);
        }
        EXPECT_EQ(s.cull, r.cull);
        EXPECT_EQ(s.depthWrite, r.depthWrite);
        EXPECT_EQ(s.alphaTest, r.alphaTest);
    }
}

// The first rule that applies decides, so the order of the rules is part of what is checked. Flags
// 0x01 at full alpha give 0 even for a bright mesh over a texture with alpha: rule 1 has answered
// before rules 3 and 4 could give 3 or 2.
TEST(MeshStates, ModeFromFlags) {
    struct Case {
        uint32_t flags;
        float alpha;
        bool textureAlpha;
        bool bright;
        // -1 means the mesh is not drawn at all, which differs from mode 0, the opaque draw.
        int mode;
    };
    // Order counts inside a rule too. In rule 2, 0x44 at alpha 0.5 stays additive (3), while
    // 0x8000 at the same alpha becomes translucent (2), so bit 0x40 is looked at before the alpha.
    // Under rule 6 an alpha of 0.5 changes nothing.
    const Case cases[] = {
        // Rule 1: bit 0x01.
        {0x01, 0.5f, false, false, 2},
        {0x41, 1.0f, false, false, 3},
        {0x81, 1.0f, false, false, 4},
        {0x01, 1.0f, true, true, 0},
        // Rule 2: the texture-coordinate bits.
        {0x44, 1.0f, false, false, 3},
        {0x44, 0.5f, false, false, 3},
        {0x800, 1.0f, false, false, 3},
        {0x84, 1.0f, false, false, 4},
        {0x18, 1.0f, false, false, 1},
        {0x8000, 0.5f, false, false, 2},
        {0x200, 1.0f, false, true, 0},
        // Rule 3: bright meshes.
        {0, 1.0f, false, true, 3},
        {0x80, 1.0f, false, true, 4},
        {0x40, 1.0f, true, true, 3},
        // Rule 4: bit 0x02.
        {0x42, 1.0f, false, false, 3},
        {0x82, 1.0f, false, false, 4},
        {0x02, 1.0f, true, false, 2},
        {0x02, 0.5f, false, false, 2},
        {0x02, 1.0f, false, false, 0},
        // Rule 5: 0x40 alone is not drawn over a texture with alpha.
        {0x40, 1.0f, true, false, -1},
        {0x40, 1.0f, false, false, 3},
        // Rule 6.
        {0, 0.5f, true, false, 0},
        {0x2000, 1.0f, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(meshStateForFlags(c.flags, c.alpha, c.textureAlpha, c.bright), c.mode)
            << std::hex << c.flags << " alpha " << c.alpha << " texture alpha " << c.textureAlpha << " bright "
            << c.bright;
    }
}

// Combined bits show which one wins: 0x204 keeps the texture of 0x200, and 0x0C (0x04 with 0x08)
// gives Chrome01, not the Shiny01 of 0x08 alone. Flags without a chrome bit give an empty path.
TEST(MeshStates, ChromeTextureOfFlags) {
    const std::pair<uint32_t, std::string_view> cases[] = {
        {0x200, "Effect/Chrome02.jpg"}, {0x800, "Effect/Chrome02.jpg"}, {0x1000, "Effect/Chrome02.jpg"},
        {0x204, "Effect/Chrome02.jpg"}, {0x0C, "Effect/Chrome01.jpg"},  {0x08, "Effect/Shiny01.jpg"},
        {0x4000, ""},                   {0, ""},
    };
    for (const auto& [flags, path] : cases) EXPECT_EQ(chromeTextureFor(flags), path) << std::hex << flags;
}

// Class 0 is the answer for a name without a known prefix. A bare "ski" at the start is not enough
// for class 2: "ski.jpg" has it, but "skill01.jpg" must stay 0.
TEST(MeshStates, TextureClassPrefixesAreCaseSensitive) {
    const std::pair<std::string_view, int> cases[] = {
        {"skin_01.jpg", 2}, {"ski.jpg", 2},   {"skill01.jpg", 0}, {"level_armour.jpg", 2},
        {"hide.jpg", 1},    {"hair01.jpg", 3}, {"Hair01.jpg", 0}, {"Skin_01.jpg", 0},
        {"sk.jpg", 0},      {"", 0},           {"armour.jpg", 0},
    };
    for (const auto& [name, cls] : cases) EXPECT_EQ(meshTextureClass(name), cls) << name;
}

// The letters after the underscore form a set, so order and repeats don't matter and the extension
// may be absent. One unknown letter among those read voids the whole set: "stone_RX" gives 0, not
// R. Lower case letters count as unknown.
TEST(MeshStates, TextureNameLetters) {
    const std::pair<std::string_view, uint32_t> cases[] = {
        {"stone_RH.jpg", kMeshFlagR | kMeshFlagH},
        {"stone_RX.jpg", 0},
        {"a_b_R.jpg", 0},
        {"wall.jpg", 0},
        {"wall_.jpg", 0},
        {"x_NNNNNN.jpg", kMeshFlagN},
        {"x_SN", kMeshFlagS | kMeshFlagN},
        {"x_rh.jpg", 0},
        {"x_HSRN.jpg", kMeshFlagR | kMeshFlagH | kMeshFlagS | kMeshFlagN},
        {"x_RRRRX.jpg", kMeshFlagR},  // the fifth letter is not read
    };
    for (const auto& [name, flags] : cases) EXPECT_EQ(meshFlagsFromTextureName(name), flags) << name;
}

// The mesh mode table is shared by the whole process, so it is emptied on both sides of each test.
// Otherwise a row added here would change the codes other tests get from the texture rules.
struct ItemMeshCodes : ::testing::Test {
    void SetUp() override { clearMeshModeTable(); }
    void TearDown() override { clearMeshModeTable(); }
};

// With no row for the model, the code comes from the texture name and the bright mesh: 3 hidden, 1
// bright, 2 bright by texture name, 0 plain. A bright mesh of -1 selects no mesh and -2 selects
// all of them.
TEST_F(ItemMeshCodes, TextureRulesWithoutATable) {
    struct Case {
        const char* texture;
        int mesh, brightMesh;
        int code;
    };
    const Case cases[] = {
        {"blade_H.jpg", 0, 0, 3},   // hidden wins over bright
        {"blade_R.jpg", 0, -1, 1},
        {"blade.jpg", 2, 2, 1},
        {"blade.jpg", 0, -2, 1},    // every mesh bright
        {"blade.jpg", 0, -1, 0},
        {"fire01.jpg", 0, -1, 2},   // a bright texture name
        {"sword_r.jpg", 1, 0, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(itemMeshCode("Item/Sword01.bmd", c.texture, c.mesh, c.brightMesh, 5), c.code) << c.texture;
    }
}

TEST_F(ItemMeshCodes, TableLettersByLevel) {
    addItemMeshRow("Item/Sword01.bmd", "nahnh");  // odd: ignored
    EXPECT_TRUE(itemMeshTable().empty());
    // Each mesh takes two letters, the first below level 11 and the second from 11 on. In "nahn"
    // mesh 0 goes from n (0) to a (1), and mesh 1 from h (3) to n (0).
    addItemMeshRow("Item/Sword01.bmd", "nahn");
    struct Case {
        int mesh, level;
        int code;
    };
    const Case cases[] = {
        {0, 10, 0}, {0, 11, 1}, {1, 0, 3}, {1, 15, 0},
        // No letter for mesh 2: the texture name decides (bright mesh 2).
        {2, 5, 1},
    };
    for (const Case& c : cases) {
        // The row is found despite other case, backslashes and a leading data folder. The _H
        // texture would give 3 by name, so codes 0 and 1 for the first two meshes prove that the
        // table outranks the name; only mesh 2, past the letters, becomes 3.
        EXPECT_EQ(itemMeshCode("data\\ITEM\\sword01.BMD", "blade_H.jpg", c.mesh, 2, c.level),
                  c.mesh == 2 ? 3 : c.code)
            << c.mesh << " " << c.level;
        EXPECT_EQ(itemMeshCode("Item/Sword01.bmd", "blade.jpg", c.mesh, 2, c.level), c.code)
            << c.mesh << " " << c.level;
    }
    // A negative mesh and another model use the texture rules.
    EXPECT_EQ(itemMeshCode("Item/Sword01.bmd", "blade.jpg", -1, 0, 5), 0);
    // The sword's row would give 0 for mesh 1 at level 11, so the 1 shows that the _R texture
    // decided.
    EXPECT_EQ(itemMeshCode("Item/Axe01.bmd", "blade_R.jpg", 1, -1, 11), 1);
}

// Here -1 means skip the mesh, 0 plain and 1 bright. These differ from the item codes, where
// hidden is 3.
TEST(MeshStates, EffectMeshCodes) {
    struct Case {
        int passMesh, passBright, mesh;
        const char* texture;
        int code;
    };
    const Case cases[] = {
        // A pass on one mesh skips the others and ignores the letters.
        {1, -1, 0, "a.jpg", -1},
        {1, -1, 1, "a_H.jpg", 0},
        {1, 1, 1, "a.jpg", 1},
        {1, -2, 1, "a.jpg", 1},
        // A pass on every mesh reads the letters.
        {-1, -1, 3, "a_H.jpg", -1},
        {-1, -1, 3, "a_R.jpg", 1},
        {-1, 3, 3, "a.jpg", 1},
        {-1, 2, 3, "a.jpg", 0},
        {-1, -2, 0, "a_H.jpg", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(effectMeshCode(c.passMesh, c.passBright, c.mesh, c.texture), c.code)
            << c.passMesh << " " << c.passBright << " " << c.mesh << " " << c.texture;
    }
}

TEST(MeshStates, ScaledBonesMoveVerticesAwayFromTheBoneOrigin) {
    // The rotation applies first and the translation after it, so the bone's origin stays at (10,
    // 20, 30).
    M4 bone = multiply(translation({10, 20, 30}), anglesToMatrix({0, 0, 90}));
    const std::vector<M4> scaled = scaledBoneMatrices({bone, M4::identity()}, 1.5f);
    ASSERT_EQ(scaled.size(), 2u);
    // (2, 0, 0) turned by 90 degrees about z is (0, 2, 0); scaled 1.5 from
    // the bone origin at (10, 20, 30).
    ovira::test::expectNear(transformPoint(scaled[0], {2, 0, 0}), {10, 23, 30});
    ovira::test::expectNear(transformPoint(scaled[1], {1, 2, 3}), {1.5f, 3, 4.5f});
    // Elements 12 and 15 are the x translation and the homogeneous 1. Scaling them as well would
    // move the joint to x = 15 or spoil the affine transform.
    EXPECT_EQ(scaled[0][12], 10);
    EXPECT_EQ(scaled[0][15], 1);
}

// Without blending the alpha is ignored and the pass is opaque; with it the value is clamped to
// 0..1.
TEST(MeshStates, PassAlpha) {
    EXPECT_EQ(passAlpha(false, 0.3f), 1.0f);
    EXPECT_EQ(passAlpha(true, 0.3f), 0.3f);
    EXPECT_EQ(passAlpha(true, -2.0f), 0.0f);
    EXPECT_EQ(passAlpha(true, 4.0f), 1.0f);
}

TEST(MeshStates, ChromeUniformAtATime) {
    struct Case {
        double seconds;
        float x, y, z, w;
    };
    // 12.3456 s: m = 12345 ms; 2345 x 0.0001; 2345 x 0.00024 - 0.4;
    // sin(24.6912), cos(12.3456) of the milliseconds 12345.6.
    const Case cases[] = {
        {0.0, 0.0f, -0.4f, 0.0f, 1.0f},
        {12.3456, 0.2345f, 0.1628f, -0.4273334f, 0.9757290f},
        {5.0, 0.5f, -0.4f, -0.5440211f, 0.2836622f},
    };
    // The 5 s row separates the two ramps: 5000 x 0.0001 is 0.5, while y has already wrapped back
    // to -0.4. The last two are sin(10) and cos(5).
    for (const Case& c : cases) {
        const std::array<float, 4> u = chromeUniform(c.seconds);
        EXPECT_NEAR(u[0], c.x, 1e-5f) << c.seconds;
        EXPECT_NEAR(u[1], c.y, 1e-5f) << c.seconds;
        EXPECT_NEAR(u[2], c.z, 1e-4f) << c.seconds;
        EXPECT_NEAR(u[3], c.w, 1e-4f) << c.seconds;
    }
    // A NaN time must not reach the shader through x. The comparison would catch it, because NaN
    // equals nothing, not even itself.
    const std::array<float, 4> wild = chromeUniform(std::nan(""));
    EXPECT_EQ(wild[0], 0.0f);
}

}  // namespace
