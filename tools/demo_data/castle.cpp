// The castle map of the set (map 30, folder "World31"): a flat field of
// trodden grass for the siege, with the files the map takes while a siege
// runs (a dusky red light), the castle's flag by the hero's arrival, the
// overview picture its tactical map shows (a stone ring with a keep and
// gates, roads to it, a river to the west), and the texts of the siege
// windows.
#include <cmath>
#include <cstdlib>

#include "content.h"
#include "models.h"
#include "support/image_writer.h"
#include "support/terrain_writer.h"

namespace ovira::demo_data {

namespace {

constexpr int kCastleMap = 30;
constexpr uint8_t kFieldHeight = 40;
constexpr int kOverview = 256;
constexpr int kSide = 256;
// The flag (object type 12) stands two tiles up-screen of where the runs
// put the hero (128, 140), at the field's height.
constexpr float kFlagX = 126 * 100 + 50, kFlagY = 142 * 100 + 50, kFlagZ = kFieldHeight * 1.5f;
constexpr Rgba kFieldLight{235, 225, 210, 255};
constexpr Rgba kSiegeLight{200, 96, 70, 255};

// The flag's own picture, shown while the castle has no owner's banner:
// green and white bands.
std::vector<uint8_t> flagPixels(int side) {
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(side * side * 4));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool band = (y / (side / 4)) % 2 == 0;
            rgba.insert(rgba.end(), {static_cast<uint8_t>(band ? 40 : 236), static_cast<uint8_t>(band ? 150 : 236),
                                     static_cast<uint8_t>(band ? 60 : 230), 255});
        }
    }
    return rgba;
}

// The castle's flag: a pole (mesh 0) and its cloth (mesh 1), which the
// renderer dresses in the owner's banner when the castle has one.
void writeFlag(Output& out) {
    data::BmdModel m = rigidModel("Bandeira");
    box(m, "Mastro.tga", 0, {0, 0, 220}, {6, 6, 220});
    box(m, "Pano.tga", 0, {0, 100, 360}, {2, 95, 80});
    out.data("Object31/Object13.bmd", bmd(m));
    texture(out, "Object31/Mastro.tga", {110, 80, 50, 255}, 3132);
    out.data(wrappedPath("Object31/Pano.tga"), wrappedPicture("Object31/Pano.tga", 32, 32, flagPixels(32)));
    out.data(wrappedPath("Object31/Flag.tga"), wrappedPicture("Object31/Flag.tga", 32, 32, flagPixels(32)));
}

// The siege's files: the same open field under a dusky red light.
void writeSiegeFiles(Output& out) {
    out.data("World31/EncTerrain312.att",
             ovira::test::writeScrambledAtt(kCastleMap, std::vector<uint8_t>(kSide * kSide, 0), false));
    std::vector<uint8_t> light;
    light.reserve(kSide * kSide * 4);
    for (int i = 0; i < kSide * kSide; ++i) light.insert(light.end(), kSiegeLight.begin(), kSiegeLight.end());
    ovira::test::TgaSpec spec;
    spec.width = spec.height = kSide;
    out.data("World31/TerrainLight2.OZT", ovira::test::wrapPayload(ovira::test::writeTga(spec, light), 4));
}

std::vector<uint8_t> fieldPixels(int side) {
    Noise noise(3030);
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(side * side * 4));
    for (int i = 0; i < side * side; ++i) {
        const int shade = noise.jitter(12);
        rgba.insert(rgba.end(), {static_cast<uint8_t>(92 + shade), static_cast<uint8_t>(110 + shade),
                                 static_cast<uint8_t>(60 + shade), 255});
    }
    return rgba;
}

// The overview, top row first: the castle sits north of the middle.
std::vector<uint8_t> overviewPixels() {
    Noise noise(3131);
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(kOverview * kOverview * 4));
    constexpr float kCx = 128, kCy = 96;
    for (int y = 0; y < kOverview; ++y) {
        for (int x = 0; x < kOverview; ++x) {
            const int grain = noise.jitter(8);
            Rgba c{static_cast<uint8_t>(70 + grain), static_cast<uint8_t>(120 + grain), static_cast<uint8_t>(56 + grain),
                   255};
            const float dx = static_cast<float>(x) - kCx, dy = static_cast<float>(y) - kCy;
            const float r = std::sqrt(dx * dx + dy * dy);
            const bool river = std::abs(x - 30 - static_cast<int>(12 * std::sin(static_cast<float>(y) * 0.05f))) < 6;
            const bool road = (std::abs(x - 128) < 3 && y > 140) || (std::abs(y - 200) < 3 && x > 40 && x < 220);
            if (river) c = {50, 90, static_cast<uint8_t>(170 + grain), 255};
            if (road) c = {150, 120, 80, 255};
            if (r < 60) c = {110, 104, 96, 255};          // the bailey
            if (r >= 52 && r < 60) c = {170, 166, 158, 255};  // the wall
            if (std::abs(dx) < 16 && std::abs(dy) < 16) c = {200, 190, 170, 255};  // the keep
            if (r >= 50 && r < 62 && std::abs(dx) < 5 && dy > 0) c = {120, 80, 40, 255};  // the gate
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    }
    return rgba;
}

}  // namespace

void writeCastle(Output& out) {
    writeFlatMap(out, {kCastleMap, "World31", 31, kFieldHeight, kFieldLight}, {{12, kFlagX, kFlagY, kFlagZ, 0, 1.0f}});
    writeSiegeFiles(out);
    writeFlag(out);
    out.data(wrappedPath("World31/TileGrass01.jpg"), wrappedPicture("World31/TileGrass01.jpg", 64, 64, fieldPixels(64)));
    out.data(wrappedPath("World31/Map1.jpg"), wrappedPicture("World31/Map1.jpg", kOverview, kOverview, overviewPixels()));
}

void addSiegeTexts(std::vector<std::string>& texts) {
    if (texts.size() < 1650) texts.resize(1650);
    // The weapon window: what the side's weapon does and its targets.
    texts[1409] = "Escolha um alvo e dispare.";
    texts[1400] = "Catapulta do time atacante";
    texts[1401] = "Catapulta do time defensor";
    texts[1499] = "Disparar";
    texts[1445] = "NPC Guarda";
    texts[1446] = "Selo oficial do rei: %s";
    texts[1447] = "Guilda afiliada: %s";
    texts[1410] = "Cada disparo gasta uma pedra";
    texts[1411] = "e fere at\xC3\xA9 aliados na \xC3\xA1rea.";
    texts[1402] = "Porta";
    texts[1403] = "Muralha";
    texts[1404] = "Torre";
    texts[1405] = "P\xC3\xA1tio";
    texts[1406] = "Ponte";
    texts[1407] = "Estrada";
    texts[1408] = "Campo";
    // The siege guard: tabs, schedule and phases.
    texts[1448] = "Agenda";
    texts[1435] = "Anunciar";
    texts[1439] = "Registrar";
    texts[1449] = "Guildas";
    texts[1533] = "In\xC3\xAD" "cio: %d/%d/%d %d:%d";
    texts[1534] = "Fim: %d/%d/%d %d:%d";
    texts[1536] = "Fase: an\xC3\xBA" "ncio das guildas";
    texts[1538] = "Fase: entrega das marcas";
    texts[1545] = "Pr\xC3\xB3xima fase:";
    texts[1546] = "%d/%d/%d %d:%d";
    texts[1421] = "Faltam %u:%u:%u";
    texts[1320] = "S\xC3\xB3 o mestre da guilda anuncia.";
    // The gate lever.
    texts[1476] = "A alavanca move o port\xC3\xA3o.";
    texts[1477] = "Quem a puxa fica exposto.";
    texts[1478] = "Port\xC3\xA3o do castelo";
    texts[1637] = "Port\xC3\xA3o fechado";
    texts[1638] = "Port\xC3\xA3o aberto";
}

}  // namespace ovira::demo_data
