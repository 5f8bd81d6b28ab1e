// The record tables of the client data and the program's own catalog tables.
#include <string>
#include <vector>

#include "conteudo.h"
#include "data/chaves_classicas.h"
#include "data/tabelas_classicas.h"
#include "modelos.h"
#include "support/escritor_tabelas.h"
#include "support/escritor_tabelas_bmd.h"

namespace ovira::demo_data {

namespace {

namespace chaves = ovira::data::chaves;
using ovira::test::itemField;

std::vector<uint8_t> itemTable() {
    std::vector<std::vector<uint8_t>> records(512, ovira::test::itemRecord76(""));
    for (const SampleItem& item : sampleItems()) {
        std::vector<uint8_t>& r = records[static_cast<size_t>(item.code)];
        r = ovira::test::itemRecord76(item.name);
        itemField(r, 0, item.twoHanded ? 1 : 0, 1);
        itemField(r, 2, static_cast<uint32_t>(item.slot), 1);
        itemField(r, 4, static_cast<uint32_t>(item.width), 1);
        itemField(r, 5, static_cast<uint32_t>(item.height), 1);
        itemField(r, 6, static_cast<uint32_t>(item.damageMin), 1);
        itemField(r, 7, static_cast<uint32_t>(item.damageMax), 1);
        itemField(r, 9, static_cast<uint32_t>(item.defense), 1);
        itemField(r, 11, item.slot == 0 ? 20u : 0u, 1);
        itemField(r, 13, 40, 1);
        itemField(r, 24, static_cast<uint32_t>(item.requiredLevel), 1);
        itemField(r, 26, static_cast<uint32_t>(item.price), 4);
        for (size_t cls = 0; cls < 5; ++cls) itemField(r, 31 + cls, 1, 1);
    }
    return ovira::test::writeRecordTable(records, chaves::kItemChecksum);
}

std::vector<uint8_t> skillTable() {
    // The demo hero's skills get names; the other records stay empty.
    static const char* const kNames[][2] = {
        {"19", "Corte Cruzado"}, {"20", "Investida"},     {"21", "Giro de A\xE7o"}, {"22", "Golpe Alto"},
        {"23", "Estocada"},      {"41", "Ro\xE7""ado"},  {"42", "Clamor"},          {"43", "Muralha"},
        {"3", "Raio Sorvente"},  // a beam between the hand and the target
    };
    std::vector<std::vector<uint8_t>> records(64, std::vector<uint8_t>(60, 0));
    for (const auto& [number, name] : kNames) {
        std::vector<uint8_t>& r = records[static_cast<size_t>(std::stoi(number))];
        const std::string text = name;
        std::copy(text.begin(), text.end(), r.begin());
        r[33] = 20;  // damage
        r[34] = 8;   // mana
        r[38] = 3;   // range
    }
    return ovira::test::writeRecordTable(records, chaves::kSkillChecksum);
}

std::vector<uint8_t> setTypes() {
    return ovira::test::writeRecordTable(std::vector<std::vector<uint8_t>>(512, std::vector<uint8_t>(4, 0)),
                                         chaves::kItemSetTypeChecksum);
}

std::vector<uint8_t> setOptions() {
    std::vector<uint8_t> record(76, 0);
    const std::string name = "Conjunto de Lona";
    std::copy(name.begin(), name.end(), record.begin());
    return ovira::test::writeRecordTable({std::vector<uint8_t>(76, 0), record}, chaves::kItemSetOptionChecksum);
}

// The game's texts by number: the map's name and greeting; the guild
// window's lines for a hero without a guild, the refusals of a new guild's
// name or mark, and the guild ranks the member list names.
std::vector<std::string> gameTexts() {
    std::vector<std::string> texts(1303);
    texts[1] = "Vale das Brasas";
    texts[2] = "Bem-vindo ao vale.";
    texts[185] = "Voc\xC3\xAA ainda n\xC3\xA3o tem guilda.";
    texts[186] = "Uma guilda re\xC3\xBAne amigos sob";
    texts[187] = "um nome e uma marca.";
    texts[390] = "O nome da guilda \xC3\xA9 curto demais.";
    texts[391] = "O nome tem caracteres n\xC3\xA3o aceitos.";
    texts[392] = "Este nome n\xC3\xA3o pode ser usado.";
    texts[393] = "Escolha outro nome.";
    texts[426] = "Desenhe a marca da guilda.";
    texts[1300] = "Mestre";
    texts[1301] = "Assistente";
    texts[1302] = "Comandante";
    return texts;
}

void writeClassicTables(Output& out) {
    out.data("Local/item.bmd", itemTable());
    out.data("Local/Skill.bmd", skillTable());
    out.data("Local/ItemSetType.bmd", setTypes());
    out.data("Local/ItemSetOption.bmd", setOptions());
    out.data("Local/Text.bmd", ovira::test::writeTextBmd(gameTexts()));

    ovira::data::MoveTable moves;
    moves.header = 1;
    moves.destinations = {{1, 1, 0, 0, "Vale", "Vale das Brasas"}};
    out.data("Local/movereq.bmd", ovira::test::writeMoveReqBmd(moves));

    // The plaza is where the travel list and a return to the map put the
    // hero down: an arrival area (flag 2). As an entrance (flag 1) it would
    // be taken the moment the hero stands in it, and hold the hero there
    // for good waiting for a warp that never comes.
    std::vector<ovira::data::GateDef> gates(2);
    gates[1] = {1, 2, 0, 128, 130, 132, 138, 1, 0, 0};
    out.data("Gate.bmd", ovira::test::writeGateBmd(gates));

    out.data("Local/Filter.bmd", ovira::test::writeFilterBmd({"palavrao"}, ovira::data::FilterKind::kChat));
    out.data("Local/FilterName.bmd", ovira::test::writeFilterBmd({"admin", "mestre"}, ovira::data::FilterKind::kName));

    // The demo's quest (its NPC comes with --demo-quest): Mestre Tarvo of the
    // old bridge asks for two healing potions, which the demo bag holds.
    ovira::data::QuestDef quest;
    quest.name = "Po\xE7\xF5" "es para a Ponte";
    quest.third = 6;
    quest.requirementCount = 1;
    ovira::data::QuestRequirement& potions = quest.requirements[0];
    potions.kind = 1;
    potions.itemGroup = 14;
    potions.itemNumber = 3;
    potions.itemCount = 2;
    potions.classFlags = {1, 1, 1, 1, 1};
    potions.dialogue = {1, 2, 3, 4};
    quest.conditionCount = 1;
    quest.conditions[0] = {255, 0xFFFF, 1, 0, 0, 5};
    out.data("Local/Quest.bmd", ovira::test::writeQuestBmd({quest}));

    using ovira::test::dialogPage;
    out.data("Local/Dialog.bmd",
             ovira::test::writeDialogBmd({
                 dialogPage("Bons ventos, viajante. O vale anda cheio de besouros.", {"At\xE9 logo."}, {0}),
                 dialogPage("Os feridos da ponte velha precisam de duas po\xE7\xF5" "es.", {"Eu trago", "Agora n\xE3o"},
                            {1, 2}),
                 dialogPage("Ainda faltam po\xE7\xF5" "es.", {}, {}),
                 dialogPage("Voc\xEA trouxe as po\xE7\xF5" "es? Entregue-as.", {}, {}),
                 dialogPage("A ponte velha agradece, viajante.", {}, {}),
                 dialogPage("Volte mais tarde.", {}, {}),
                 dialogPage("Mestre Tarvo", {}, {}),
             }));

    ovira::data::SlideTable slides;
    slides.interval = 30;
    slides.groups[0].highestLevel = 400;
    slides.groups[0].tips = {"Dica: clique num besouro para atacar.", "Dica: Alt mostra os itens no ch\xE3o."};
    slides.groups[0].tipCount = 2;
    out.data("Local/Slide.bmd", ovira::test::writeSlideBmd(slides));

    std::string npcNames;
    for (const SampleActor& actor : sampleActors())
        if (actor.npc) npcNames += std::to_string(actor.type) + "\t1\t\"" + actor.name + "\"\n";
    npcNames += "end\n";
    out.data("Local/NpcName(Chs).txt", std::vector<uint8_t>(npcNames.begin(), npcNames.end()));
}

void writeCatalog(Output& out) {
    std::string actors = "# id\tpath\tscale\tclassic model\toptions\n";
    for (const SampleActor& actor : sampleActors())
        actors += std::to_string(actor.type) + "\t" + actor.path + "\t" + actor.scale + "\t" +
                  std::to_string(actor.body) + "\n";
    out.table("actor_models.txt", actors);

    std::string slots = "# model id\tpath\n";
    for (const SampleItem& item : sampleItems()) slots += std::to_string(505 + item.code) + "\t" + item.path + "\n";
    for (const BarePart& part : bareParts()) slots += std::to_string(part.modelId) + "\t" + part.path + "\n";
    for (const SampleVariant& v : sampleVariants()) slots += std::to_string(v.modelId) + "\t" + v.path + "\n";
    out.table("slot_models.txt", slots);

    std::string npcClasses;
    for (const SampleActor& actor : sampleActors())
        if (actor.npc) npcClasses += std::to_string(actor.type) + "\t" + actor.name + "\n";
    out.table("npc_classes_ext.txt", npcClasses);
    out.table("pets_y14.txt", "// sem mascotes\n0\nend\n1\nend\n");

    std::string monsters;
    for (const SampleActor& actor : sampleActors())
        if (!actor.npc) monsters += std::to_string(actor.type) + "\t" + actor.name + "\n";
    out.table("pt-br/monsters.tsv", monsters);

    // The command window's row labels, which have no built-in text.
    out.table("pt-br/text.tsv",
              "943\tNegociar\n1124\tVer loja\n944\tConvidar ao grupo\n945\tSussurrar\n946\tConvidar \xC3\xA0 guilda\n"
              "1352\tAlian\xC3\xA7" "a\n1321\tHostilidade\n1322\tFim da hostilidade\n947\tAdicionar amigo\n"
              "948\tSeguir\n949\tDuelo\n");
}

}  // namespace

void writeTables(Output& out) {
    writeClassicTables(out);
    writeCatalog(out);
}

}  // namespace ovira::demo_data
