#include "game/items/worn_overlay.h"

namespace ovira::client {

namespace {

constexpr int32_t kFirstExtension = 512;
constexpr int32_t kArmourFirstGroup = 7;
constexpr int32_t kWingsEntry = 7;
constexpr int32_t kPetEntry = 8;

bool isExcellent(const WornEntry& e) { return (e.flags & 0x7F) != 0; }
// These bits are the two lowest of otherOptions, which wornEntriesOf shifts up by 8.
bool isSet(const WornEntry& e) { return (e.flags & 0x300) != 0; }

// The shown value stands for the new index: none shown, the index itself,
// or its low bits (all of them set meaning none).
bool shownMatches(int32_t shown, int32_t index, int32_t lowMask) {
    if (shown == -1 || shown == index) return true;
    // With mask 0xFF, index 677 has low bits 165 and matches a shown 165. Index 767 has all of
    // them set, so it matches only none or itself.
    const int32_t low = index & lowMask;
    return shown == (low == lowMask ? -1 : low);
}

void overlayHand(int32_t& shown, int32_t& level, uint8_t& excellent, uint8_t& ancient, const WornEntry& e,
                 bool leftHand) {
    if (e.index < 0) return;
    bool takes = false;
    if (e.index >= kFirstExtension) {
        // The classic bytes show the raven where the later edition's
        // left-hand item 165 sits.
        takes = shownMatches(shown, e.index, 0xFF) || (leftHand && shown == 421 && (e.index & 0xFF) == 165);
        if (takes) shown = e.index;
    } else {
        takes = e.index == shown;
    }
    // Level and marks are copied only for an accepted item, so the hand never shows one item with
    // another's level.
    if (!takes) return;
    level = e.level;
    excellent = isExcellent(e) ? 1 : 0;
    ancient = isSet(e) ? 1 : 0;
}

void overlayPiece(Appearance& a, int piece, const WornEntry& e) {
    if (e.index < 0) return;
    const size_t p = static_cast<size_t>(piece);
    bool takes = false;
    if (e.index >= kFirstExtension) {
        if (e.index == a.pieceExtCode[p] || shownMatches(a.piece(piece), e.index, 0x1F)) {
            // Clearing the classic number leaves the extension code as the piece's only name.
            a.piece(piece) = -1;
            a.pieceExtCode[p] = e.index;
            takes = true;
        }
    } else {
        // Classic indexes hold 32 items a group: 226 is group 7, item 2, and so fits piece 0
        // showing 2.
        takes = e.index / 32 == kArmourFirstGroup + piece && e.index % 32 == a.piece(piece);
    }
    if (!takes) return;
    a.pieceLevel(piece) = e.level;
    a.pieceExcellent[p] = isExcellent(e) ? 1 : 0;
    a.pieceAncient[p] = isSet(e) ? 1 : 0;
}

}  // namespace

std::vector<WornEntry> wornEntriesOf(const std::vector<EquipmentSlot>& slots) {
    std::vector<WornEntry> out;
    out.reserve(slots.size());
    for (const EquipmentSlot& s : slots)
        out.push_back({s.index, s.level, static_cast<uint16_t>(s.excellent | (s.otherOptions << 8))});
    return out;
}

void overlayWornItems(Appearance& a, const std::vector<WornEntry>& worn) {
    // Positions past the end of a short list read as a default entry instead of running out of
    // bounds.
    const auto entry = [&](size_t i) { return i < worn.size() ? worn[i] : WornEntry{}; };
    overlayHand(a.rightHand, a.rightLevel, a.rightExcellent, a.rightAncient, entry(0), false);
    overlayHand(a.leftHand, a.leftLevel, a.leftExcellent, a.leftAncient, entry(1), true);
    for (int piece = 0; piece < 5; ++piece) overlayPiece(a, piece, entry(static_cast<size_t>(piece) + 2));

    const WornEntry wings = entry(kWingsEntry);
    if (wings.index >= 0) {
        const int32_t low = wings.index & 3;
        bool takes = wings.index == a.wings;
        if (!takes && wings.index >= kFirstExtension &&
            (a.wings == -1 || (low < 3 && a.wings == 384 + low))) {
            a.wings = wings.index;
            takes = true;
        }
        if (takes) a.wingsLevel = a.wingsExtra = wings.level;
    }
    const WornEntry pet = entry(kPetEntry);
    // Low bits map to 416 to 419, so 514 replaces a shown 418. Lower pet indexes are left as
    // decoded.
    if (pet.index >= kFirstExtension && (a.pet == -1 || a.pet == 416 + (pet.index & 3))) a.pet = pet.index;
}

Appearance appearanceFromCharList(const proto::CharacterEntry& entry, const std::vector<WornEntry>* worn) {
    Appearance a = decodeAppearance(entry.appearance);
    // A null or empty list leaves the decoded look as it is.
    if (worn && !worn->empty()) overlayWornItems(a, *worn);
    return a;
}

}  // namespace ovira::client
