// The record tables of the client data and the program's own catalog tables.
#include <iterator>
#include <string>
#include <vector>

#include "content.h"
#include "data/classic_keys.h"
#include "data/classic_tables.h"
#include "data/tsv_tables.h"
#include "models.h"
#include "support/bmd_table_writer.h"
#include "support/table_writer.h"

namespace ovira::demo_data {

namespace {

namespace keys = ovira::data::keys;
using ovira::test::itemField;

// The ember blade withstands frost, and so does every item built on it.
constexpr int kFrostproofItem = 3;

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
        itemField(r, 13, static_cast<uint32_t>(item.durability), 1);
        itemField(r, 24, static_cast<uint32_t>(item.requiredLevel), 1);
        itemField(r, 26, static_cast<uint32_t>(item.price), 4);
        for (size_t cls = 0; cls < 5; ++cls) itemField(r, 31 + cls, 1, 1);
        if (item.code == kFrostproofItem) itemField(r, 36, 1, 1);  // its first resistance
    }
    return ovira::test::writeRecordTable(records, keys::kItemChecksum);
}

std::vector<uint8_t> skillTable() {
    // The demo hero's skills get names; the other records stay empty.
    std::vector<std::vector<uint8_t>> records(64, std::vector<uint8_t>(60, 0));
    for (const SampleSkill& skill : sampleSkills()) {
        std::vector<uint8_t>& r = records[static_cast<size_t>(skill.number)];
        const std::string text = ovira::data::utf8ToLatin1(skill.name);
        std::copy(text.begin(), text.end(), r.begin());
        r[33] = static_cast<uint8_t>(skill.damage);
        r[34] = static_cast<uint8_t>(skill.mana);
        r[38] = static_cast<uint8_t>(skill.range);
        r[40] = static_cast<uint8_t>(skill.delay & 0xFF);
        r[41] = static_cast<uint8_t>(skill.delay >> 8);
    }
    return ovira::test::writeRecordTable(records, keys::kSkillChecksum);
}

// The canvas armour of the demo knight (helm to boots, the first item of
// each armour group) belongs to set 1 in its first kind: worn with the set
// byte, two pieces or more give the set's options. The wicker buckler
// belongs to set 2, which only the extension table holds (with the eclipse
// blade it makes the rock set).
std::vector<uint8_t> setTypes() {
    std::vector<std::vector<uint8_t>> types(512, std::vector<uint8_t>(4, 0));
    for (const int index : {224, 256, 288, 320, 352}) types[static_cast<size_t>(index)][0] = 1;
    types[192][0] = 2;
    // The plank shield names a set neither set file holds (set 3, below the
    // reed set of the extension table): it belongs to none.
    types[193][0] = 3;
    return ovira::test::writeRecordTable(types, keys::kItemSetTypeChecksum);
}

// Set 1: +10 strength and +5 defence from two pieces, +15 agility from
// three, and for the whole set of five +20 vitality; every class may take
// them.
std::vector<uint8_t> setOptions() {
    std::vector<uint8_t> record(76, 0);
    const std::string name = "Conjunto de Lona";
    std::copy(name.begin(), name.end(), record.begin());
    for (size_t code = 32; code < 44; ++code) record[code] = 255;
    for (const size_t code : {56, 57, 61, 62, 63, 64, 65}) record[code] = 255;
    record[32] = 0;  // strength
    record[44] = 10;
    record[33] = 10;  // defence
    record[45] = 5;
    record[34] = 1;  // agility
    record[46] = 15;
    record[60] = 5;  // pieces of the whole set
    record[61] = 3;  // vitality
    record[66] = 20;
    for (size_t cls = 71; cls < 76; ++cls) record[cls] = 1;
    return ovira::test::writeRecordTable({std::vector<uint8_t>(76, 0), record}, keys::kItemSetOptionChecksum);
}

// The split server's terms, shown by its agreement window.
std::string splitTexts() {
    return "462\tA sua conta pode seguir para o servidor novo.\n"
           "463\tPersonagens, itens e zen v\xC3\xA3o juntos.\n"
           "464\tA mudan\xC3\xA7" "a n\xC3\xA3o tem volta.\n"
           "465\tGuildas e amigos ficam neste servidor.\n"
           "466\tA loja pessoal fecha antes da mudan\xC3\xA7" "a.\n"
           "467\tO cofre vai com a conta.\n"
           "468\tA mudan\xC3\xA7" "a leva alguns minutos.\n"
           "469\tLeia tudo antes de concordar.\n";
}

// The event windows' texts: the Vadar Uzarid entry's account of the
// squares, the event chips, the ticket code and the stone exchange, as
// lines of the program's own text table.
std::string eventTexts() {
    return "670\tSeis pra\xC3\xA7" "as esperam os bravos.\n"
           "671\tCada uma aceita um n\xC3\xADvel.\n"
           "672\tTraga o convite certo.\n"
           "673\tQuem cair volta \xC3\xA0 cidade.\n"
           "674\tOs primeiros ganham pr\xC3\xAAmios.\n"
           "675\tEscolha a sua pra\xC3\xA7" "a:\n"
           "700\tFichas de festa valem pr\xC3\xAAmios.\n"
           "701\tRegistre cada ficha que achar.\n"
           "702\tO sorteio sai no fim da festa.\n"
           "703\tBoa sorte!\n"
           "243\tRegistrar ficha\n"
           "245\tNa bolsa\n"
           "246\tRegistradas\n"
           "891\tTem um bilhete da festa?\n"
           "892\tDigite o c\xC3\xB3" "digo abaixo.\n"
           "897\tCada c\xC3\xB3" "digo vale uma vez.\n"
           "898\tDeixe espa\xC3\xA7o na bolsa.\n"
           "893\tC\xC3\xB3" "digo do bilhete\n"
           "916\tDoze letras e n\xC3\xBA" "meros,\n"
           "917\tsem espa\xC3\xA7os.\n"
           "894\tEnter n\xC3\xA3o envia: use o bot\xC3\xA3o.\n"
           "895\tTrocar\n";
}

// The game's texts by number: the map's name and greeting; the guild
// window's lines for a hero without a guild, the refusals of a new guild's
// name or mark, the guild ranks the member list names, the inventory's and
// the character window's titles and the set options' words.
std::vector<std::string> gameTexts() {
    std::vector<std::string> texts(1303);
    texts[1] = "Vale das Brasas";
    texts[2] = "Bem-vindo ao vale.";
    texts[185] = "Voc\xC3\xAA ainda n\xC3\xA3o tem guilda.";
    texts[186] = "Uma guilda re\xC3\xBAne amigos sob";
    texts[187] = "um nome e uma marca.";
    texts[390] = "O nome \xC3\xA9 curto demais.";
    texts[391] = "O nome tem caracteres n\xC3\xA3o aceitos.";
    texts[392] = "Este nome n\xC3\xA3o pode ser usado.";
    texts[393] = "Escolha outro nome.";
    texts[426] = "Desenhe a marca da guilda.";
    texts[223] = "Invent\xC3\xA1rio";
    texts[362] = "Personagem";
    // The gothic bar's command button names its window.
    texts[939] = "Comandos(D)";
    texts[950] = "For\xC3\xA7" "a +%d";
    texts[951] = "Agilidade +%d";
    texts[952] = "Energia +%d";
    texts[953] = "Vitalidade +%d";
    // The excellent weapon options the item tooltip words.
    texts[628] = "Chance de dano excelente +10%%";
    texts[629] = "Dano +%d (n\xC3\xADvel/20)";
    texts[630] = "Dano +%d%%";
    texts[633] = "Velocidade de ataque +%d";
    texts[634] = "Vida ao derrotar um monstro";
    texts[635] = "Mana ao derrotar um monstro";
    // The resistance line of the ember blade, which withstands frost, and
    // the requirements of the extension blades.
    texts[48] = "ao gelo";
    texts[72] = "Resist\xC3\xAAncia %s: %d";
    texts[73] = "For\xC3\xA7" "a necess\xC3\xA1ria: %d";
    texts[75] = "Agilidade necess\xC3\xA1ria: %d";
    // The tip of the smith's repair button.
    texts[233] = "Reparar(R)";
    // A trade asked for, one cancelled and one failed, and the warning about an item
    // a partner changed during a trade.
    texts[419] = "Quer negociar com voc\xC3\xAA";
    texts[494] = "A troca foi cancelada";
    texts[495] = "A troca falhou porque o invent\xC3\xA1rio est\xC3\xA1 cheio";
    texts[371] = "n\xC3\xADvel e op\xC3\xA7\xC3\xB5" "es";
    texts[372] = "foram alterados durante a negocia\xC3\xA7\xC3\xA3o";
    texts[373] = "Por favor, verifique se o item";
    texts[374] = "\xC3\xA9 o que voc\xC3\xAA queria comprar/trocar.";
    // The two help pages: a title and their lines.
    const char* const help[] = {
        "Ajuda (1/2)",
        "Clique no ch\xC3\xA3o para andar.",
        "Clique num monstro para atacar.",
        "Bot\xC3\xA3o direito usa a skill escolhida.",
        "Q, W e E usam as po\xC3\xA7\xC3\xB5" "es.",
        "C abre o personagem, I a bolsa.",
        "P abre o grupo, G a guilda.",
        "Tab mostra o mapa pequeno.",
        "Enter abre a conversa.",
        "/move abre o teletransporte.",
        "Esc abre o menu do jogo.",
        "Espa\xC3\xA7o apanha o que est\xC3\xA1 perto.",
        "Ctrl e um n\xC3\xBAmero guardam a skill.",
        "Um n\xC3\xBAmero escolhe a skill guardada.",
        "Alt e um n\xC3\xBAmero mandam uma frase.",
        "A roda aproxima a c\xC3\xA2mera.",
        "O bot\xC3\xA3o do meio gira a c\xC3\xA2mera.",
        "F1 passa \xC3\xA0 p\xC3\xA1gina seguinte.",
        "D abre os comandos.",
        "F abre os amigos.",
        "Ajuda (2/2)",
        "Nas Op\xC3\xA7\xC3\xB5" "es do menu:",
        "o volume e o limite de quadros,",
        "a resolu\xC3\xA7\xC3\xA3o e o modo da janela,",
        "a apar\xC3\xAAncia da interface,",
        "os efeitos e o brilho das armas.",
        "Tudo fica guardado para a pr\xC3\xB3xima vez.",
        "Na cidade ningu\xC3\xA9m ataca.",
        "Fora dela, cuidado com os besouros.",
        "Venda o que sobra na loja.",
        "Junte zen para o teletransporte.",
        "Cada mapa pede um n\xC3\xADvel m\xC3\xADnimo.",
        "O grupo divide a experi\xC3\xAAncia.",
        "A guilda tem marca pr\xC3\xB3pria.",
        "Converse com os NPCs da cidade.",
        "Eles t\xC3\xAAm miss\xC3\xB5" "es para voc\xC3\xAA.",
        "F1 fecha a ajuda.",
    };
    for (size_t i = 0; i < std::size(help); ++i) texts[120 + i] = help[i];
    texts[1300] = "Mestre";
    texts[1301] = "Assistente";
    texts[1302] = "Comandante";
    addSiegeTexts(texts);
    addMapTitles(texts);
    addWindowTexts(texts);
    // The jewel mixer's dissolve page: its two hints and its question.
    if (texts.size() < 1823) texts.resize(1823);
    texts[1813] = "Tem certeza que deseja dissolver %s %d?";
    texts[1814] = "Custo da dissolu\xC3\xA7\xC3\xA3o: %d zen";
    texts[1821] = "Quantidade atual poss\xC3\xADvel para desmontar: %d";
    texts[1822] = "Escolha o pacote na lista.";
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
    // The teleport window's list: two places a new hero can reach, one that
    // costs more zen than a new hero has, one far above its level.
    moves.destinations = {{1, 1, 0, 0, "Vale", "Vale das Brasas"},
                          {2, 5, 1000, 0, "Charco", "Charco Verde"},
                          {3, 10, 90000000, 0, "Mirante", "Mirante de Sal"},
                          {4, 250, 50000, 0, "Geleira", "Geleira Funda"}};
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
    // Two later quests of the bridge; the second costs 3000 zen to take;
    // the third asks for the orb of the tides, and the classes that take it
    // are shown it once the quest data says the third quest is done.
    ovira::data::QuestDef marsh = quest;
    marsh.name = "Ervas do Charco";
    marsh.conditions[0].zen = 3000;
    ovira::data::QuestDef tides = quest;
    tides.name = "O Orbe das Mar\xE9s";
    tides.requirements[0].itemNumber = 12;  // 14/12, the orb
    tides.requirements[0].itemCount = 1;
    out.data("Local/Quest.bmd", ovira::test::writeQuestBmd({quest, marsh, tides}));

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
    // A form a player may take (head 45, form 70), no monster of the
    // sample's: the beetle lit by the rules of body 443, a flickering
    // light of its own on the ground and a bright skin.
    actors += "70\tMonster/Besouro.bmd\t1.0\t443\n";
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
    out.table("skill_models.txt", skillModelTable());
    // The breeze sprite (3001): more zen from monsters always, more attack
    // speed while its first excellent bit is set.
    out.table("pets_y14.txt", "// mascotes da amostra\n0\n3001 0 86 30 0\n3001 1 97 10 0\nend\n1\nend\n");
    // One recipe of the chaos machine's later edition, for its guide: two
    // materials (one open-ended) and a result.
    out.table("chaos_recipes_y14.txt",
              "// receitas de amostra\n"
              "0\n1 -1 55 200000 10000 30 \"Elixir Cintilante\"\nend\n"
              "1\n1 1 448 448 0 0 0 0 2 2 \"Po\xC3\xA7\xC3\xA3o de vida\"\n"
              "1 2 3000 3000 1 15 1 7 1 255 \"P\xC3\xB3 estelar\"\nend\n"
              "2\n1 3201 0 1 0 \"Elixir Cintilante\"\nend\n");

    // Monster skills shown by joints: a storm of sparks sweeping around the
    // caster and a bolt flying from it to its target (unit 7); three embers
    // flung one after another from the caster towards its target, which
    // then bursts in sparks (unit 8).
    out.table("monster_skill_fx.txt",
              "unidade\t7\tmagia\t0\tTempestade de fagulhas\n"
              "junta\t7\t1564\t0\tmonstro\tmonstro\t150\t0\n"
              "junta\t7\t1558\t0\tmonstro\talvo\t70\t800\n"
              "unidade\t8\tmagia\t0\tBrasas errantes\n"
              "junta\t8\t1555\t2\tmonstro\talvo\t40\t0\n"
              "junta\t8\t1555\t2\tmonstro\talvo\t40\t300\n"
              "junta\t8\t1555\t2\tmonstro\talvo\t40\t600\n"
              "faisca\t8\talvo\t900\n");

    std::string monsters;
    for (const SampleActor& actor : sampleActors())
        if (!actor.npc) monsters += std::to_string(actor.type) + "\t" + actor.name + "\n";
    out.table("pt-br/monsters.tsv", monsters);

    // The command window's row labels, which have no built-in text.
    out.table("pt-br/text.tsv",
              "943\tNegociar\n1124\tVer loja\n944\tConvidar ao grupo\n945\tSussurrar\n946\tConvidar \xC3\xA0 guilda\n"
              "1352\tAlian\xC3\xA7" "a\n1321\tHostilidade\n1322\tFim da hostilidade\n947\tAdicionar amigo\n"
              "948\tSeguir\n949\tDuelo\n" + eventTexts() + splitTexts());
}

}  // namespace

const std::vector<SampleSkill>& sampleSkills() {
    static const std::vector<SampleSkill> skills = {
        {19, "Corte Cruzado", 20, 8, 3}, {20, "Investida", 20, 8, 3},  {21, "Giro de A\xC3\xA7o", 20, 8, 3},
        {22, "Golpe Alto", 20, 8, 3},    {23, "Estocada", 20, 8, 3},   {41, "Ro\xC3\xA7" "ado", 20, 8, 3},
        {43, "Muralha", 20, 8, 3},
        {42, "Clamor", 20, 8, 3, 4000},  // recharges for four seconds: a skill button shows it
        {3, "Raio Sorvente", 20, 8, 3},  // a beam between the hand and the target
        {9, "Almas Errantes", 20, 8, 3},  // spirits whose hits make their targets flash
        {26, "B\xC3\xA1lsamo", 0, 8, 6},    // a party member's heal, aimed at his row of the party column
    };
    return skills;
}

void writeTables(Output& out) {
    writeClassicTables(out);
    writeCatalog(out);
}

}  // namespace ovira::demo_data
