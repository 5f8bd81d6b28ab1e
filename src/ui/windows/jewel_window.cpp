// The jewel mixer's dialog in the middle of the screen: combine loose
// jewels into a bundle or dissolve one, pick the jewel, then the bundle size
// or the bundle in the bag; a waiting text while the server works, and the
// answer's page. The game keeps every state; the window draws the page and
// calls the game's jewel steps.
#include <functional>
#include <string>

#include "game/items/jewel_names.h"
#include "ui/ui.h"
#include "ui/ui_sounds.h"

namespace ovira::client {

namespace jewelwin {

// Positions and sizes here are in layout units; they are multiplied by scaleX() and scaleY() only
// when something is drawn or a region is registered.
constexpr float kLeft = 213.0f, kWidth = 213.0f, kTop = 120.0f, kEdge = 5.0f, kRow = 40.0f;
constexpr float kCentre = 320.0f, kPlainCentre = 319.0f;
constexpr float kUMax = 0.83203125f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kTitle = 0xFF00B2FFu;
constexpr uint32_t kText = 0xFFD7E6EBu;
constexpr uint32_t kLabel = 0xFFFFF0C8u;
constexpr uint32_t kChosen = 0xFF33FFFFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kIdle = 0xFFB3B3B3u;
constexpr uint32_t kIdleLight = 0xFFCCCCCCu;
constexpr uint32_t kHint = 0xC8C8C8C8u;
constexpr uint32_t kRowPicked = 0x80FFFFFFu;
constexpr uint32_t kRowText = 0xFFC8DCE6u;
constexpr uint32_t kRowPickedText = 0xFF000000u;
// The list's rectangle is shared by the drawing of the rows, their press regions and the wheel
// test in jewelListWheel, so a change here moves all three together.
constexpr float kListTop = 240.0f, kListRow = 13.0f, kListLeft = 228.0f, kListWidth = 180.0f;

// Body rows of the box by page.
int bodyRows(int page, bool typeChosen) {
    // The box is 10 + 40 * rows units high from kTop, and the rows must cover the lowest button of
    // the page. Combining takes 7 rows, so the box runs from 120 to 410 and holds the close button
    // that ends at 390; dissolving without a type needs only 3, down to 250.
    switch (page) {
        case kJewelChooseMode: return 6;
        case kJewelCombine: return 7;
        case kJewelDissolve: return typeChosen ? 7 : 3;
        default: return 2;
    }
}

}  // namespace jewelwin

// Scrolls the bundle list when the pointer is over it and returns true if the wheel was used. The
// list is on screen only on the dissolve page with a jewel type chosen, so in other states the
// wheel is left alone and the result is false.
bool Ui::jewelListWheel(int delta, float x640, float y640) {
    using namespace jewelwin;
    if (delta == 0 || game.mapLife.jewelState != kJewelDissolve || game.mapLife.jewelRequest.kind < 0) return false;
    // The left and top edges belong to the list, the right and bottom ones do not, which matches
    // the hover test in jewelWindow.
    if (x640 < kListLeft || x640 >= kListLeft + kListWidth || y640 < kListTop ||
        y640 >= kListTop + kListRow * static_cast<float>(JewelMixList::kRows))
        return false;
    // One row for each call, whatever the size of delta; a positive delta moves towards the start
    // of the list.
    game.mapLife.jewelList.scrollBy(delta > 0 ? -1 : 1);
    return true;
}

// Lays out the whole dialog from the game's jewel state on each call: first the box and its
// region, then the title, then the page's own texts and buttons. Nothing is changed while drawing;
// the buttons and rows register actions that call the game's jewel steps when pressed, and the
// next call shows the state that results.
void Ui::jewelWindow(gfx::DrawList& list) {
    using namespace jewelwin;
    const int page = game.mapLife.jewelState;
    if (page == kJewelClosed) return;
    const float sx = scaleX(), sy = scaleY();
    // The pointer is brought back to layout units so that it can be compared with the same numbers
    // that place the buttons.
    const float mx = static_cast<float>(mouseX) / sx, my = static_cast<float>(mouseY) / sy;
    const int mode = game.mapLife.jewelRequest.mode;
    const int type = game.mapLife.jewelRequest.kind;
    // A negative kind means that no jewel has been picked yet.
    const bool typeChosen = type >= 0;
    const auto jewelText = [this](int id) { return game.text(id, Game::jewelResultText(id)); };
    const auto over = [&](float x, float y, float w, float h) { return mx >= x && mx < x + w && my >= y && my < y + h; };
    const auto centred = [&](float cx, float y, const std::string& text, uint32_t colour, bool shadow) {
        // textWidth is subtracted after scaling because it is measured in screen pixels, not in
        // layout units.
        font.drawText(list, cx * sx - font.textWidth(text, 12.0f) / 2.0f, y * sy, text, colour, 12.0f, shadow);
    };
    const auto plain = [&](float x, float y, const std::string& text, uint32_t colour) {
        font.drawText(list, x * sx, y * sy, text, colour, 12.0f, false);
    };

    // The box and its catch-all region.
    const int rows = bodyRows(page, typeChosen);
    const auto strip = [&](const char* picture, float y, float h) {
        list.quad(picture, kLeft * sx, y * sy, kWidth * sx, h * sy, kWhite, 0.0f, 0.0f, kUMax, 0.625f);
    };
    strip("ptex:Interface/Message_box2.jpg", kTop, kEdge);
    for (int k = 0; k < rows; ++k) strip("ptex:Interface/Message_box1.jpg", kTop + kEdge + kRow * static_cast<float>(k), kRow);
    // The lower edge follows the last row: with 7 rows it starts at 120 + 5 + 280 = 405.
    strip("ptex:Interface/Message_box2.jpg", kTop + kEdge + kRow * static_cast<float>(rows), kEdge);
    const float boxHeight = 2.0f * kEdge + kRow * static_cast<float>(rows);
    frameLife.windowRects.push_back(WindowRect{kLeft * sx, kTop * sy, kWidth * sx, boxHeight * sy});
    // The empty action takes presses that land on the box but on no button. It is registered with
    // 0, while the buttons and list rows pass 1.
    addHitRegion(kLeft * sx, kTop * sy, kWidth * sx, boxHeight * sy, [] {}, 0);

    // A button: its picture in its colour, its label, the click sound first.
    // The picture may be wider than the region that takes the press.
    const auto button = [&](float x, float y, float w, float h, float labelCentre, float labelY,
                            const std::string& label, uint32_t colour, std::function<void()> action,
                            float regionX, float regionW) {
        list.quad("ptex:Interface/Message_box.jpg", x * sx, y * sy, w * sx, h * sy, colour, 0.0f, 0.0f, kUMax, 1.0f);
        centred(labelCentre, labelY, label, kLabel, true);
        // The action is moved into the region because it runs on a later press, when the locals of
        // this call are gone; a capture by reference would dangle.
        addHitRegion(regionX * sx, y * sy, regionW * sx, h * sy, [this, action = std::move(action)] {
            game.playSound(uisound::kClick, nullptr, 1.0f);
            action();
        }, 1);
    };
    // A button whose picture and press region are the same rectangle, with the label centred on it
    // and the colour chosen by hover.
    const auto simple = [&](float x, float y, float w, float h, float labelY, const std::string& label,
                            uint32_t hover, uint32_t idle, std::function<void()> action) {
        button(x, y, w, h, x + w / 2.0f, labelY, label, over(x, y, w, h) ? hover : idle, std::move(action), x, w);
    };
    const auto close = [&](float x, float y, float w, float labelY, uint32_t idle) {
        simple(x, y, w, 25.0f, labelY, game.text(1002, "Fechar"), kWhite, idle, [this] { game.jewelClose(); });
    };
    const auto typeButtons = [&](float y) {
        for (int i = 0; i < 2; ++i) {
            const float x = 235.0f + 80.0f * static_cast<float>(i);
            // The picked type keeps its colour even under the pointer; with no type picked,
            // neither button matches and both follow the hover.
            const uint32_t colour = type == i ? kChosen : over(x, y, 80.0f, 25.0f) ? kWhite : kGrey;
            const std::string label =
                i == 0 ? game.text(kTextBlessJewel, kBlessJewelName) : game.text(kTextSoulJewel, kSoulJewelName);
            // The index handed to jewelPickItem uses the numbering of the request's kind: 0 for
            // the first jewel, 1 for the second.
            button(x, y, 80.0f, 25.0f, x + 40.0f, y + 6.0f, label, colour, [this, i] { game.jewelPickItem(i); }, x,
                   80.0f);
        }
    };

    // The waiting and answer pages have no title, since their box is only two rows high.
    if (page == kJewelChooseMode || page == kJewelCombine || page == kJewelDissolve)
        centred(kCentre, 130.0f, jewelText(page == kJewelDissolve ? 1800 : 1801), kTitle, true);

    switch (page) {
        case kJewelChooseMode: {
            plain(248.0f, 150.0f, game.text(1802, ""), kText);
            plain(248.0f, 160.0f, game.text(1803, ""), kText);
            // Index 0 is combining and 1 is dissolving; the answer page reads the request's mode
            // with the same meaning, so the order of the two buttons must not change alone.
            for (int i = 0; i < 2; ++i) {
                const float y = 190.0f + 65.0f * static_cast<float>(i);
                const uint32_t colour = over(245.0f, y, 150.0f, 35.0f) ? kWhite : kIdle;
                button(245.0f, y, 150.0f, 35.0f, kCentre, y + 11.0f, jewelText(i == 0 ? 1801 : 1800), colour,
                       [this, i] { game.jewelPickMode(i); }, 245.0f, 150.0f);
            }
            close(279.0f, 320.0f, 81.0f, 328.0f, kIdleLight);
            break;
        }
        case kJewelCombine: {
            plain(238.0f, 155.0f, game.text(1804, ""), kText);
            plain(238.0f, 165.0f, game.text(1805, ""), kText);
            typeButtons(185.0f);
            // Here i is the bundle step, not the number of jewels: step 2 is labelled with 20
            // jewels and 1,000,000 zen, and jewelPack receives 2.
            for (int i = 1; i <= 3; ++i) {
                const float y = 225.0f + 45.0f * static_cast<float>(i - 1);
                // Grey without a type is a matter of looks only; the press region is registered in
                // either case.
                const uint32_t colour = !typeChosen ? kGrey : over(235.0f, y, 170.0f, 35.0f) ? kWhite : kIdle;
                const std::string label = tableText(1808, "Combinar %d (%d zen necess\xC3\xA1rios)",
                                                    {int64_t{10} * i, int64_t{500000} * i});
                button(235.0f, y, 170.0f, 35.0f, kCentre, y + 11.0f, label, colour, [this, i] { game.jewelPack(i); },
                       245.0f, 150.0f);
            }
            close(279.0f, 365.0f, 81.0f, 373.0f, kIdle);
            break;
        }
        case kJewelDissolve: {
            typeButtons(160.0f);
            // Without a type there is nothing to list, so the page ends after the type buttons and
            // a close button set higher, inside the three-row box.
            if (!typeChosen) {
                close(279.5f, 200.0f, 80.0f, 208.0f, kIdle);
                break;
            }
            plain(228.0f, 197.0f,
                  tableText(1821, "Quantidade atual poss\xC3\xADvel para desmontar: %d", {game.jewelFreeCells()}),
                  kHint);
            plain(228.0f, 212.0f, game.text(1822, ""), kHint);
            const JewelMixList& candidates = game.mapLife.jewelList;
            const std::string typeName =
                type == 0 ? game.text(kTextBlessJewel, kBlessJewelName) : game.text(kTextSoulJewel, kSoulJewelName);
            for (int r = 0; r < JewelMixList::kRows; ++r) {
                // Visible row r shows candidate scroll + r: with scroll 3, the third row (r = 2)
                // shows pairs[5].
                const int j = candidates.scroll + r;
                // The sign is tested before the cast, because a negative j would become a huge
                // size_t. The loop stops at the first row past the end, so a short list leaves
                // blank rows without regions.
                if (j < 0 || static_cast<size_t>(j) >= candidates.pairs.size()) break;
                const float y = kListTop + kListRow * static_cast<float>(r);
                // The selection is stored one higher than the index, which leaves 0 for none:
                // pairs[5] is picked when the selection is 6.
                const bool picked = candidates.selection == j + 1;
                if (picked) list.rect(kListLeft * sx, y * sy, kListWidth * sx, kListRow * sy, kRowPicked);
                // The bundle's size is not stored beside it; it is worked out from the item's
                // level.
                const std::string text =
                    typeName + ", " + std::to_string(JewelBundle::jewelsAt(candidates.pairs[static_cast<size_t>(j)].level));
                plain(232.0f, y, text, picked ? kRowPickedText : kRowText);
                // The row on screen is passed, not the index in pairs, so the scroll offset is not
                // included in it.
                addHitRegion(kListLeft * sx, y * sy, kListWidth * sx, kListRow * sy, [this, r] { game.jewelSelect(r); },
                             1);
            }
            const uint32_t dissolveColour = candidates.selection > 0 ? kChosen : kGrey;
            button(234.5f, 359.0f, 80.0f, 25.0f, 274.5f, 365.0f, game.text(188, "Dissolver"), dissolveColour,
                   [this] { game.jewelDissolve(); }, 234.5f, 80.0f);
            close(324.5f, 359.0f, 80.0f, 365.0f, kIdle);
            break;
        }
        // This page has no button, so the dialog offers no way to close it or ask again until the
        // state changes.
        case kJewelSent:
            centred(kPlainCentre, 165.0f, game.text(471, "Por favor, aguarde"), kText, false);
            break;
        case kJewelAnswerShown: {
            const std::string line = jewelText(mode == 0 ? 1801 : 1800) + jewelText(1816) + " " + game.text(858, "");
            centred(kPlainCentre, 145.0f, line, kText, true);
            simple(287.0f, 170.0f, 65.0f, 25.0f, 178.0f, game.text(228, "OK"), kWhite, kIdleLight,
                   [this] { game.jewelConfirm(); });
            break;
        }
        // The closed state returned at the top, so only a state without a page of its own gets
        // here and shows an empty two-row box.
        default: break;
    }
}

}  // namespace ovira::client
