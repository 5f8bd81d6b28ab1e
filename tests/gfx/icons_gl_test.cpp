// Item, character and model icons drawn on a real OpenGL context (SDL's
// offscreen driver, Mesa's software rasteriser), checked by their texels.
#include <gtest/gtest.h>

#include <memory>

#include "data/bmd.h"
#include "gfx/render/renderer.h"
#include "support/gl_context.h"
#include "support/test_model.h"

namespace {

using namespace ovira::gfx;
using ovira::test::GlContext;

// Global because the replaced OpenGL entry is a plain function pointer and cannot carry a fixture
// with it.
int gDrawCalls = 0;
PFNGLDRAWARRAYSPROC gRealDrawArrays = nullptr;
// Counts a draw and passes it on, so the icons still get their pixels. APIENTRY must stay, as the
// calling convention has to match the pointer type it replaces.
void APIENTRY countingDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ++gDrawCalls;
    gRealDrawArrays(mode, first, count);
}

size_t trackedObjects(const GlObjectTracker& t) {
    return t.textures.size() + t.buffers.size() + t.vertexArrays.size() + t.framebuffers.size() +
           t.renderbuffers.size() + t.programs.size();
}

struct IconsGl : ::testing::Test {
    // Declared before the renderer so that it is built first and destroyed last; the renderer's
    // destructor then still runs with the context object alive.
    GlContext context{4, 3};
    Renderer renderer;

    void SetUp() override {
        ASSERT_TRUE(context.ok()) << context.error();
        RendererOptions options;
        options.width = 64;
        options.height = 64;
        std::string error;
        ASSERT_TRUE(renderer.init(&GlContext::getProc, options, &error)) << error;
        // A flat square of half-transparent mid grey; every texture path answers it.
        renderer.imageLoader = [](const std::string&, Image& out) {
            out.width = out.height = 2;
            out.rgba.clear();
            // Four texels of four bytes each, to match the 2 x 2 size set above.
            for (int i = 0; i < 4; ++i) out.rgba.insert(out.rgba.end(), {160, 160, 160, 128});
            out.translucent = true;
            return true;
        };
        // Placed under the path that the icon keys name, so the tests need no model file on disk.
        renderer.bmdModels["Item/Plate.bmd"] =
            std::make_unique<ovira::data::BmdModel>(ovira::test::twoBoneModel({"plate.tga"}, 1));
        // The real pointer has to be saved before the swap; taken afterwards, it would make the
        // counter call itself without end.
        gRealDrawArrays = renderer.gl.glDrawArrays;
        renderer.gl.glDrawArrays = &countingDrawArrays;
        // The counter is global and would otherwise carry over from the previous test.
        gDrawCalls = 0;
    }

    void TearDown() override { renderer.gl.glDrawArrays = gRealDrawArrays; }

    struct Texels {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
        // Four bytes per texel, rows first: in a texture 128 wide, (64, 80) starts at byte (80 x
        // 128 + 64) x 4 = 41216. The coordinates are not checked, so they must lie inside the
        // texture.
        const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    };
    Texels read(GLuint texture) {
        Texels t;
        // glGetTexImage does not exist in OpenGL ES; it is fetched straight from the context,
        // which must therefore be a desktop one.
        auto getTexImage = reinterpret_cast<PFNGLGETTEXIMAGEPROC>(GlContext::getProc("glGetTexImage"));
        auto getLevel =
            reinterpret_cast<PFNGLGETTEXLEVELPARAMETERIVPROC>(GlContext::getProc("glGetTexLevelParameteriv"));
        renderer.gl.glBindTexture(GL_TEXTURE_2D, texture);
        getLevel(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
        getLevel(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
        // The size comes from the texture itself, and the buffer must be allocated before the
        // read. It has no room for row padding, which the pack alignment of 1 rules out.
        t.rgba.resize(static_cast<size_t>(t.width) * t.height * 4);
        renderer.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        getTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
        return t;
    }

    GLuint texture(const std::string& key) {
        bool mask = false;
        return renderer.uiTexture(key, mask);
    }
};

TEST_F(IconsGl, ItemIconIsPremultipliedWithTransparentCorners) {
    const GLuint icon = texture("item:Item/Plate.bmd|100|32|40");
    // White is the answer for a key that fails, so the checks below would otherwise be reading the
    // wrong picture.
    ASSERT_NE(icon, renderer.whiteTexture);
    const Texels t = read(icon);
    EXPECT_EQ(t.width, 128);  // four times the cell
    EXPECT_EQ(t.height, 160);
    // The first entry spells out std::pair to give the list its element type, which bare braces
    // alone could not.
    for (auto [x, y] : {std::pair{0, 0}, {t.width - 1, 0}, {0, t.height - 1}, {t.width - 1, t.height - 1}}) {
        const uint8_t* p = t.at(x, y);
        // In a premultiplied image a fully transparent texel has no colour either, so all four
        // bytes must be 0.
        EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 0) << x << "," << y;
    }
    // The square's two faces, each half transparent, cover 1 - 0.5 x 0.5;
    // the colour is already multiplied by that.
    const uint8_t* centre = t.at(t.width / 2, t.height / 2);
    // 0.75 x 255 is about 191; the tolerance takes up rounding and the fact that 128 is slightly
    // more than half of 255.
    EXPECT_NEAR(centre[3], 191, 2);
    EXPECT_GT(centre[0], 20);
    size_t covered = 0;
    for (size_t i = 0; i < t.rgba.size(); i += 4) {
        // Colour multiplied by alpha cannot exceed the alpha; the 1 allows for rounding.
        EXPECT_LE(t.rgba[i], t.rgba[i + 3] + 1);
        covered += t.rgba[i + 3] != 0;
    }
    // There are four bytes to a texel, so an eighth of the byte count is half the texels: 10240 of
    // 20480.
    EXPECT_GT(covered, t.rgba.size() / 8);
}

TEST_F(IconsGl, FourFieldKeyRendersOnce) {
    const std::string key = "item:Item/Plate.bmd|505|32|64";
    const GLuint first = texture(key);
    ASSERT_NE(first, renderer.whiteTexture);
    const int draws = gDrawCalls;
    // Proves that the counter sees icon drawing; without it, the unchanged count at the end would
    // mean little.
    EXPECT_GT(draws, 0);
    for (int frame = 1; frame < 5; ++frame) {
        renderer.frameTime = 0.04f * static_cast<float>(frame);
        EXPECT_EQ(texture(key), first);
    }
    EXPECT_EQ(gDrawCalls, draws);
}

TEST_F(IconsGl, ANewWindowSizeDropsTheItemIconsAndKeepsTheOthers) {
    // The interface keys item icons by their size in window pixels: after a
    // resize the old keys never come again, so their textures go.
    const size_t before = renderer.glObjects.textures.size();
    ASSERT_NE(texture("item:Item/Plate.bmd|100|32|40"), renderer.whiteTexture);
    ASSERT_NE(texture("item:Item/Plate.bmd|100|32|32|-1|0|0|0|1"), renderer.whiteTexture);
    ASSERT_NE(texture("model:Item/Plate.bmd"), renderer.whiteTexture);
    const size_t withIcons = renderer.glObjects.textures.size();
    EXPECT_EQ(withIcons, before + 4);  // the three icons and the model's own texture

    renderer.setFrameSize(64, 64);  // the same size keeps them
    EXPECT_EQ(renderer.glObjects.textures.size(), withIcons);
    renderer.setFrameSize(96, 80);
    // The two item icons are gone; the model icon and the model's own texture remain.
    EXPECT_EQ(renderer.glObjects.textures.size(), before + 2);
    ASSERT_FALSE(renderer.uiTextures.empty());
    // rfind with position 0 can match only at the start of the key, so it returns 0 exactly when
    // the key begins with "item:". The check above makes sure the loop has something to look at.
    for (const auto& [key, name] : renderer.uiTextures) EXPECT_NE(key.rfind("item:", 0), 0u) << key;

    // Asked again, an icon is drawn anew.
    const int draws = gDrawCalls;
    ASSERT_NE(texture("item:Item/Plate.bmd|100|48|60"), renderer.whiteTexture);
    EXPECT_GT(gDrawCalls, draws);
}

TEST_F(IconsGl, HoveredIconRendersEachFrameWithoutNewGlObjects) {
    // The ninth field, 1, marks the icon as hovered.
    const std::string key = "item:Item/Plate.bmd|100|32|32|-1|0|0|0|1";
    const GLuint first = texture(key);
    ASSERT_NE(first, renderer.whiteTexture);
    // Counted after the first drawing, so objects created once and then reused are already
    // included.
    const size_t objects = trackedObjects(renderer.glObjects);
    int draws = gDrawCalls;
    // The same renderer time draws nothing again.
    EXPECT_EQ(texture(key), first);
    EXPECT_EQ(gDrawCalls, draws);
    // With this many frames even one object left behind per frame would show in the final count.
    // The time moves on each round, and each round must draw again into the same texture.
    for (int frame = 1; frame <= 1000; ++frame) {
        renderer.frameTime = 0.016f * static_cast<float>(frame);
        ASSERT_EQ(texture(key), first);
        ASSERT_GT(gDrawCalls, draws) << frame;
        draws = gDrawCalls;
    }
    EXPECT_EQ(trackedObjects(renderer.glObjects), objects);
}

TEST_F(IconsGl, FailedKeysAnswerWhiteForGood) {
    for (const char* key : {"item:Item/Plate.bmd|1|2|3|4|5", "item:Item/None.bmd|100|32|32",
                            "item:Item/Plate.bmd|100|0|32", "model:Item/None.bmd", "char:Item/Plate.bmd|0|20",
                            "char:Item/Plate.bmd|0|20|30"}) {
        EXPECT_EQ(texture(key), renderer.whiteTexture) << key;
        const int draws = gDrawCalls;
        // The second request must neither draw nor raise the count of missing models, so the
        // failure has to be remembered rather than tried again.
        const size_t missing = renderer.modelsMissing;
        EXPECT_EQ(texture(key), renderer.whiteTexture) << key;
        EXPECT_EQ(gDrawCalls, draws) << key;
        EXPECT_EQ(renderer.modelsMissing, missing) << key;
    }
}

TEST_F(IconsGl, ModelIconIsNinetySixSquareAndShowsTheModel) {
    const GLuint icon = texture("model:Item/Plate.bmd");
    ASSERT_NE(icon, renderer.whiteTexture);
    EXPECT_EQ(texture("model:Item/Plate.bmd"), icon);
    const Texels t = read(icon);
    EXPECT_EQ(t.width, 96);
    EXPECT_EQ(t.height, 96);
    // The corner stays clear while the middle is covered, so the icon has a transparent background
    // around the model.
    EXPECT_EQ(t.at(0, 0)[3], 0);
    EXPECT_GT(t.at(48, 48)[3], 0);
}

TEST_F(IconsGl, CharacterIconDrawsTheBodyOnThePlayerSkeleton) {
    // Two actions; in the second (the portrait's) bone 0 stands the body's
    // flat square upright.
    ovira::data::BmdModel skeleton = ovira::test::twoBoneModel({}, 1);
    ovira::data::BmdAction second = skeleton.actions[0];
    // Points the second action at key 1, which is why bone 0 needs two keys below.
    second.firstKey = 1;
    skeleton.actions.push_back(second);
    // Two keys of six numbers each. The first is all zero; the second holds 1.5707964, a quarter
    // turn in radians, as the first of its last three numbers.
    skeleton.bones[0].keys = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1.5707964f, 0, 0};
    renderer.bmdModels["Player/Player.bmd"] = std::make_unique<ovira::data::BmdModel>(skeleton);
    const GLuint icon = texture("char:Item/Plate.bmd|0|20|30|face");
    ASSERT_NE(icon, renderer.whiteTexture);
    const Texels t = read(icon);
    // Four times the 20 x 30 in the key, the same factor as for item icons.
    EXPECT_EQ(t.width, 80);
    EXPECT_EQ(t.height, 120);
    size_t covered = 0;
    // Starts at byte 3 and steps by 4, so it looks at the alpha values alone.
    for (size_t i = 3; i < t.rgba.size(); i += 4) covered += t.rgba[i] != 0;
    EXPECT_GT(covered, 0u);
    EXPECT_EQ(texture("char:Item/Plate.bmd|0|20|30|face"), icon);
}

}  // namespace
