// The content catalog's model part: item model resolution, the item glow
// table and the model sets of figures.
#include <cctype>

#include "data/content_catalog.h"
#include "data/read_file.h"
#include "data/tsv_tables.h"

namespace ovira::client {

namespace {

// Item codes 0 to 511 are 16 groups of 32, and their models sit at 505 + code, so the last is 505
// + 511 = 1016. The search by path covers exactly this range.
constexpr int32_t kFirstItemModel = 505;
constexpr int32_t kLastItemModel = 1016;
// Each of the five armour slots has a block of eight ids from here: slot i starts at 1017 + 8 * i.
constexpr int32_t kBareParts = 1017;
constexpr int32_t kFallbackModel = 953;

// Picks a model by group alone: group 2 gives its first one, 505 + 2 * 32 = 569. Groups 16 and 21
// borrow the first model of groups 13 and 12 (505 + 416 and 505 + 384).
int32_t substituteModel(int32_t group) {
    if (group >= 0 && group <= 15) return kFirstItemModel + group * 32;
    if (group == 16) return 921;
    if (group == 21) return 889;
    return kFallbackModel;
}

// An entry keeps the model at 505 + code only when its code agrees with its group and index. The
// index limit matters: group 1, index 40 would give 72, a code that belongs to group 2.
int32_t entryModelId(int32_t code, const ItemIdEntry& e) {
    if (e.group >= 0 && e.group <= 15 && e.index >= 0 && e.index <= 31 && code == e.group * 32 + e.index)
        return kFirstItemModel + code;
    return substituteModel(e.group);
}

// Letter case and slash style are ignored, so "Item\Sword.bmd" equals "item/sword.bmd". Neither
// changes the length, which is why the sizes can be compared first.
bool samePath(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char is required: std::tolower is undefined for negative values
        // other than EOF.
        char x = a[i] == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(a[i])));
        char y = b[i] == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
        if (x != y) return false;
    }
    return true;
}

// Takes unsigned decimals only. The limit of six digits keeps the sum at 999999 or less, so it
// cannot overflow. After a failure value may hold a partial number ("12x" leaves 12).
bool digits(std::string_view text, int32_t& value) {
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool yesNo(std::string_view text, bool& value) {
    if (text == "sim") value = true;
    else if (text == "nao") value = false;
    else return false;
    return true;
}

}  // namespace

int32_t ContentCatalog::itemModelId(int32_t code) const {
    const ItemIdEntry* e = findItemIdEntry(code);
    if (!e) return (code >= 0 && code <= 511) ? kFirstItemModel + code : kFallbackModel;
    return entryModelId(code, *e);
}

// An entry decides even when its path is empty; the model table is asked only for codes 0 to 511
// that have no entry.
std::string ContentCatalog::itemModelPath(int32_t code) const {
    if (const ItemIdEntry* e = findItemIdEntry(code)) return e->modelPath;
    if (code >= 0 && code <= 511) return modelPath(kFirstItemModel + code);
    return {};
}

// A code from 0 to 511 without an entry maps straight to its id and path is not looked at.
// Otherwise the id comes from the path, or is -1 when no item model has it.
int32_t ContentCatalog::itemModelIdByPath(int32_t code, std::string_view path) const {
    if (code >= 0 && code <= 511 && !findItemIdEntry(code)) return kFirstItemModel + code;
    if (path.empty()) return -1;
    // The map is walked in ascending id, so when several rows share a path the lowest id wins.
    for (auto it = modelTable.lower_bound(kFirstItemModel); it != modelTable.end() && it->first <= kLastItemModel; ++it)
        if (samePath(it->second, path)) return it->first;
    return -1;
}

ItemDrawSpec ContentCatalog::itemDrawSpec(int32_t c, int32_t level, bool excellent, bool ancient) const {
    ItemDrawSpec spec;
    const ItemIdEntry* e = findItemIdEntry(c);
    if (e) spec.modelId = entryModelId(c, *e);
    else spec.modelId = (c >= 0 && c <= 511) ? kFirstItemModel + c : kFallbackModel;
    spec.level = level;
    spec.excellent = excellent;
    spec.ancient = ancient;
    // Glow rules are skipped for codes 0 to 511 unless an entry exists for them.
    if (c > 511 || e) {
        auto rule = glowRules.find(c);
        if (rule != glowRules.end()) {
            if (rule->second.glowModelId >= 0) spec.glowModelId = rule->second.glowModelId;
            if (rule->second.level >= 0) spec.level = rule->second.level;
            // A rule can only switch these effects off; an item that lacks one never gains it
            // here. The return below also keeps the bow case from replacing the rule's result.
            spec.excellent = excellent && rule->second.excellent;
            spec.ancient = ancient && rule->second.ancient;
            return spec;
        }
    }
    // 648 is 505 + 4 * 32 + 15, the model of group 4, index 15.
    if (e && e->group == 4 && e->bowKind == 1) spec.glowModelId = 648;
    return spec;
}

bool parseItemGlowTable(std::string_view text, std::map<int32_t, GlowRule>& rules, std::string* error) {
    // Rows are gathered here and moved to rules only after the last one passes, so a bad row
    // leaves the caller's table as it was.
    std::map<int32_t, GlowRule> result;
    int number = 0;
    auto glowTableError = [&](const std::string& message) {
        if (error) *error = "item_glow_ext.txt:" + std::to_string(number) + ": " + message;
        return false;
    };
    for (const data::TsvLine& line : data::splitTsvLines(text, false)) {
        number = line.number;
        const std::vector<std::string_view> cols = data::splitTabs(line.text);
        if (cols.size() < 5) return glowTableError("esperado id, regra, nivel, exc, anc separados por TAB");
        int32_t id = 0;
        if (!digits(cols[0], id)) return glowTableError("id invalido '" + std::string(cols[0]) + "'");
        GlowRule rule;
        if (cols[1] != "-") {
            const size_t slash = cols[1].find('/');
            int32_t section = 0, index = 0;
            // Both numbers come from digits() and cannot be negative, so upper limits are enough.
            // "2/5" gives 505 + 2 * 32 + 5 = 574.
            if (slash == std::string_view::npos || !digits(cols[1].substr(0, slash), section) ||
                !digits(cols[1].substr(slash + 1), index) || section > 15 || index > 31)
                return glowTableError("regra invalida '" + std::string(cols[1]) +
                                      "' (secao/indice do 42.17, 0..15 / 0..31, ou -)");
            rule.glowModelId = kFirstItemModel + section * 32 + index;
        }
        // "sim" stores -1, which itemDrawSpec reads as keeping the item's own level; "nao" stores
        // 0 and a number from 0 to 15 replaces the level.
        if (cols[2] == "sim") {
            rule.level = -1;
        } else if (cols[2] == "nao") {
            rule.level = 0;
        } else if (!digits(cols[2], rule.level) || rule.level > 15) {
            return glowTableError("nivel invalido '" + std::string(cols[2]) + "' (sim, nao ou 0..15)");
        }
        if (!yesNo(cols[3], rule.excellent))
            return glowTableError("exc invalido '" + std::string(cols[3]) + "' (sim ou nao)");
        if (!yesNo(cols[4], rule.ancient))
            return glowTableError("anc invalido '" + std::string(cols[4]) + "' (sim ou nao)");
        if (cols.size() >= 6 && !cols[5].empty() && cols[5][0] != '#')
            return glowTableError("coluna extra (comentario comeca com #)");
        // emplace does not overwrite, so a second row with the same id is reported instead of
        // silently winning.
        if (!result.emplace(id, rule).second) return glowTableError("id " + std::to_string(id) + " repetido");
    }
    rules = std::move(result);
    return true;
}

bool readItemGlowTable(ContentCatalog& catalog, const std::string& path, std::string* error) {
    std::string text;
    if (!data::readText(path, text)) {
        if (error) *error = path + ": nao encontrado";
        return false;
    }
    return parseItemGlowTable(text, catalog.glowRules, error);
}

// A negative code means an empty hand. An item with no model path is left out without an error.
void ContentCatalog::attachHandItem(ModelSet& set, int32_t code, int32_t level, bool excellent, bool ancient,
                                    int32_t bone, int32_t handSlot) const {
    if (code < 0) return;
    std::string path = itemModelPath(code);
    if (path.empty()) return;
    ModelAttachment a;
    a.spec = itemDrawSpec(code, level, excellent, ancient);
    a.bone = bone;
    a.handSlot = handSlot;
    // The id must be looked up before path is moved into the attachment on the next line.
    a.classicModelId = itemModelIdByPath(code, path);
    a.path = std::move(path);
    set.attachments.push_back(std::move(a));
}

// Attaches an item at level 0 with no excellent or ancient effect. The returned pointer goes into
// set.attachments and is valid only until the next push_back; null means there was no model path.
ModelAttachment* ContentCatalog::attachItem(ModelSet& set, int32_t code, int32_t bone, std::array<float, 3> offset,
                                            int32_t kind, const char* name) const {
    std::string path = itemModelPath(code);
    if (path.empty()) return nullptr;
    ModelAttachment a;
    a.spec = itemDrawSpec(code, 0, false, false);
    a.bone = bone;
    a.offset = offset;
    a.kind = kind;
    a.name = name;
    a.classicModelId = itemModelIdByPath(code, path);
    a.path = std::move(path);
    set.attachments.push_back(std::move(a));
    return &set.attachments.back();
}

// Builds a figure as armour parts plus attachments. parts and partSpecs are parallel lists, so
// every push to one needs a push to the other.
ModelSet ContentCatalog::playerModelSet(const Appearance& A) const {
    ModelSet set;
    set.bodyPath = "Player/Player.bmd";
    set.skin = A.cls * 2 + A.evolved;
    const int32_t evolvedStep = A.evolved ? 5 : 0;
    const ItemDrawSpec bare{-1, 0, false, false, -1};
    // The class's own bare part, else the class's base one, else the first.
    auto barePart = [&](int32_t base) {
        // For class 1, evolved, in slot 2 (base 1033) this tries 1039, then 1034, then 1033.
        std::string path = modelPath(base + A.cls + evolvedStep);
        if (path.empty()) path = modelPath(base + A.cls);
        if (path.empty()) path = modelPath(base);
        return path;
    };
    // Slot i holds items of group 7 + i: piece 3 in slot 1 is code 8 * 32 + 3 = 259, model 764.
    // Each slot tries that piece, then the extension code, then the bare part.
    for (int i = 0; i < 5; ++i) {
        const int32_t group = 7 + i;
        const int32_t f = A.piece(i);
        const size_t s = static_cast<size_t>(i);
        std::string path;
        ItemDrawSpec spec = bare;
        if (f >= 0) {
            const int32_t code = group * 32 + f;
            path = itemModelPath(code);
            if (!path.empty())
                spec = {kFirstItemModel + code, A.pieceLevel(i), A.pieceExcellent[s] != 0, A.pieceAncient[s] != 0, -1};
        }
        if (path.empty() && A.pieceExtCode[s] >= 0) {
            path = itemModelPath(A.pieceExtCode[s]);
            if (!path.empty())
                spec = itemDrawSpec(A.pieceExtCode[s], A.pieceLevel(i), A.pieceExcellent[s] != 0,
                                    A.pieceAncient[s] != 0);
        }
        // The spec goes back to bare so that no item level or effect is drawn on skin.
        if (path.empty()) {
            path = barePart(kBareParts + 8 * i);
            spec = bare;
        }
        if (path.empty()) continue;
        set.parts.push_back(std::move(path));
        set.partSpecs.push_back(spec);
    }
    const int32_t h = A.helm;
    // With these helm values the bare head is drawn as a further part.
    if (h == 0 || h == 2 || (h >= 10 && h <= 13)) {
        std::string head = barePart(kBareParts);
        if (!head.empty()) {
            set.parts.push_back(std::move(head));
            set.partSpecs.push_back(bare);
        }
    }
    attachHandItem(set, A.rightHand, A.rightLevel, A.rightExcellent != 0, A.rightAncient != 0, 33, 0);
    if (A.leftHand != kRavenCode)
        attachHandItem(set, A.leftHand, A.leftLevel, A.leftExcellent != 0, A.leftAncient != 0, 42, 1);
    if (A.wings >= 0) {
        // The wing fields are written through w before the pet is attached, because that push_back
        // may move the attachments.
        if (ModelAttachment* w = attachItem(set, A.wings, 47, {0, 0, 15}, 7, "")) {
            int32_t group = -1, index = -1;
            itemGroupIndex(A.wings, findItemIdEntry(A.wings), group, index);
            // Generation 0 is used when the item has no group or the service is not set.
            w->wingGeneration = (group >= 0 && services.wingGeneration) ? services.wingGeneration(group, index) : 0;
            w->wingsLevel = A.wingsLevel;
            w->wingsExtra = A.wingsExtra;
        }
    }
    if (A.pet == 417) attachItem(set, A.pet, 34, {20, 0, 0}, 8, "Item");
    return set;
}

// For kinds 209 to 211 with a skill model, that one model replaces all armour parts, while hand
// items, wings and pet stay. Without such a model the normal figure is returned.
ModelSet ContentCatalog::actorModelSet(const ActorModel& m, int32_t k, int32_t v) const {
    ModelSet set = playerModelSet(appearanceFromModel(m));
    if ((k == 209 || k == 210 || k == 211) && skillModels.count(k)) {
        set.parts = {skillModels.at(k).first};
        // The spec carries the effect kind in the model id's place and the effect value as the
        // level.
        set.partSpecs = {ItemDrawSpec{k, v, false, false, -1}};
        set.skin = -1;
    }
    return set;
}

// wr and wl hold model ids, not item codes, so 505 is subtracted first: 569 becomes code 64. Ids
// below 505 mean no weapon.
std::vector<ModelAttachment> ContentCatalog::actorModelPaths(const ActorModel& m) const {
    std::vector<ModelAttachment> out;
    const std::pair<int, int> bones = services.trailBones ? services.trailBones(m.classicModel) : std::pair{33, 42};
    const int32_t ids[2] = {m.wr, m.wl};
    const int32_t levels[2] = {m.wrLevel, m.wlLevel};
    for (int i = 0; i < 2; ++i) {
        const int32_t id = ids[i];
        if (id < kFirstItemModel) continue;
        const int32_t code = id - kFirstItemModel;
        std::string path;
        // Past code 511 only an entry can supply a path; the ids from 1017 on in the model table
        // are bare parts, not weapons.
        if (const ItemIdEntry* e = findItemIdEntry(code)) path = e->modelPath;
        else if (code <= 511) path = modelPath(id);
        if (path.empty()) continue;
        ModelAttachment a;
        // Like a worn item's, the weapon's bright mesh is that of the model
        // its path names.
        a.classicModelId = itemModelIdByPath(code, path);
        a.path = std::move(path);
        a.spec = {id, levels[i], false, false, -1};
        a.bone = i == 0 ? bones.first : bones.second;
        out.push_back(std::move(a));
    }
    return out;
}

}  // namespace ovira::client
