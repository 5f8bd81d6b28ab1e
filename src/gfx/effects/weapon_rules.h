// Which trail effect a swung weapon leaves, by the item model in each hand,
// and the sub-frames at which a fast weapon trail is sampled between two
// animation steps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ovira::gfx {

// The trail effect of the first (right-hand) weapon model; -1 none.
int32_t bowShotEffect(int32_t weaponModel);
// The trail effect of the second (left-hand) weapon model; -1 none.
int32_t quiverShotEffect(int32_t weaponModel);

// One weapon swing an attack's end asks for. Model types count as in the
// attack code: 497 a player body, else 319 + the monster number.
struct SwingRequest {
    bool atTarget = false;  // thrown at the attack's target
    int32_t skillValue = 0;  // a skill number the game turns into its list slot
    int32_t multi = 0;       // 1: the arrow flag of a fan of arrows
    int32_t skillCode = 0;
    bool sound = false;  // with the swing sound 535
    bool skip = false;   // the game passes over it
};

// The swings of an attack that ends, in the order they run.
std::vector<SwingRequest> swingRequests(int32_t modelType, int32_t action, bool isPlayer, int32_t skillCode,
                                        bool hasTarget);

// The arrows of one shot.
struct ShotFan {
    std::vector<float> offsets;       // degrees added to the shooter's heading, one per arrow
    std::vector<uint8_t> arrowFlags;  // one per arrow
    float turn = 0;                   // added to the shooter's heading afterwards
    bool extra = false;               // the bow of model 652 rings the shooter with sparks
};

ShotFan shotFan(int32_t rightModel, uint8_t arrowFlag, int32_t skillCode);

// What one arrow of a shot is.
struct ShotKind {
    int32_t kind = 0;
    int32_t soundId = -1;  // of swingSoundFile; -1 silent
    bool missile = false;  // a missile flies at the target instead of the bow's arrow
};

ShotKind shotKind(int32_t skillCode, uint8_t arrowFlag);

// The weapon models that some monsters hold; false (both -1) for the rest.
bool monsterWeaponModels(int32_t modelType, int32_t& right, int32_t& left);

// The file of a swing or missile sound id; "" for an id without one.
std::string swingSoundFile(int32_t id);

// frame - speed + k x speed / 10 for k = 0..9: ten points that fill the
// stretch the last animation step covered.
std::array<float, 10> trailSampleTimes(float frame, float speed);

}  // namespace ovira::gfx
