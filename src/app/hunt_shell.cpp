/*
 * Runs the automatic hunt and its settings panel. A tick copies the game into a snapshot, lets
 * decideHunt choose one action from that snapshot and the lasting hunt state, and carries the
 * action out through the game's own operations. The panel works on a copy of the settings: presses
 * reach panelTap, which writes changed values back to the live configuration and the store. The
 * drawing methods change nothing in the shell, and the install functions at the end connect it to
 * the interface and the program's seams.
 */
#include "app/hunt_shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/changed_settings.h"
#include "app/data_sources.h"
#include "app/loop_state.h"
#include "app/program_seams.h"
#include "app/touch_shell.h"
#include "config/settings.h"
#include "game/game.h"
#include "game/picking.h"
#include "gfx/draw_list.h"
#include "net/session.h"
#include "ui/ui.h"
#include "ui/widgets/font.h"
#include "ui/widgets/frames.h"

namespace ovira::client {

namespace {

// Compared with a Chebyshev distance, so it spans a square: a monster 2 cells across and 2 down is
// near, one 3 cells straight ahead is not.
constexpr int32_t kNearCells = 2;
constexpr uint32_t kTitleColour = 0xFF78D2F0u;
constexpr uint32_t kSubtitleColour = 0xFFCDDCE6u;
constexpr uint32_t kPageColour = 0xFFDCF0FAu;   // the page button's and an off value's text
constexpr uint32_t kOnColour = 0xFF001828u;     // a toggle that is on: dark on the lit box
constexpr uint32_t kSignColour = 0xFFE1F5FFu;   // "-" and "+"
constexpr uint32_t kNumberColour = 0xFFBEECFFu; // a number between its two boxes

// Any one of the three signs is enough, so an actor whose dead flag is not yet set but whose state
// is dying already counts.
bool isDying(const Actor& actor) {
    return actor.dead || actor.state == kStateDying || actor.state == kStateDead;
}

HuntViewItem viewItem(const Game& game, const GroundItem& ground) {
    HuntViewItem item;
    item.id = ground.id;
    item.x = ground.x;
    item.y = ground.y;
    // A pile with money is zen and keeps an empty name; the other fields are filled in either
    // case.
    item.isZen = ground.money != 0;
    item.isJewel = isJewelCode(ground.item.index);
    item.excellent = ground.item.excellent != 0;
    item.ancient = ground.item.set != 0;
    item.level = ground.item.level;
    if (!item.isZen) item.name = game.itemName(ground.item);
    return item;
}

}  // namespace

// Everything except the two flags is kept by reference, so the objects passed in must outlive the
// shell.
HuntShell::HuntShell(Game& game, Session& session, Ui& ui, const Font& font, Settings& settings,
                     prefs::Store& store, bool persist, LoopState& loop, HuntState& huntState, bool touchMode)
    : state(huntState),
      game_(game),
      session_(session),
      ui_(ui),
      font_(font),
      settings_(settings),
      store_(store),
      persist_(persist),
      loop_(loop),
      touchMode_(touchMode) {}

double HuntShell::clock() const { return loop_.runClock; }

HuntView HuntShell::buildHuntSnapshot(double now) const {
    HuntView view;
    view.now = now;
    view.inWorld = session_.state == ConnState::InWorld;
    const Actor* hero = view.inWorld ? game_.heroActor() : nullptr;
    // Without a hero there is no position to measure from, so the remaining fields keep their
    // defaults and the lists stay empty.
    if (!hero) return view;
    view.safeZone = game_.heroInSafeZone();
    view.uiBusy = ui_.capturesKeys();
    const WorldState& world = session_.world;
    view.hp = world.life;
    view.maxHp = world.maxLife;
    view.mp = world.mana;
    view.maxMp = world.maxMana;
    view.heroX = hero->tileX;
    view.heroY = hero->tileY;
    view.mapEntry = game_.mapEntries;
    view.worldEntry = game_.worldResets;
    // Quick slot 0 is counted as the life potions and slot 1 as the mana potions; a hero who keeps
    // them elsewhere shows other counts here.
    view.hpPotions = game_.quickSlotCount(0);
    view.mpPotions = game_.quickSlotCount(1);
    view.busy = game_.mapLife.task.kind != 0;
    view.pickingUp = game_.mapLife.task.kind == 3;
    // Task kind 2 is an attack and kind 3 a pick-up. An attacked id of 0 means no target, either
    // because the task is another one or because its actor is gone.
    const Actor* attacked = game_.mapLife.task.kind == 2 ? game_.taskTarget() : nullptr;
    view.attackingId = attacked ? static_cast<int32_t>(attacked->id) : 0;
    for (const auto& [id, actor] : game_.actors) {
        if (actor.isHero) continue;
        HuntViewActor entry;
        entry.id = static_cast<int32_t>(id);
        entry.generation = actor.viewGeneration;
        entry.x = actor.tileX;
        entry.y = actor.tileY;
        entry.isMonster = actor.kind == kActorMonster;
        entry.isNpc = actor.kind == kActorNpc;
        // The game is asked only about monsters, so players and NPCs are never marked attackable
        // in the snapshot.
        entry.attackable = entry.isMonster && game_.attackable(actor, false);
        entry.dead = isDying(actor);
        entry.near = entry.isMonster && chebyshevDistance(view.heroX, view.heroY, entry.x, entry.y) <= kNearCells;
        view.actors.push_back(entry);
    }
    for (const auto& [id, ground] : world.groundItems) view.items.push_back(viewItem(game_, ground));
    return view;
}

// Takes the same snapshot the decision was made on, so that a skill is aimed at the tile the
// decision saw.
void HuntShell::runHuntAction(const HuntAction& action, const HuntView& view) {
    switch (action.kind) {
        case HuntAction::Potion:
            // Only a potion that was really used is logged; a refused one passes silently.
            if (game_.quickSlotUse(action.potionSlot)) {
                std::printf("caca: po\xC3\xA7\xC3\xA3o do atalho %d\n", action.potionSlot);
            }
            break;
        case HuntAction::Attack: game_.attack(static_cast<uint32_t>(action.id)); break;
        case HuntAction::Skill:
        case HuntAction::Buff: {
            // The key is a digit character, so '3' gives 3. When that key selects no skill the
            // action is dropped.
            if (!game_.selectSkillKey(action.key - '0')) break;
            PickTarget target;
            target.kind = kPickActor;
            if (action.kind == HuntAction::Skill) {
                target.id = action.id;
                for (const HuntViewActor& actor : view.actors) {
                    // The action carries just the id, so the tile is looked up in the snapshot.
                    if (actor.id != action.id) continue;
                    target.tileX = actor.x;
                    target.tileY = actor.y;
                    break;
                }
            } else if (const Actor* hero = game_.heroActor()) {
                target.id = static_cast<int32_t>(hero->id);
                target.tileX = view.heroX;
                target.tileY = view.heroY;
            }
            game_.skillBlockReason(target, 0, 0);
            break;
        }
        case HuntAction::PickUp: game_.pickUp(action.id); break;
        case HuntAction::WalkBack: game_.walkTo(action.x, action.y); break;
        case HuntAction::Talk: game_.talk(static_cast<uint32_t>(action.id)); break;
        default: break;
    }
}

HuntTickReport HuntShell::tick(double now) {
    const HuntView view = buildHuntSnapshot(now);
    const HuntAction action = decideHunt(state, view);
    // The report below is filled from the snapshot taken before this action, so its counts
    // describe the situation that was decided on and not its outcome. The target comes from the
    // hunt state, as the decision left it.
    runHuntAction(action, view);
    HuntTickReport report;
    for (const HuntViewActor& actor : view.actors) {
        // Counts dead and dying monsters too; the snapshot does not filter them out.
        if (actor.isMonster) ++report.monsters;
        if (actor.attackable) ++report.attackable;
    }
    report.safeZone = view.safeZone;
    report.modal = view.uiBusy;
    report.busy = view.busy;
    report.target = static_cast<uint32_t>(state.onMap.target);
    report.action = action.kind;
    return report;
}

// Starts or stops the hunt state but leaves huntOn alone. That flag is the player's wish, flipped
// by toggleFlag, and a caller that watches it brings the two together here.
void HuntShell::switchTo(bool on, double now) {
    setHuntEnabled(state, on, buildHuntSnapshot(now));
    if (on) {
        // The start point is printed after setHuntEnabled because that call has just settled it
        // from the snapshot.
        std::printf("caca: ligada em %d,%d\n", state.onMap.startX, state.onMap.startY);
    } else {
        std::printf("caca: desligada (abates %u, ataques %u, coletas %u)\n",
                    static_cast<unsigned>(game_.statistics.kills), static_cast<unsigned>(game_.statistics.attacks),
                    static_cast<unsigned>(game_.statistics.pickups));
    }
    std::fflush(stdout);
}

void HuntShell::drawBanner(gfx::DrawList& list) const {
    // Not over the game menu either: on a wide screen the banner would lie on
    // its first buttons, as it would on the settings screen.
    if (!huntOn || !font_.loaded() || session_.state != ConnState::InWorld || ui_.menuState != 0) return;
    const float width = static_cast<float>(loop_.drawableWidth);
    const float height = static_cast<float>(loop_.drawableHeight);
    const std::string title = "Ca\xC3\xA7" "a autom\xC3\xA1tica";
    const float a = font_.sizeForPixels(height * 0.026f);
    float w = font_.textWidth(title, a, true);
    const float c = font_.lineHeight(a);
    std::string subtitle;
    const std::string keyName = teclaCacaName(settings_.get("TeclaCaca"));
    // The hint names a key, so it is left out in touch mode and when no key is assigned.
    if (!touchMode_ && keyName != "Nenhuma") subtitle = keyName + " ou o bot\xC3\xA3o \"Auto\" desligam";
    const float s = font_.sizeForPixels(height * 0.018f);
    const float g = subtitle.empty() ? 0.0f : font_.lineHeight(s);
    // The panel must hold the wider of the two lines, each measured at its own size.
    if (!subtitle.empty()) w = std::max(w, font_.textWidth(subtitle, s));
    const float top = 0.16f * height;
    // The frame is built from line heights, c for the title and g for the subtitle, with g at 0
    // when there is none. With top 100, c 30 and g 20 it runs from 86.5 to 165.5, the title is
    // centred at 115 and the subtitle at 141.5. The factors here and in the two text positions
    // belong together, so change them as a set.
    drawMessagePanel(list, (width - w) / 2 - 1.6f * c, top - 0.45f * c, 3.2f * c + w, 1.9f * c + 1.1f * g,
                     uiScaleForHeight(loop_.drawableHeight) * 0.4f, 0xFFFFFFFFu);
    font_.drawOutlinedCentered(list, width / 2, top + 0.5f * c, title, a, kTitleColour, true);
    if (!subtitle.empty()) {
        const float x = width / 2 - font_.textWidth(subtitle, s) / 2;
        font_.drawText(list, x, top + 1.05f * c + 0.5f * g - font_.lineHeight(s) / 2, subtitle, kSubtitleColour, s);
    }
}

float huntPanelScale(int width, int height, float uiScale) {
    // A value box is 3.2 x 0.8 row heights wide, a row height 48 x scale,
    // and a column 0.44 of the width once the panel is that wide.
    const float roomy = 0.4f * 0.44f * static_cast<float>(std::max(width, 1)) / (3.2f * 0.8f * 48.0f);
    // At a width of 1280 the limit is 0.4 x 563.2 / 122.88, about 1.83; a higher touch density is
    // cut to that. The width is raised to at least 1 so that the limit stays above zero.
    return std::min(touchScaleFor(width, height, uiScale), roomy);
}

std::vector<HuntPanelLabel> huntPanelLabels(const TouchHuntPanel& panel, const Font& font) {
    std::vector<HuntPanelLabel> labels;
    const float size = font.sizeForPixels(panel.rowHeight * 0.36f);
    const std::vector<HuntPanelRow>& table = huntPanelRows();
    constexpr float kGap = 8;
    // Stops at the shorter of the two tables, so a panel not yet filled with rows gives no labels.
    for (size_t i = 0; i < panel.rows.size() && i < table.size(); ++i) {
        const PanelRect& row = panel.rowRects[i];
        // A row without width has no place on the page shown.
        if (row.w <= 0) continue;
        HuntPanelLabel label;
        label.row = i;
        label.x = row.x + 18;
        label.size = size;
        // A number row has a minus box to the left of its value box, so its label must end earlier
        // than on other rows.
        label.boxLeft = table[i].kind == HuntPanelRow::Number ? panel.minusRects[i].x : panel.valueRects[i].x;
        // With a row at 100 and its first box at 300, the text starts at 118 and may be 300 - 8 -
        // 118 = 174 wide.
        label.text = font.truncated(panel.rows[i].label, size, label.boxLeft - kGap - label.x);
        label.width = font.textWidth(label.text, size);
        labels.push_back(std::move(label));
    }
    return labels;
}

void HuntShell::layoutPanel(int width, int height) {
    // The interface scale is read again on each layout, so a change made in the settings takes
    // effect the next time.
    const float uiScale = static_cast<float>(uiScaleOf(settings_.get("EscalaUi")));
    panel.layout(width, height, huntPanelScale(width, height, uiScale));
}

void HuntShell::openPanel() {
    // Starting from a new record drops the page, the values and the rectangles of an earlier
    // opening.
    panel = TouchHuntPanel{};
    panel.values = huntPanelValuesFromConfig(state.config, state.config.joystick, state.config.toqueOpacidade);
    // The rectangles must exist before the first press or drawing, as both work from them.
    layoutPanel(loop_.drawableWidth, loop_.drawableHeight);
    panel.open = true;
    std::printf("caca: painel aberto\n");
}

bool HuntShell::panelTap(float x, float y) {
    const bool used = panel.tap(x, y);
    if (!panel.open) {
        // The tap closed it: its opening ends here, and with it the fingers
        // that went down on it (the mouse's click closes it outside the
        // touch route, which would otherwise end them).
        panel = {};
        // There is a touch shell only once one has taken this hunt, hence the test.
        if (touch) touch->endClosedPanels();
        return used;
    }
    if (!panel.changed) return used;
    // A changed value goes into the live settings and the store, whether a
    // finger or the mouse made it; the touch controls follow a new joystick
    // mode, opacity or skills arrangement at once.
    panel.changed = false;
    // The callback places the touch controls again at the size they already have; only the
    // settings behind them have changed.
    applyHuntPanelValues(panel.values, state.config, store_, persist_, [this] {
        if (touch) touch->place(touch->placement.width, touch->placement.height);
    });
    ui_.huntValues = panel.values;  // the settings screen's hunt tab agrees
    return used;
}

void HuntShell::claimScreen() {
    if (!panel.open) return;
    const float width = static_cast<float>(loop_.drawableWidth), height = static_cast<float>(loop_.drawableHeight);
    // Regions after the interface's: the whole screen closes, the panel takes
    // its own presses.
    ui_.frameLife.windowRects.push_back({0, 0, width, height});
    ui_.addHitRegion(0, 0, width, height, [this] {
        // The mouse position is read when the press arrives, not when the region is built.
        panelTap(static_cast<float>(ui_.mouseX), static_cast<float>(ui_.mouseY));
    }, 1);
}

void HuntShell::drawPanel(gfx::DrawList& list) const {
    if (!panel.open || !font_.loaded() || session_.state != ConnState::InWorld) return;
    const int width = loop_.drawableWidth, height = loop_.drawableHeight;
    const float u = panel.rowHeight;
    // The same 0.36 of a row height as in huntPanelLabels: labels are measured and cut there but
    // drawn here, so the two factors must stay equal.
    const float z = font_.sizeForPixels(u * 0.36f);
    const PanelRect& p = panel.panelRect;
    drawPanelBackdrop(list, p, width, height);
    const float titleSize = z * 1.1f;
    // The last argument is the room for the title, from its left edge to 8 before the page button.
    drawPanelTitle(font_, list, p.x + 28, p.y + 6 + (u - font_.lineHeight(titleSize)) / 2,
                   "Ajustes  \xC2\xB7  ovira " + compiledBuildId(), kTitleColour, titleSize,
                   panel.pageRect.x - 8 - (p.x + 28));
    const PanelRect& close = panel.closeRect;
    // The close box may be oblong; the button drawn in it is a centred square of its shorter side.
    const float side = std::min(close.w, close.h);
    drawCloseButton(list, close.x + (close.w - side) / 2, close.y + (close.h - side) / 2, side, false);
    const PanelRect& page = panel.pageRect;
    drawPanel9(list, page.x, page.y, page.w, page.h, 0, 0xFFFFFFFFu);
    // Pages count from 0, so page 0 is shown as 1 / 2.
    const std::string pageText = "P\xC3\xA1gina " + std::to_string(panel.page + 1) + " / 2  >";
    font_.drawOutlinedCentered(list, page.x + page.w / 2, page.y + page.h / 2,
                               font_.truncated(pageText, z, page.w - 8), z, kPageColour);
    const std::vector<HuntPanelRow>& table = huntPanelRows();
    // Walks the labels, not the table, so rows of the other page are skipped; label.row leads back
    // into the table and the rectangle arrays.
    for (const HuntPanelLabel& label : huntPanelLabels(panel, font_)) {
        const size_t i = label.row;
        const PanelRect& row = panel.rowRects[i];
        // Shades every second row by its table index, odd ones only.
        if (i % 2 == 1) list.rect(row.x, row.y, row.w, row.h, 0x0AFFFFFFu);
        font_.drawText(list, label.x, row.y + (row.h - font_.lineHeight(z)) / 2, label.text, kSubtitleColour, z);
        const PanelRect& value = panel.valueRects[i];
        if (table[i].kind == HuntPanelRow::Number) {
            const PanelRect& minus = panel.minusRects[i];
            drawPanel9(list, minus.x, minus.y, minus.w, minus.h, 0, 0xFFFFFFFFu);
            drawPanel9(list, value.x, value.y, value.w, value.h, 0, 0xFFFFFFFFu);
            // On a number row the value rectangle serves as the plus box, and the number itself
            // stands in the gap between the two.
            font_.drawOutlinedCentered(list, minus.x + minus.w / 2, minus.y + minus.h / 2, "-", z, kSignColour, true);
            font_.drawOutlinedCentered(list, value.x + value.w / 2, value.y + value.h / 2, "+", z, kSignColour, true);
            // The number between its boxes: smaller where the gap is
            // narrow, cut only below the least size.
            const float gapLeft = minus.x + minus.w, gapRight = value.x, room = gapRight - gapLeft - 4;
            const std::string number = panel.valueText(i);
            const float least = font_.sizeForPixels(14);
            // The step grows as the font's pixel scale shrinks: 2 at scale 1, 4 at scale 0.5. The
            // lower bound of 0.01 rules out a division by zero.
            const float step = 2.0f / std::max(font_.pixelScale(), 0.01f);
            float size = z;
            while (font_.textWidth(number, size) > room && size > least) size -= step;
            font_.drawOutlinedCentered(list, (gapLeft + gapRight) / 2, value.y + value.h / 2,
                                       font_.truncated(number, size, room), size, kNumberColour);
        } else {
            // Only a toggle can be lit; other kinds of row show their value text on the plain box.
            const bool on = table[i].kind == HuntPanelRow::Toggle && panel.value(i) != 0;
            drawPanel9(list, value.x, value.y, value.w, value.h, on ? 3 : 0, 0xFFFFFFFFu);
            font_.drawOutlinedCentered(list, value.x + value.w / 2, value.y + value.h / 2,
                                       font_.truncated(panel.valueText(i), z, value.w - 8), z,
                                       on ? kOnColour : kPageColour);
        }
    }
}

void installHuntInterfaceHooks(Ui& ui, HuntShell& hunt) {
    // These hooks keep a reference to the hunt and replace whatever was set before, unlike the
    // seams below.
    ui.huntPanelOpenHook = [&hunt] { hunt.openPanel(); };
    ui.huntPanelClaimHook = [&hunt] { hunt.claimScreen(); };
}

void installHuntSeams(ProgramSeams& seams, HuntShell& hunt) {
    // A door that is already filled is left alone, so a caller's own version must be set before
    // this runs.
    if (!seams.touchHuntOn) seams.touchHuntOn = [&hunt] { return hunt.huntOn; };
    // Reads the hunt's clock at the moment of the call. The tick and pause doors take their time
    // from the caller, who must use that same clock, or a pause would end at the wrong moment.
    if (!seams.switchHunt) seams.switchHunt = [&hunt](bool on) { hunt.switchTo(on, hunt.clock()); };
    if (!seams.huntTick) seams.huntTick = [&hunt](double now) { return hunt.tick(now); };
    if (!seams.toggleHuntFlag) seams.toggleHuntFlag = [&hunt] { hunt.toggleFlag(); };
    if (!seams.pauseHunt) seams.pauseHunt = [&hunt](double until) { hunt.pauseUntil(until); };
    if (!seams.openHuntPanel) seams.openHuntPanel = [&hunt] { hunt.openPanel(); };
    if (!seams.drawHuntBanner) seams.drawHuntBanner = [&hunt](gfx::DrawList& list) { hunt.drawBanner(list); };
}

}  // namespace ovira::client
