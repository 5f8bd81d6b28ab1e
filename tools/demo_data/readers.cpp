// What the program reads besides the classic tables and pictures of the
// rest of the set: the later edition's gate, travel, item and skill tables;
// the extension tables (an item beyond the classic 512, a creature, glow
// and model rows); the item mesh and cloth tables, which give the canvas
// jacket its cape; the monster table and the map titles; the chaos rates;
// the pets' models and names; a map of plain (unscrambled) terrain files
// lit by a run-length picture; the sounds the game asks for besides the
// others; and the tables package that holds the tables folder once more.
#include <algorithm>
#include <string>
#include <vector>

#include "content.h"
#include "data/items.h"
#include "data/terrain.h"
#include "models.h"
#include "support/image_writer.h"
#include "support/item_writer.h"
#include "support/package_writer.h"
#include "support/terrain_writer.h"

namespace ovira::demo_data {

namespace {

// ---- Gates and travel of the later edition ----

// The demo map's plaza is where travel puts the hero down (gate 1, an
// arrival area, as in Gate.bmd). South of the hero's start, out of the way
// of the other runs' walks, stand two entrances: gate 2 takes anyone to the
// basalt waste (map 40), gate 4 asks for level 400. Gate 3 is the arrival
// area on map 40, gate 5 the way back. West of them gate 6 leads nowhere (its
// arrival row is missing): no server answers it, and the hero it held is let
// go with a line. East of them the sky gate 62 opens only to wings or a
// flying mount: the hero, who has neither, is refused.
constexpr const char* kGateTable =
    "// portoes da amostra: indice, marca (1 entrada, 2 chegada), mapa, x1, y1, x2, y2, destino, -, nivel\n"
    "1\t2\t0\t128\t130\t132\t138\t1\t0\t0\n"
    "2\t1\t0\t126\t150\t128\t151\t3\t0\t0\n"
    "3\t2\t40\t60\t60\t64\t64\t3\t0\t0\n"
    "4\t1\t0\t132\t150\t134\t151\t3\t0\t400\n"
    "5\t1\t40\t74\t56\t75\t57\t1\t0\t0\n"
    "6\t1\t0\t118\t150\t119\t151\t99\t0\t0\n"
    "62\t1\t0\t138\t150\t140\t151\t3\t0\t0\n";

// The teleport list of the classic table, in the later edition's order of
// columns: cost before level.
constexpr const char* kTravelTable =
    "// destinos: indice \"nome\" \"segundo nome\" custo nivel terceiro\n"
    "1 \"Vale\" \"Vale das Brasas\" 0 1 0\n"
    "2 \"Charco\" \"Charco Verde\" 1000 5 0\n"
    "3 \"Mirante\" \"Mirante de Sal\" 90000000 10 0\n"
    "4 \"Geleira\" \"Geleira Funda\" 50000 250 0\n";

// ---- Later-edition item rows ----

// The two companions the hero can wear, the spirit a fallen companion
// leaves for the pet trainer, the zen pile and the gems the chaos machine
// takes: rows for items the classic table leaves empty, so
// their names and sizes come from here. The tide stone lies beyond the
// classic 512 and only the rows know it: the extension items they leave
// out (the eclipse blade and its kin) keep their own records beside it.
struct PorItem {
    int code;
    const char* name;  // Latin-1, as the rows store it
    int slot;          // 255 none
    int width, height;
    int durability;
};
constexpr PorItem kPorItems[] = {
    {420, "Corcel de Cinza", 8, 1, 2, 255},
    {421, "Corvo de Fuligem", 1, 1, 1, 255},
    {447, "Alma do Corcel", 255, 1, 1, 0},
    {461, "Joia da B\xEAn\xE7\xE3o", 255, 1, 1, 0},
    {463, "Zen", 255, 1, 1, 0},
    {3010, "Pedra da Mar\xE9", 255, 1, 1, 0},
};

std::vector<uint8_t> porItems() {
    std::vector<std::vector<uint8_t>> rows;
    // The later edition's own item 0/6, which is not the classic one: its
    // row names it and draws it with the eclipse blade's model, one cell
    // wide and three tall, for the right hand.
    std::vector<uint8_t> twin = ovira::test::porRow(6, 0, 6, "Data\\Item\\", "LaminaEclipse.bmd", "L\xE2mina G\xEAmea");
    ovira::test::setPorField(twin, data::kPfSlot, 0);
    ovira::test::setPorField(twin, data::kPfWidth, 1);
    ovira::test::setPorField(twin, data::kPfHeight, 3);
    ovira::test::setPorField(twin, data::kPfDurability, 30);
    for (const data::PorField cls : {data::kPfDW, data::kPfDK, data::kPfFE, data::kPfMG, data::kPfDL})
        ovira::test::setPorField(twin, cls, 1);
    ovira::test::setPorFlags(twin, false, true);
    rows.push_back(std::move(twin));
    for (const PorItem& item : kPorItems) {
        std::vector<uint8_t> row = ovira::test::porRow(static_cast<uint32_t>(item.code), static_cast<uint16_t>(item.code / 32),
                                                       static_cast<uint16_t>(item.code % 32), "", "", item.name);
        ovira::test::setPorField(row, data::kPfItemGroup, item.code / 32);
        ovira::test::setPorField(row, data::kPfSlot, item.slot);
        ovira::test::setPorField(row, data::kPfWidth, item.width);
        ovira::test::setPorField(row, data::kPfHeight, item.height);
        ovira::test::setPorField(row, data::kPfDurability, item.durability);
        for (const data::PorField cls : {data::kPfDW, data::kPfDK, data::kPfFE, data::kPfMG, data::kPfDL})
            ovira::test::setPorField(row, cls, 1);
        rows.push_back(std::move(row));
    }
    return ovira::test::writeItemPor(rows);
}

// The skills of the classic table once more, as the later edition's text.
std::string porSkills() {
    std::string text = "Index\tName\tDamage\tMana\tRange\tDelay\tRequireLevel\tOrigem\n";
    for (const SampleSkill& skill : sampleSkills()) {
        text += std::to_string(skill.number) + "\t" + skill.name + "\t" + std::to_string(skill.damage) + "\t" +
                std::to_string(skill.mana) + "\t" + std::to_string(skill.range) + "\t" +
                std::to_string(skill.delay) + "\t0\tamostra\n";
    }
    return text;
}

// ---- Extension tables ----

// An item beyond the classic 512: a blade whose violet edge the mesh table
// draws bright, which borrows the glow of the ember blade (0/3) and hangs in
// the inventory three cells tall.
constexpr int kEclipseBlade = 3000;
// A companion whose row in the pet table gives the tooltip its option lines.
constexpr int kBreezeSprite = 3001;
// The eclipse blade's twin built on the ember blade (0/3): the same row but
// for its rule, so its tooltip shows what it takes from the ember blade.
constexpr int kCrimsonBlade = 3003;
// A juice of statistics built on the classic fruit (431): the box that asks
// before it is drunk names the statistic its level gives.
constexpr int kStillJuice = 3004;
constexpr const char* kEclipseModel = "Item/LaminaEclipse.bmd";
// A blade of its own model that borrows the glow of the candle blade (0/5,
// whose second mesh the item glow table burns bright): its own second mesh,
// the dusk-blue blade, is not that model's and stays as it is.
constexpr int kDuskBlade = 3002;
constexpr const char* kDuskModel = "Item/LaminaCrepusculo.bmd";

std::string repeated(const std::string& cell, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += cell;
    return out;
}

std::string extItemStats() {
    return "# item\tcodigo\tregra\tduas maos\tnivel\tskill\tdano min\tdano max\tdefesa %\tdefesa\tdefesa magica\t"
           "vel. ataque\tvel. andar\tdurabilidade\tdur. magica\tdano magico\tnivel req.\tforca\tagilidade\t"
           "energia\tvitalidade\tcomando\tvalor\tpreco\topcao\tclasses\tlugar\tasas\tconjunto 1\tconjunto 2\n"
           "item\t3000\t-1\t0\t40\t0\t30\t44\t0\t0\t0\t20\t0\t60\t0\t0\t40\t80\t30\t0\t0\t0\t0\t0\t1\t"
           "1,1,1,1,1\t0\t-\t2\t0\n"
           // The breeze sprite, a companion of the pet slot (8).
           "item\t3001\t-1\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t255\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t"
           "1,1,1,1,1\t8\t-\t0\t0\n"
           // The dusk and crimson blades: with a set byte, pieces of the
           // reed set.
           "item\t3002\t-1\t0\t40\t0\t30\t44\t0\t0\t0\t20\t0\t60\t0\t0\t40\t80\t30\t0\t0\t0\t0\t0\t1\t"
           "1,1,1,1,1\t0\t-\t4\t0\n"
           "item\t3003\t3\t0\t40\t0\t30\t44\t0\t0\t0\t20\t0\t60\t0\t0\t40\t80\t30\t0\t0\t0\t0\t0\t1\t"
           "1,1,1,1,1\t0\t-\t4\t0\n"
           // The still juice, a fruit of statistics built on the classic one.
           "item\t3004\t431\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t"
           "1,1,1,1,1\t-1\t-\t0\t0\n"
           // The rock set, which the classic set file lacks: the eclipse
           // blade and the wicker buckler. Two pieces give defence 300 and
           // strength 7, three agility 260 and energy 9, the whole set
           // vitality 400; values above 255 keep their full size.
           "set\t2\tRochedo\t10\t300\t0\t7\t1\t260\t2\t9" +
           repeated("\t-1", 20) + "\t3\t400" + repeated("\t-1", 8) + repeated("\t1", 5) +
           "\n"
           // The reed set of the dusk and crimson blades: two pieces give
           // agility 5.
           "set\t4\tJunco\t1\t5" + repeated("\t-1", 26) + repeated("\t-1", 10) + repeated("\t1", 5) + "\n"
           "price\t3000\t*\t250000\n"
           "price\t3001\t*\t90000\n";
}

// The cape's slate, which the tests tell from everything else.
constexpr Rgba kCapeSlate = {58, 66, 92, 255};

// A creature of the extension table: a jade golem.
constexpr int kGolemClass = 150;

// ---- The map of plain terrain files: map 40, folder "World41" ----

constexpr uint8_t kWasteHeight = 40;
constexpr Rgba kWasteLight = {214, 204, 236, 255};

struct WasteObject {
    int type;
    float x, y, turn, scale;
};
// Basalt columns around the hero's arrival at (62, 62), most of them in
// front of its camera, which looks toward +y.
constexpr WasteObject kWasteObjects[] = {
    {0, 59, 67, 0, 1.0f},  {0, 66, 68, 20, 1.2f}, {1, 62, 71, 40, 1.0f},
    {0, 69, 64, 10, 0.9f}, {1, 56, 63, 70, 1.1f}, {0, 64, 75, 0, 1.4f},
};

void writeWaste(Output& out) {
    constexpr int kSide = 256;
    data::TerrainMap layers;
    layers.layer1.assign(data::TerrainMap::kLayerSize, 0);
    layers.layer2.assign(data::TerrainMap::kLayerSize, 255);
    layers.alpha.assign(data::TerrainMap::kLayerSize, 0);
    data::TerrainObjects objects;
    for (const WasteObject& o : kWasteObjects) {
        data::TerrainObject placed;
        placed.type = o.type;
        placed.position = {o.x * 100 + 50, o.y * 100 + 50, kWasteHeight * 1.5f};
        placed.angle = {0, 0, o.turn};
        placed.scale = o.scale;
        objects.objects.push_back(placed);
    }
    // A lookout of two by two cells west of the arrival: standing there
    // raises the follow camera (attribute bit 0x80, which only the plain
    // attribute form can hold).
    std::vector<uint8_t> attributes(kSide * kSide, 0);
    for (int y = 61; y <= 62; ++y)
        for (int x = 57; x <= 58; ++x) attributes[static_cast<size_t>(y * kSide + x)] = 0x80;
    // The plain forms: "Terrain.*" without the map number, the attribute
    // grid with its own size and nothing scrambled.
    out.data("World41/Terrain.map", ovira::test::writeMap(layers, false));
    out.data("World41/Terrain.att", ovira::test::writePlainAtt(0, kSide, kSide, attributes));
    out.data("World41/Terrain.obj", ovira::test::writeObj(objects, false));
    out.data("World41/TerrainHeight.OZB",
             ovira::test::writeOzb(kSide, kSide, std::vector<uint8_t>(kSide * kSide, kWasteHeight)));
    // One colour over the whole map: a run-length picture stores it in a
    // few bytes a row.
    std::vector<uint8_t> light;
    light.reserve(size_t{kSide} * kSide * 4);
    for (int i = 0; i < kSide * kSide; ++i) light.insert(light.end(), kWasteLight.begin(), kWasteLight.end());
    ovira::test::TgaSpec spec;
    spec.width = spec.height = kSide;
    spec.imageType = 10;
    out.data("World41/TerrainLight.OZT", ovira::test::wrapPayload(ovira::test::writeTga(spec, light), 4));

    // Ash underfoot, with dark grains.
    Noise noise(4040);
    std::vector<uint8_t> ash;
    for (int i = 0; i < 64 * 64; ++i) {
        const int shade = noise.jitter(12) - (noise.next() % 29 == 0 ? 40 : 0);
        for (const int c : {92, 88, 98}) ash.push_back(static_cast<uint8_t>(std::clamp(c + shade, 0, 255)));
        ash.push_back(255);
    }
    out.data(wrappedPath("World41/TileGrass01.jpg"), wrappedPicture("World41/TileGrass01.jpg", 64, 64, ash));

    // The columns, in the newer model version: a whole one and a broken one.
    data::BmdModel column = rigidModel("Coluna");
    box(column, "Basalto.tga", 0, {0, 0, 160}, {34, 34, 160});
    box(column, "Basalto.tga", 0, {0, 0, 330}, {42, 42, 12});
    out.data("Object41/Object01.bmd", bmd(column, 12));
    data::BmdModel broken = rigidModel("Toco");
    box(broken, "Basalto.tga", 0, {0, 0, 60}, {36, 36, 60});
    box(broken, "Basalto.tga", 0, {30, 20, 10}, {24, 18, 10});
    out.data("Object41/Object02.bmd", bmd(broken, 12));
    texture(out, "Object41/Basalto.tga", {58, 54, 70, 255}, 4041);
}

// ---- The models and pictures the tables name: the companions, the zen
// pile, the extension blade and creature, the cape ----

void writeTableModels(Output& out) {
    // The steed that carries its rider: a chestnut body and a pale mane.
    const CreatureShape steed = {"Corcel", {58, 18, 16}, 66, {18, 9, 12}, 2, 54, 13, 0};
    out.data("Skill/ZariReduv.bmd", bmd(creatureModel(steed, "CorcelCrina.tga", "Corcel.tga", "CorcelCrina.tga")));
    texture(out, "Skill/Corcel.tga", {196, 96, 28, 255}, 4201);
    texture(out, "Skill/CorcelCrina.tga", {236, 226, 196, 255}, 4202);

    // The canvas jacket's cape.
    texture(out, "Player/CapaArdosia.jpg", kCapeSlate, 2560);

    // What the bag shows of them: a horn and a black feather.
    data::BmdModel horn = rigidModel("Chifre");
    box(horn, "Corcel.tga", 0, {0, 0, 14}, {5, 5, 14});
    box(horn, "CorcelCrina.tga", 0, {0, 0, 32}, {3, 3, 5});
    out.data("Skill/ChifreCorcel.bmd", bmd(horn));
    data::BmdModel feather = rigidModel("Pena");
    box(feather, "Corvo.tga", 0, {0, 0, 14}, {2, 8, 14});
    out.data("Skill/PenaCorvo.bmd", bmd(feather));

    // A pile of coins, large enough to be seen on the ground.
    data::BmdModel coins = rigidModel("Moedas");
    box(coins, "Moeda.tga", 0, {0, 0, 5}, {16, 16, 5});
    box(coins, "Moeda.tga", 0, {3, -2, 14}, {9, 9, 4});
    out.data("Item/Moedas.bmd", bmd(coins));
    texture(out, "Item/Moeda.tga", {232, 196, 64, 255}, 4631);

    // The extension blade: grip, guard and a violet edge.
    data::BmdModel blade = rigidModel("Eclipse");
    box(blade, "Madeira.tga", 0, {0, 0, -8}, {2, 2, 9});
    box(blade, "Aco.tga", 0, {0, 0, 2}, {3, 10, 1.5f});
    box(blade, "Eclipse.tga", 0, {0, 0, 42}, {1.4f, 5, 38});
    out.data(kEclipseModel, bmd(blade));
    texture(out, "Item/Eclipse.tga", {150, 60, 230, 255}, 3000);

    // The dusk blade: a grip (mesh 0) under a deep blue blade (mesh 1).
    data::BmdModel dusk = rigidModel("Crepusculo");
    box(dusk, "Madeira.tga", 0, {0, 0, -8}, {2, 2, 9});
    box(dusk, "Crepusculo.tga", 0, {0, 0, 40}, {2.5f, 7, 37});
    out.data(kDuskModel, bmd(dusk));
    texture(out, "Item/Crepusculo.tga", {20, 40, 190, 255}, 3002);

    // The golem of the extension table, of jade.
    const CreatureShape golem = {"Golem", {26, 24, 34}, 80, {14, 14, 12}, 1, 46, 16, 0};
    out.data("Monster/Golem.bmd", bmd(creatureModel(golem, "Jade.tga", "Jade.tga", "Olho.tga"), 12));
    texture(out, "Monster/Jade.tga", {40, 120, 100, 255}, 1500);
}

void writeExtensionTables(Output& out) {
    out.table("item_stats_ext.txt", extItemStats());
    const std::string blade = std::to_string(kEclipseBlade);
    out.table("item_ids_ext.txt",
              "# codigo\tgrupo\tindice\tmodelo\tlargura\taltura\n" + blade + "\t0\t20\t" + kEclipseModel + "\t1\t3\n" +
                  std::to_string(kBreezeSprite) + "\t13\t40\tPlayer/Helper01.bmd\t1\t1\n" +
                  std::to_string(kDuskBlade) + "\t0\t21\t" + kDuskModel + "\t1\t3\n" +
                  std::to_string(kCrimsonBlade) + "\t0\t22\t" + kEclipseModel + "\t1\t3\n" +
                  std::to_string(kStillJuice) + "\t13\t15\tItem/AmpolaRubra.bmd\t1\t1\n");
    out.table("item_glow_ext.txt", "# id\tregra\tnivel\texc\tanc\n" + blade + "\t0/3\tsim\tsim\tsim\n" +
                                       std::to_string(kDuskBlade) + "\t0/5\tsim\tsim\tsim\n");
    out.table("actor_models_ext.txt",
              "# id\tmodelo\tescala\t-\topcoes\n" + std::to_string(kGolemClass) + "\tMonster/Golem.bmd\t0.7\t-\t\n");
    // The companions and the zen pile have no row in slot_models.txt.
    out.table("item_models_rv.txt",
              "# codigo\tmodelo\n420\tSkill/ChifreCorcel.bmd\n421\tSkill/PenaCorvo.bmd\n463\tItem/Moedas.bmd\n");
    // The extension blade's edge is drawn bright at every level.
    out.table("item_meshes_y14.txt", "# modelo\tmalhas (abaixo de +11, de +11)\nLaminaEclipse.bmd\tnnnnaa\n");
    // The canvas jacket (8/0) carries a cape on the body's cape bone, kept
    // off the back by spheres on the chest and the hips. Its slate is
    // muted: no other figure's colour, and none of the glows'.
    out.table("item_cloths_y14.txt",
              "# item\tnome\tosso\toffX\toffA\toffB\tnx\tny\tlargura\taltura\ttextura\tverso\tbits\tuv_escala\t"
              "uv_desloc\tlateral\tbrilho\tesfera\tfiltro\n"
              "8/0\tCapa de Lona\t46\t0\t0\t0\t7\t9\t56\t108\tPlayer/CapaArdosia.jpg\tPlayer/CapaArdosia.jpg\t0x401\t1,1\t"
              "0,0\t0,0\t-\t8,0,0,15,3;0,0,0,14,1\tlinear\n");
    out.table("pt-br/items.tsv",
              blade + "\tL\xC3\xA2mina do Eclipse\n" + std::to_string(kBreezeSprite) + "\tFada da Brisa\n" +
                  std::to_string(kDuskBlade) + "\tL\xC3\xA2mina do Crep\xC3\xBAsculo\n" +
                  std::to_string(kCrimsonBlade) + "\tL\xC3\xA2mina Rubra\n" + std::to_string(kStillJuice) +
                  "\tSuco Sereno\n");
}

// ---- Monsters, map titles, chaos rates ----

std::string monsterTable() {
    std::string text = "// indice \"nome\" nivel vida\n";
    for (const SampleActor& actor : sampleActors()) {
        if (actor.npc) continue;
        text += std::to_string(actor.type) + "\t\"" + actor.name + "\"\t" + std::to_string(5 + actor.type % 20) +
                "\t100\n";
    }
    text += std::to_string(kGolemClass) + "\t\"Golem de Jade\"\t30\t100\n";
    return text;
}

constexpr const char* kMapTitles =
    "; titulos dos mapas da amostra\r\n"
    "[MapTitles]\r\n"
    "0=Valmora\r\n"
    "11=Cidadela\r\n"
    "25=Revavo\r\n"
    "30=Valmar\r\n"
    "40=Ermo de Basalto\r\n";

// Every rate apart from the built-in ones, so the report tells them apart.
constexpr const char* kChaosRates =
    "; taxas da maquina do caos da amostra\n"
    "[TaxasY14]\n"
    "PlusRate0=55\nPlusRate1=52\nPlusRate2=47\nPlusRate3=44\nPlus14Rate=12\nPlus15Rate=8\n"
    "DsRate=80\nBcRate=81\nPegasiaRate=66\nCircleRate=88\nWingsRateCap=86\nZariReduvRate=58\nDarkSpiritRate=57\n";

// ---- Sounds ----

// Sounds the game asks for that the rest of the set lacks: the hits' blows,
// the scenery's birds and a bursting body.
constexpr const char* kReaderSounds[] = {
    "eShortBlow1", "eShortBlow2", "eShortBlow3", "eBlow1", "eBlow2", "eBlow3", "eBlow4", "aBird1", "aBird2", "mBone2",
};

}  // namespace

void addMapTitles(std::vector<std::string>& texts) {
    // Maps 0..9 take text 30 + map, 11..17 text 56, the storm keep's maps
    // 18..23 text 57 (the name their arrival picture shows), 24..29 text 58
    // and the castle map text 669.
    const std::pair<size_t, const char*> titles[] = {
        {30, "Valmora"}, {56, "Cidadela"}, {57, "Torre da Tormenta"}, {58, "Revavo"}, {669, "Valmar"}};
    for (const auto& [number, title] : titles) {
        if (texts.size() <= number) texts.resize(number + 1);
        texts[number] = title;
    }
}

void writeReaderTables(Output& out) {
    out.table("gate-y14.txt", kGateTable);
    out.table("movereq-y14.txt", kTravelTable);
    out.data("Local/Por/item_por.bmd", porItems());
    const std::string skills = porSkills();
    out.data("Local/Por/skill_por.txt", std::vector<uint8_t>(skills.begin(), skills.end()));
    writeExtensionTables(out);
    writeTableModels(out);
    out.table("Monster-y14.txt", monsterTable());
    out.data("Customs/MapNames.ini", std::vector<uint8_t>(kMapTitles, kMapTitles + std::string_view(kMapTitles).size()));
    out.table("chaos_rates_y14.txt", kChaosRates);
    writeWaste(out);
    uint32_t seed = 9001;
    for (const char* name : kReaderSounds) out.data(std::string("Sound/") + name + ".wav", soundFile(name, seed++));
}

void writeTablesPackage(Output& out) {
    ovira::test::PackageWriter package;
    for (const auto& [path, bytes] : out.tables()) package.add(path, bytes);
    out.atRoot("tabelas.mpk", package.build());
}

}  // namespace ovira::demo_data
