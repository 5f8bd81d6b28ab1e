// What a player meets must not depend on what came before it: a trade
// after other trades, a map after a warp away and back, a world after a
// return to the character list, a window opened again. Each row of the table
// plays one case on the demo's sample content twice, once in a run that
// starts it fresh and once after some history, and compares the two runs
// from the case's start on: the frame of each of its shots as the program
// writes it out as text ("--despejo") and the frames the client sent. What
// the two runs may draw or send differently (a clock's phase, a turn the
// hero makes on his own) is masked, row by row, with the reason beside it;
// any other difference is a state that outlived what it described.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "frame_text.h"
#include "sample_set.h"

namespace ovira {
namespace {

namespace fs = std::filesystem;

// What two runs legitimately draw or send differently: a line matching the
// pattern has it replaced, and a line replaced by nothing is left out.
struct Mask {
    std::string pattern;
    std::string replacement;
};

// A history the case follows in one run, and a C1 frame (lower-case hex of
// its head and the start of its body, after the length) that run must have
// sent at least so many times before the case, showing that the history went
// where it had to (none when the history sends nothing).
struct History {
    std::string name;
    std::string steps;
    std::string sent;
    int times = 1;
};

struct Row {
    std::string name;
    std::vector<History> histories;
    // What the fresh run does before the case, if anything.
    std::string fresh;
    // The case, the same steps in every run; its shots are compared.
    std::string steps;
    std::vector<std::string> shots;
    std::vector<Mask> frameMasks;
    std::vector<Mask> sentMasks;
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Every run starts the same: the pointer in the middle, the entry's notices
// scrolled past. The pointer is placed, not moved by the window system: the
// standing hero turns to a pointer the window system moved over the world
// (a fact of the window, not of a world) every so many steps of standing,
// which two runs would reach at different times. A history that presses
// makes it so; its case presses too before it compares the hero.
const char kSettle[] = "mouse:320:240,espera:semticker,";
// The case's start mark in the trace of sent frames: a frame of a head the
// demo server leaves unanswered. The case then puts the pointer back in the
// middle, where the history may have left it anywhere.
const char kMark[] = "pkt:C104EE4D,mouse:320:240,wait:0.3,";
const char kMarkSent[] = "P c104ee4d";

// The sent frames of a trace ("tx" of every connection, in order) from the
// last start mark on; empty when there is no mark.
std::vector<std::string> sentFromMark(const fs::path& trace) {
    const std::string text = test::readFile(trace);
    static const std::regex list("\"tx\": \\[([^\\]]*)\\]");
    static const std::regex item("\"([^\"]*)\"");
    std::vector<std::string> sent;
    for (std::sregex_iterator l(text.begin(), text.end(), list), end; l != end; ++l) {
        const std::string body = (*l)[1].str();
        for (std::sregex_iterator i(body.begin(), body.end(), item); i != end; ++i) sent.push_back((*i)[1].str());
    }
    const auto mark = std::find(sent.rbegin(), sent.rend(), kMarkSent);
    if (mark == sent.rend()) return {};
    return std::vector<std::string>(mark.base() - 1, sent.end());
}

// The sent frames before the last start mark.
std::vector<std::string> sentBeforeMark(const fs::path& trace) {
    const std::string text = test::readFile(trace);
    const size_t at = text.rfind(kMarkSent);
    static const std::regex item("\"([EP] [^\"]*)\"");
    std::vector<std::string> sent;
    const std::string head = text.substr(0, at == std::string::npos ? 0 : at);
    for (std::sregex_iterator i(head.begin(), head.end(), item), end; i != end; ++i) sent.push_back((*i)[1].str());
    return sent;
}

std::vector<std::string> masked(std::vector<std::string> lines, const std::vector<Mask>& masks) {
    for (const Mask& mask : masks) {
        const std::regex pattern(mask.pattern);
        for (std::string& line : lines) line = std::regex_replace(line, pattern, mask.replacement);
    }
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    return lines;
}

class HistoryIndependence : public test::SampleSetSuite, public ::testing::WithParamInterface<Row> {
protected:
    static test::ProgramRun run(const std::string& name, const std::string& script) {
        return runOnSampleSet(name, "--interface classica --size 640x480 --duration 60 --demo-monsters 0 --despejo",
                              script);
    }
};

TEST_P(HistoryIndependence, TheCaseAfterHistoryIsTheCaseFresh) {
    const Row& row = GetParam();
    const std::string fresh = row.name + "-fresh";
    std::vector<std::future<test::ProgramRun>> runs;
    runs.push_back(std::async(std::launch::async, [&] {
        return run(fresh, kSettle + row.fresh + kMark + row.steps);
    }));
    for (const History& history : row.histories) {
        runs.push_back(std::async(std::launch::async, [&] {
            return run(row.name + "-" + history.name, kSettle + history.steps + kMark + row.steps);
        }));
    }
    bool ranWell = true;
    for (std::future<test::ProgramRun>& future : runs) {
        const test::ProgramRun result = future.get();
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        EXPECT_EQ(test::failedSteps(result.out), "") << result.out;
        ranWell = ranWell && result.exitCode == 0;
    }
    ASSERT_TRUE(ranWell);

    const std::vector<std::string> sentFresh = masked(sentFromMark(runFolder(fresh) / "rastro.json"), row.sentMasks);
    ASSERT_FALSE(sentFresh.empty()) << "the fresh run's mark";
    for (const History& history : row.histories) {
        SCOPED_TRACE(history.name);
        const fs::path folder = runFolder(row.name + "-" + history.name);
        const std::vector<std::string> before = sentBeforeMark(folder / "rastro.json");
        if (!history.sent.empty())
            EXPECT_GE(std::count_if(before.begin(), before.end(),
                                    [&](const std::string& line) {
                                        return line.size() > 6 && line.substr(6).starts_with(history.sent);
                                    }),
                      history.times)
                << "what the history sent: " << history.sent;
        for (const std::string& shot : row.shots) {
            const std::vector<std::string> a = masked(test::frameLines(folder, shot), row.frameMasks);
            const std::vector<std::string> b = masked(test::frameLines(runFolder(fresh), shot), row.frameMasks);
            ASSERT_FALSE(b.empty()) << shot;
            EXPECT_TRUE(a == b) << shot << ":\n" << test::difference(a, b, "after " + history.name, "fresh");
        }
        const std::vector<std::string> sent = masked(sentFromMark(folder / "rastro.json"), row.sentMasks);
        EXPECT_TRUE(sent == sentFresh) << "the frames sent from the case's start:\n"
                                   << test::difference(sent, sentFresh, "after " + history.name, "fresh");
    }
}

// ---- the rows

// A trade with Parceira (her name, level 10), and the same with Outra.
const std::string kTradeWithParceira = "srv:C10037015061726365697261000000000A00FFFFFFFF,wait:0.5,";
const std::string kTradeWithOutra = "srv:C10037014F75747261000000000000000A00FFFFFFFF,wait:0.5,";
// The trade window's OK (369, 402).
const std::string kTradeOk = "click:369:402,wait:0.3,";

// A trade that shows a +9 sword and takes it back, the hero's OK pressed,
// and the trade ended with that result (3D): its memory of the sword is no
// memory of the next partner's.
std::string tradeEndedWith(const char* result) {
    return kTradeWithParceira + "srv:C100390000482000000,wait:0.3,srv:C1003800,wait:0.3," + kTradeOk +
           "srv:C1003D" + result + ",wait:0.5,";
}

// The trade window's warning line pulses with the clock (its alpha), and the
// arrow by the partner's name bobs with it (its height).
const Mask kWarningPulse{"^(quad font \\d+ 1[89]\\d \\d+ \\d+ )[0-9A-F]{2}(0000D2|000000)$", "$1__$2"};
const Mask kPartnerArrow{"^(quad tex:Interface/CursorSitDown.tga 400 )\\d+ (\\d+ )\\d+ ", "$1__ $2__ "};

// A player entry (12, new) of class 3 in its own robe under the id at the
// tile, named; and its leaving the view (14).
std::string visitorStep(char id, char x, char y, const std::string& name) {
    return test::srvStep(std::string("\x12\x01\x80", 3) + id + x + y +
                         std::string("\x60\xFF\xFF\xAA\xAA\xAF\x09\xFB\x00\x00\x40\x00\x00", 13) +
                         std::string(7, '\0') + test::padded(name, 10) + x + y + "\x50" + std::string(3, '\0'));
}
std::string leavesStep(char id) { return test::srvStep(std::string("\x14\x01\x00", 3) + id); }

// What a first world does before it ends: the character, bag and friend
// windows open, a trade with Parceira under way.
const std::string kFirstWorld = "tecla:personagem,wait:0.3,tecla:inventario,wait:0.3,tecla:amigos,wait:0.3," +
                                kTradeWithParceira;

// Each window a game key opens, shot and closed again, then a walk.
const char kEveryWindow[] =
    "shot:quieto,"
    "tecla:personagem,wait:0.3,shot:personagem,tecla:personagem,wait:0.2,"
    "tecla:inventario,wait:0.3,shot:inventario,tecla:inventario,wait:0.2,"
    "tecla:amigos,wait:0.3,shot:amigos,tecla:amigos,wait:0.2,"
    "tecla:party,wait:0.3,shot:party,tecla:party,wait:0.2,"
    "tecla:guilda,wait:0.3,shot:guilda,tecla:guilda,wait:0.2,"
    "tecla:move,wait:0.3,shot:move,tecla:move,wait:0.2,"
    "tecla:comandos,wait:0.3,shot:comandos,tecla:comandos,wait:0.2,"
    "tecla:quest,wait:0.3,shot:quest,tecla:quest,wait:0.2,"
    "tecla:minimapa,wait:0.3,shot:mapa,tecla:minimapa,wait:0.2,"
    "tecla:mestre,wait:0.3,shot:mestre,tecla:mestre,wait:0.2,"
    "tecla:ajuda,wait:0.3,shot:ajuda,tecla:ajuda,wait:0.2,"
    "tecla:lojapessoal,wait:0.3,shot:lojapessoal,tecla:lojapessoal,wait:0.2,"
    "walk:2:0,wait:0.5,shot:andou";

std::vector<Row> rows() {
    std::vector<Row> table;
    // A trade with Outra, who shows a +7 sword; the hero accepts. After
    // trades with Parceira that ended done, cancelled and failed (each after
    // she showed a +9 and took it back), the +7 is no swap: no warning
    // beside it, and the OK goes out at once. Masked: the chat's lines (each
    // trade's end is said there) and the warning line's pulse (the clock).
    table.push_back(Row{
        "trade",
        {{"ok", tradeEndedWith("01"), "3c01"},
         {"cancelled", tradeEndedWith("00"), "3c01"},
         {"failed", tradeEndedWith("02"), "3c01"}},
        "",
        kTradeWithOutra + "srv:C100390000382000000,wait:0.5,shot:outra," + kTradeOk + "wait:0.3,shot:aceita",
        {"outra", "aceita"},
        {kWarningPulse, kPartnerArrow},
        {},
    });
    // No box stands, and a press where a box's OK would stand accepts
    // nothing: after a trade whose warning box (asked by the third OK press)
    // was left standing when the partner cancelled (3D 00), as in a world
    // without trades. Then a trade with Outra accepts at once. Masked: the
    // chat's lines and the warning line's pulse.
    table.push_back(Row{
        "question-box",
        {{"trade-cancelled", kTradeWithParceira + kTradeOk + kTradeOk + kTradeOk + "shot:aviso,srv:C1003D00,wait:0.5,",
          "3c00"}},
        "tecla:inventario,wait:0.3,",
        "shot:sem-caixa,click:268:200,wait:0.5,mouse:320:240,wait:0.3,shot:depois," + kTradeWithOutra + kTradeOk +
            "shot:outra",
        {"sem-caixa", "depois", "outra"},
        {kWarningPulse, kPartnerArrow},
        {},
    });
    // The guild master's question (C1 03 54) opens the guild's creation
    // window, "Criar guilda" its name page, and "Lobo" is typed: the name
    // takes the letters and its caret blinks, frame after frame, in the same
    // frames whether or not the chat line stands open beside it (which, by
    // then, shows neither letters nor a caret). The fresh run spends on a
    // one-frame wait the frame the history spends opening the line, so both
    // draw the same frame numbers. Masked: the open chat line's bar, the one
    // thing the history shows by design.
    table.push_back(Row{
        "two-fields",
        {{"chat-line-open", "tecla:chat,", ""}},
        "wait:0.1,",
        "srv:C10354,wait:0.3,click:545:100,wait:0.3,digita:Lobo,wait:0.2,shot:campo0,shot:campo1,shot:campo2,"
        "wait:0.3,shot:campo3",
        {"campo0", "campo1", "campo2", "campo3"},
        {{"^quad ptex:Interface/dialogue.*$", ""}},
        {},
    });
    // Each window the game's keys open, in turn, and a walk, in a world
    // entered fresh and in one entered again: after the server sent the hero
    // back to the character list (F1 02) from a world where windows stood
    // open, a trade was under way, a party was listed and the chat line held
    // a word, and after a move to another game server (a new greeting, the
    // same hero's index). The next world's notices scroll by before the case.
    // Masked: nothing beyond the common lines.
    table.push_back(Row{
        "world-entry",
        {{"character-list",
          kFirstWorld + test::partyStep() + ",tecla:chat,digita:ola,wait:0.3,srv:C100F10201,wait:2,", "f303", 2},
         {"server-move", kFirstWorld + test::partyStep() + ",wait:0.3,srv:C10CF1000119033130343432,wait:3,", "f303",
          2}},
        "",
        std::string("espera:semticker,") + kEveryWindow,
        {"quieto", "personagem", "inventario", "amigos", "party", "guilda", "move", "comandos", "quest", "mapa",
         "mestre", "ajuda", "lojapessoal", "andou"},
        {},
        {},
    });
    // The map and its people after a talk to the merchant (his shop open)
    // and a warp away (to map 9) and back to the same tile, as on a fresh
    // entry: the scene, the minimap and a walk. The map's name shows for some
    // seconds after each entry: the history waits it out. Masked: nothing
    // beyond the common lines.
    table.push_back(Row{
        "warp-back",
        {{"warp-away-and-back", "falar,wait:1,warp:9:128:128,wait:1.5,warp:0:130:134,wait:11,", "30"}},
        "",
        "wait:0.3,shot:chegada,tecla:minimapa,wait:0.3,shot:mapa,tecla:minimapa,walk:2:0,wait:0.5,shot:andou",
        {"chegada", "mapa", "andou"},
        {},
        {},
    });
    // The friend book and the character window opened again, and the pet
    // window its button opens, against their first opening: after the book
    // showed the friends with one of them selected, and after the character
    // window opened its pet window and both closed. The case first moves the
    // pointer as the window system does, so that the standing hero looks at
    // it in both runs. Masked: the standing hero's turn to the pointer (18
    // with action 7A), sent when the pointer's direction from him changes,
    // which the history's presses made it do from another side. (The book's
    // page and the pet window's tab are remembered past a close by design:
    // this row leaves them on their first.)
    table.push_back(Row{
        "windows-again",
        {{"selected-and-closed", test::friendListStep(2) + ",wait:0.3,tecla:amigos,wait:0.5,click:420:307,wait:0.3,"
          "tecla:amigos,wait:0.3,tecla:personagem,wait:0.3,click:545:405,wait:0.5,tecla:personagem,wait:0.3,", ""}},
        test::friendListStep(2) + ",wait:0.3,",
        "cursor:320:240,wait:2,tecla:amigos,wait:0.5,shot:amigos,tecla:amigos,wait:0.3,tecla:personagem,wait:0.3,"
        "click:545:405,wait:0.5,mouse:320:240,wait:0.3,shot:mascote,tecla:personagem,wait:0.3,shot:fechadas",
        {"amigos", "mascote", "fechadas"},
        {},
        {{"^P c10518..7a$", ""}},
    });
    // The quest window opened again by its key, against its first opening:
    // after the player looked at its third page (the castle's event, its tab
    // at 552..601 x 237..251 beside the closed character window) and closed
    // it, the window opens on the quest, as the first time. Masked: nothing
    // beyond the common lines.
    table.push_back(Row{
        "quest-tab",
        {{"third-page-and-closed", "tecla:quest,wait:0.3,click:576:244,wait:0.3,tecla:quest,wait:0.3,", "31"}},
        "",
        "tecla:quest,wait:0.3,shot:quest",
        {"quest"},
        {},
        {},
    });
    // A player, Quintela, comes into view under id 0x50 beside the hero:
    // the frame of her arrival, the next and one a second later. After
    // Rovena, robed alike, stood a cell away under that id and left (her
    // leaving in the batch before Quintela's arrival, and half a second
    // before it), as under an id the run never saw. Masked: nothing beyond
    // the common lines.
    table.push_back(Row{
        "reused-id",
        {{"left-a-batch-before",
          visitorStep('\x50', '\x83', '\x85', "Rovena") + ",wait:1," + leavesStep('\x50') + ",", ""},
         {"left-half-a-second-before",
          visitorStep('\x50', '\x83', '\x85', "Rovena") + ",wait:1," + leavesStep('\x50') + ",wait:0.5,", ""}},
        "",
        visitorStep('\x50', '\x84', '\x85', "Quintela") + ",shot:chegou,wait:0.1,shot:depois,wait:1,shot:parada",
        {"chegou", "depois", "parada"},
        {},
        {},
    });
    // The open bag, where slot 40 holds a potion the server put over the +7
    // blade it held before, with the pointer beside it and then a press on
    // an empty cell of the bag. After the pointer took the blade and the
    // potion came into its cell while it was held, as without a hold: the
    // hold was the blade's, so the pointer carries no potion and the press
    // moves nothing. Masked: nothing beyond the common lines.
    const std::string bladeInSlot40 = "srv:C10922280338140000,wait:0.3,tecla:inventario,wait:0.3,";
    const std::string potionInSlot40 = "srv:C10922280E00010000,wait:0.5,";
    table.push_back(Row{
        "held-slot",
        {{"blade-taken", bladeInSlot40 + "click:555:290,wait:0.3," + potionInSlot40, ""}},
        bladeInSlot40 + potionInSlot40,
        "cursor:200:300,wait:0.3,shot:ao-lado,click:610:340,wait:0.5,shot:depois",
        {"ao-lado", "depois"},
        {},
        {},
    });
    // The same arrival with Rovena's leaving in the very batch that brings
    // Quintela (one "srv" step joins both frames, so one pump reads them):
    // the world model has both at once, and only the generation her entry
    // came in with tells Quintela from Rovena still listed. After Rovena
    // stood there a second, against the same batch under an id nobody held.
    const std::string leavesAndArrives =
        leavesStep('\x50') + "+" + visitorStep('\x50', '\x84', '\x85', "Quintela").substr(4);
    table.push_back(Row{
        "reused-id-one-batch",
        {{"left-in-the-same-batch", visitorStep('\x50', '\x83', '\x85', "Rovena") + ",wait:1,", ""}},
        "",
        leavesAndArrives + ",shot:chegou,wait:0.1,shot:depois,wait:1,shot:parada",
        {"chegou", "depois", "parada"},
        {},
        {},
    });
    // The same arrival in one batch, after Rovena said "#ola a todos" (a
    // line of forty seconds) under id 0x50: her bubble leaves with her, and
    // Quintela stands under the id with neither her name nor her words over
    // her head. Against Rovena speaking under id 0x51 and leaving in the
    // same batch, so that both runs hear and log the same; the batch names
    // both ids leaving.
    const std::string rovenaSpeaks =
        test::srvStep(std::string(1, '\0') + test::padded("Rovena", 10) + "#ola a todos") + ",wait:0.5,";
    table.push_back(Row{
        "bubble-over-reused-id",
        {{"spoke-under-the-id", visitorStep('\x50', '\x83', '\x85', "Rovena") + ",wait:1," + rovenaSpeaks, ""}},
        visitorStep('\x51', '\x83', '\x85', "Rovena") + ",wait:1," + rovenaSpeaks,
        leavesStep('\x50') + "+" + leavesStep('\x51').substr(4) + "+" +
            visitorStep('\x50', '\x84', '\x85', "Quintela").substr(4) + ",shot:chegou,wait:0.1,shot:depois,wait:1,"
            "shot:parada",
        {"chegou", "depois", "parada"},
        {},
        {},
    });
    // The map the hero was moved to (map 30, hand-made warp C1 1C) with ten
    // Joias da Bênção in the bag, its name waited out. After the jewel
    // mixer (its NPC window, byte 9) asked to combine ten of them and the
    // move came while the question stood, then its Cancelar was pressed;
    // and after the request went out and the move came before the server's
    // "done" (BC 00 01): the mixer stayed behind, and none of its pages
    // opens here. Masked: the standing hero's facing, and his turn to the
    // pointer (18 with action 7A), which the history's presses on the
    // mixer's pages made him take towards the pointer they moved.
    std::string tenJewels;
    for (int slot = 0x3C; slot <= 0x45; ++slot) {
        static const char hex[] = "0123456789ABCDEF";
        tenJewels += std::string("srv:C10922") + hex[slot >> 4] + hex[slot & 15] + "CD00018000,";
    }
    const std::string askToCombine =
        tenJewels + "srv:C1003009,wait:0.5,click:320:200,wait:0.3,click:250:190,wait:0.3,click:300:240,wait:0.5,";
    const std::string moved = "srv:C1081C011E808001,wait:2,";
    table.push_back(Row{
        "mixer-left-behind",
        {{"cancelled-after-the-move", askToCombine + moved + "click:369:310,wait:0.5,", ""},
         {"answered-after-the-move", askToCombine + "click:269:310,wait:0.3," + moved + "srv:C105BC0001,wait:0.5,",
          "bc00"}},
        tenJewels + moved,
        "wait:11,shot:mapa",
        {"mapa"},
        {{"^(model Player/Player.bmd key \\d+ hero at \\d+ \\d+ \\d+ turn )\\d+ ", "$1__ "}},
        {{"^P c10518..7a$", ""}},
    });
    return table;
}

INSTANTIATE_TEST_SUITE_P(History, HistoryIndependence, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
}  // namespace ovira
