/*
 * Turns an icon key into a request, and a model id into the pose its icon is drawn in.
 * parseItemIconKey cuts the text with splitIconFields and reads the numbers with leadingInteger.
 * itemIconPose first picks angles by id, handing ids below 505 and above 728 to itemIconAngles,
 * then lets applyScaleRules set the scale and, for worn armour, the offset and the player
 * skeleton. The functions at the end are small formulas for tilt, pixel scale and spin. No state
 * is kept between calls, so the order of calls does not matter.
 */
#include "gfx/render/icon_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ovira::gfx {

namespace {

// Optional sign, then digits; whatever follows is ignored.
int32_t leadingInteger(std::string_view field) {
    size_t i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    int64_t value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        // Clamping after each digit keeps the 64-bit value from overflowing however long the field
        // is: 99999999999 ends at 2147483647, or -2147483647 with a minus sign.
        value = std::min<int64_t>(value * 10 + (field[i] - '0'), INT32_MAX);
    }
    return static_cast<int32_t>(negative ? -value : value);
}

bool in(int id, int low, int high) { return id >= low && id <= high; }

bool oneOf(int id, std::initializer_list<int> ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

void setAngles(ItemIconPose& pose, float x, float y, float z) {
    pose.angleX = x;
    pose.angleY = y;
    pose.angleZ = z;
}

// The first matching line wins, so the order matters where lists and ranges overlap: 919 lies in
// 889 to 920 but gets 0.004, and 964 lies in 953 to 984 but gets 0.0025.
float iconScale(int id) {
    if (oneOf(id, {895, 925, 1068})) return 0.0015f;
    if (oneOf(id, {919, 920})) return 0.004f;
    if (in(id, 889, 920) || oneOf(id, {937, 951})) return 0.002f;
    if (oneOf(id, {652, 974, 1073})) return 0.002f;
    if (id == 926) return 0.005f;
    if (oneOf(id, {938, 939})) return 0.0018f;
    if (oneOf(id, {524, 651})) return 0.0025f;
    if (id == 675) return 0.0019f;
    if (in(id, 577, 580)) return 0.003f;
    if (oneOf(id, {581, 1070})) return 0.0025f;
    if (oneOf(id, {928, 932, 964, 975, 976, 977})) return 0.0025f;
    if (id == 1069) return 0.0012f;
    if (oneOf(id, {978, 979, 1071})) return 0.0028f;
    if (id == 1072) return 0.0023f;
    if (oneOf(id, {935, 936})) return 0.003f;
    if (in(id, 953, 984)) return 0.0035f;
    if (in(id, 601, 632)) return 0.0018f;
    if (in(id, 665, 696)) return 0.0022f;
    if (id == 648) return 0.0011f;
    if (id == 640) return 0.0012f;
    if (id == 1063) return 0.0039f;
    if (id == 1065) return 0.0015f;
    if (id == 1066) return 0.0019f;
    if (id == 1067) return 0.001f;
    return 0.0025f;
}

void applyScaleRules(int id, ItemIconPose& pose) {
    if (in(id, 729, 888)) {
        // Armour pieces are shown worn, on the standing player skeleton.
        pose.scale = id <= 792 ? 0.0039f : id <= 824 ? 0.0033f : id <= 856 ? 0.0038f : 0.0032f;
        // The offset steps do not follow the scale steps: 729 to 792 share one scale, yet 761 to
        // 792 move by -100 instead of -160.
        pose.offset = id <= 760 ? -160.0f : id <= 792 ? -100.0f : id <= 824 ? -50.0f : id <= 856 ? -70.0f : 0.0f;
        pose.onPlayerSkeleton = true;
        return;
    }
    pose.scale = iconScale(id);
}

}  // namespace

// The views point into the caller's text and must not outlive it. The count is one more than the
// number of bars, so an empty body gives one empty field.
std::vector<std::string_view> splitIconFields(std::string_view body) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t bar = body.find('|', start);
        fields.push_back(body.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) return fields;
        start = bar + 1;
    }
}

bool parseItemIconKey(std::string_view text, ItemIconRequest& out) {
    const std::vector<std::string_view> fields = splitIconFields(text);
    // A wrong count returns before out is written, so the caller's request stays as it was.
    if (fields.size() != 4 && fields.size() != 9 && fields.size() != 10) return false;
    ItemIconRequest r;
    r.modelPath = std::string(fields[0]);
    r.modelId = leadingInteger(fields[1]);
    r.width = leadingInteger(fields[2]);
    r.height = leadingInteger(fields[3]);
    if (fields.size() >= 9) {
        r.glowModel = leadingInteger(fields[4]);
        r.level = leadingInteger(fields[5]);
        r.excellent = fields[6] == "1";
        r.ancient = fields[7] == "1";
        r.hovered = fields[8] == "1";
    }
    if (fields.size() == 10) r.pathModelId = leadingInteger(fields[9]);
    out = r;
    return true;
}

// An id without a branch keeps the angles already in the pose; coming from itemIconPose these are
// the defaults 270, -10, 0.
void itemIconAngles(int id, ItemIconPose& pose) {
    if (oneOf(id, {924, 925, 952})) {
        setAngles(pose, -90, -90, 0);
    } else if (id == 926) {
        setAngles(pose, -90, -35, 0);
    } else if (oneOf(id, {951, 1073})) {
        setAngles(pose, -90, 0, 0);
    } else if (oneOf(id, {939, 950})) {
        setAngles(pose, 290, 0, 0);
    } else if (id == 1068) {
        setAngles(pose, -90, -20, -20);
    } else if (id == 1069) {
        setAngles(pose, 250, 140, 0);
    } else if (id == 1071) {
        setAngles(pose, 255, 160, 0);
    } else if (oneOf(id, {973, 980, 1064, 1072})) {
        setAngles(pose, 270, 0, 0);
    } else if (in(id, 942, 945)) {
        setAngles(pose, 270, 160, 20);
    } else if (oneOf(id, {933, 934, 940, 941}) || in(id, 946, 949)) {
        setAngles(pose, 360, 0, 0);
    } else if (oneOf(id, {1062, 1088})) {
        setAngles(pose, 270, 180, 0);
    } else if (id == 1063) {
        setAngles(pose, 270, 90, 0);
    }
}

ItemIconPose itemIconPose(int id) {
    ItemIconPose pose;
    // Single ids must be tested before the ranges that contain them: 648, 650 and 653 lie inside
    // 641 to 664, and 611 inside 505 to 696.
    if (id == 640 || id == 648) {
        setAngles(pose, 0, 270, 15);
    } else if (id == 650) {
        setAngles(pose, 0, 90, 15);
        return pose;
    } else if (id == 653) {
        setAngles(pose, 180, -90, 15);
        return pose;
    } else if (in(id, 641, 664)) {
        setAngles(pose, 90, 180, 20);
    } else if (id == 611) {
        setAngles(pose, 180, 270, 20);
        pose.scale = 0.0018f;
        return pose;
    } else if (id < 505) {
        itemIconAngles(id, pose);
    } else if (in(id, 505, 696)) {
        setAngles(pose, 180, 270, 15);
    } else if (id > 728) {
        itemIconAngles(id, pose);
    } else {
        // Only 697 to 728 reach this branch.
        setAngles(pose, 270, 270, 0);
    }
    applyScaleRules(id, pose);
    return pose;
}

float flatItemTilt(V3 extent) {
    const float d = std::max({extent.x, extent.y, extent.z});
    // For extents 10, 0.1, 8 the largest is 10; 0.1 is below 0.2 and 8 is above 5, so the item
    // would be seen edge-on and is tipped by 90 degrees.
    if (d > 0 && std::min(extent.x, extent.y) < 0.02f * d && extent.z > 0.5f * d) return 90.0f;
    return 0.0f;
}

// About 137.5, so a picture 32 wide spans about 0.233 model units.
float iconPixelsPerUnit() { return 480.0f / (400.0f * std::tan(0.008726646f)); }

// The remainder is taken in double, before narrowing to float, so large times still turn smoothly.
// A full turn takes 800 ms.
float iconSpinAngle(double milliseconds) { return static_cast<float>(std::fmod(milliseconds * 0.45, 360.0)); }

}  // namespace ovira::gfx
