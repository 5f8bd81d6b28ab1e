// Short sounds synthesised as 16-bit WAV files: clicks for the interface,
// swishes for swings, voiced tones for the figures, growls for the
// monsters, noise beds for the ambient loops; and a short title tune as MP3.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content.h"
#include "models.h"
#include "support/sound_writer.h"

namespace ovira::demo_data {

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

// Every sound file the client names, by the letter its name starts with:
// a ambient, e effect, i interface, m monster, p player, s skill.
const char* const kSounds[] = {
    "DSpirit_Missile", "DSpirit_Rush", "aChaos", "aHeaven", "aRain", "aRevavo", "aRevavo01", "aRevavo02",
    "aRevavoStone", "aSubterra", "aTower", "aWater", "aWind", "desert", "eBloodAttack", "eBow", "eBreak",
    "eCombo", "eCrossbow", "eFirebust", "eGem", "eHellFire2_1", "eHitCristal", "eMedal", "eMix",
    "eSoulBarrier", "eSwingLightSword", "eSwingWeapon1", "eSwingWeapon2", "eTelekinesis", "eThunder",
    "iButtonClick", "iButtonError", "iButtonMove", "iCreateWindow", "iDuelStart", "iDuelWindow",
    "iLabirinto", "iWhisper", "mAssassin1", "mBullAttack1", "mMuradunAmbient1", "mMuradunAmbient2",
    "mOrcCapAttack1", "pDarkDeath", "pDarkPain", "pDrink", "pDropItem", "pDropMoney", "pEatApple",
    "pFemaleScream1", "pFemaleScream2", "pGetItem", "pLevelUp", "pMaleDie", "pMaleScream", "pMaleScream1",
    "pMaleScream2", "pMaleScream3", "pSwim", "pWalk(Grass)", "pWalk(Snow)", "pWalk(Soil)", "sDarkEarthQuake",
    "sKnightDefense", "sKnightSkill1", "sKnightSkill2", "sKnightSkill3", "sKnightSkill4", "sMagic",
};

int16_t sample(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 30000.0f)); }

std::vector<int16_t> synthesise(const std::string& name, uint32_t seed) {
    Noise noise(seed);
    const char kind = name[0] == 'D' ? 's' : name[0] == 'd' ? 'a' : name[0];
    const float seconds = kind == 'a' ? 2.0f : kind == 'i' ? 0.08f : kind == 'e' ? 0.3f : 0.45f;
    const int count = static_cast<int>(seconds * kRate);
    const float pitch = 180.0f + static_cast<float>(seed % 7) * 40.0f;
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(count));
    float low = 0;  // a one-pole low-pass over the noise
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float u = static_cast<float>(i) / static_cast<float>(count);  // 0..1
        const float white = static_cast<float>(noise.next() % 2001) / 1000.0f - 1.0f;
        float v = 0;
        switch (kind) {
        case 'i':  // a short bright blip
            v = 0.5f * std::sin(2 * kPi * 1200 * t) * (1 - u);
            break;
        case 'e': {  // a swish: filtered noise that rises and falls
            low += (white - low) * (0.05f + 0.4f * u);
            v = 0.8f * low * std::sin(kPi * u);
            break;
        }
        case 'a':  // a soft noise bed that starts and ends quiet, to loop
            low += (white - low) * 0.02f;
            v = 1.5f * low * std::min(1.0f, std::min(u, 1 - u) * 8);
            break;
        case 'm':  // a growl: a low tone with a rough edge
            v = 0.5f * std::sin(2 * kPi * (pitch * 0.5f) * t + 2 * std::sin(2 * kPi * 30 * t)) * (1 - u) +
                0.15f * white * (1 - u);
            break;
        case 's':  // a shimmer: two tones gliding up
            v = 0.3f * (std::sin(2 * kPi * (600 + 600 * u) * t) + std::sin(2 * kPi * (900 + 500 * u) * t)) * (1 - u);
            break;
        default:  // p: a voiced tone falling in pitch
            v = 0.45f * std::sin(2 * kPi * pitch * (1.2f - 0.4f * u) * t + 0.8f * std::sin(2 * kPi * 6 * t)) *
                std::sin(kPi * u);
            break;
        }
        out.push_back(sample(v));
    }
    return out;
}

// Eight bars of a plain tune over a drone: the title music.
std::vector<int16_t> titleTune() {
    static constexpr int kNotes[] = {0, 4, 7, 12, 11, 7, 4, 2, 0, 4, 9, 7, 5, 4, 2, 0};
    constexpr float kBeat = 0.5f;
    const int count = static_cast<int>(kBeat * 16 * kRate);
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const int beat = static_cast<int>(t / kBeat);
        const float within = t - beat * kBeat;
        const float f = 220.0f * std::pow(2.0f, kNotes[beat % 16] / 12.0f);
        const float v = 0.3f * std::sin(2 * kPi * f * t) * std::exp(-3 * within) + 0.08f * std::sin(2 * kPi * 110 * t);
        out.push_back(sample(v));
        out.push_back(sample(v));
    }
    return out;
}

}  // namespace

std::vector<uint8_t> soundFile(const std::string& name, uint32_t seed) {
    return ovira::test::wavFile16(synthesise(name, seed), 1, kRate);
}

void writeSounds(Output& out) {
    uint32_t seed = 1;
    for (const char* name : kSounds) {
        out.data(std::string("Sound/") + name + ".wav", soundFile(name, seed));
        ++seed;
    }
    // Each sample monster's own voice, named after its model: a grunt at
    // rest, a snarl as it attacks and a cry as it dies, and the table that
    // gives them to it (no second idle or attack sound: "-").
    std::string table = "# monster\tidle\tidle 2\tattack\tattack 2\tdeath\n";
    for (const SampleActor& actor : sampleActors()) {
        if (actor.npc) continue;
        const size_t slash = actor.path.find('/') + 1;
        const std::string stem = "m" + actor.path.substr(slash, actor.path.rfind('.') - slash);
        std::string row = std::to_string(actor.type);
        for (const char* what : {"Ocio", "-", "Ataque", "-", "Morte"}) {
            if (what[0] == '-') {
                row += "\t-";
                continue;
            }
            const std::string word = stem + what + ".wav";
            out.data("Sound/" + word, ovira::test::wavFile16(synthesise(word, seed), 1, kRate));
            ++seed;
            row += "\t" + word;
        }
        table += row + "\n";
    }
    out.table("monster_sounds.txt", table);
    // The castle's gates grinding open or shut, and its siege weapons' shot.
    out.data("Sound/BattleCastle/oCDoorMove.wav", soundFile("eCastleDoor", seed++));
    out.data("Sound/BattleCastle/oSWFire.wav", soundFile("eSiegeWeapon", seed++));

    const std::vector<uint8_t> tune = ovira::test::lameMp3(titleTune(), 2, kRate);
    if (!tune.empty()) out.data("Music/main_theme.mp3", tune);
}

}  // namespace ovira::demo_data
