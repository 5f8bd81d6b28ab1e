/*
 * Turns the interface's draw list and the scene record into text by appending line after line to
 * one string. Coordinates, colours and other fractions are first rounded to whole units or
 * thousandths, so differences below that precision do not show. Small formatters write places,
 * colours, quad batches and whole models; the two functions at the end walk their record in a
 * fixed order, which lets two texts be compared line by line.
 */
#include "gfx/scene/frame_text.h"

#include <cmath>

#include "data/text.h"

namespace ovira::gfx {

namespace {

long whole(float v) { return std::lround(v); }
long thousandths(float v) { return std::lround(v * 1000.0f); }

std::string place(const V3& p) { return formatString("%ld %ld %ld", whole(p.x), whole(p.y), whole(p.z)); }

std::string colour3(const float (&c)[3]) {
    return formatString("%ld %ld %ld", thousandths(c[0]), thousandths(c[1]), thousandths(c[2]));
}

// Optional pieces appear only when present, each after its own keyword, while the cloth count
// closes the line even at zero.
void modelLine(std::string& out, const ModelDraw& m) {
    out += "model " + m.modelPath + " key " + std::to_string(m.key) + (m.isHero ? " hero" : "") + " at " +
           place(m.position) + formatString(" turn %ld scale %ld action %d alpha %ld outlines %d", whole(m.rotZ),
                                                  thousandths(m.scale), m.action, thousandths(m.alpha), m.outlineCount);
    for (const std::string& part : m.partPaths) out += " part " + part;
    // A part at model 519, level 9, excellent, gives " glow 519+9x". Default entries are written
    // too, as "-1+0", so the position in the list still tells the part.
    for (const PartGlow& g : m.partGlows)
        out += formatString(" glow %d+%d%s%s", g.glowModel, g.level, g.excellent ? "x" : "", g.ancient ? "a" : "");
    for (const ModelAttachment& a : m.attachments)
        out += formatString(" with %s/%d+%d%s%s", a.modelPath.c_str(), a.glowModel, a.level, a.excellent ? "x" : "",
                            a.ancient ? "a" : "");
    for (const MeshLayer& l : m.meshLayers) out += formatString(" layer %d/%d", l.mesh, l.kind);
    if (m.showGuildMark) {
        out += " mark ";
        // The mask keeps the index inside the 16 digits: a cell of 0x1A prints "a". The 64 cells
        // run together as 64 digits.
        for (uint8_t cell : m.guildMark) out += "0123456789abcdef"[cell & 15];
    }
    out += formatString(" cloth %zu", m.clothPieces.size());
    out += '\n';
}

template <class Batch>
void batchLines(std::string& out, const char* kind, const std::vector<Batch>& batches) {
    // Only the number of quads is written, so a quad that moves or changes colour inside a batch
    // leaves the line as it was.
    for (const Batch& b : batches) out += formatString("%s %s quads %zu\n", kind, b.texture.c_str(), b.quads.size());
}

// A byte list as runs of equal values: "n x value", so a long object list
// stays one short line.
std::string runs(const std::vector<uint8_t>& bytes) {
    std::string out;
    // The inner loop advances at least once, since bytes[i] equals itself, so the outer one ends.
    // The bytes 1, 1, 0 give " 2x1 1x0"; an empty list gives an empty string.
    for (size_t i = 0; i < bytes.size();) {
        size_t j = i;
        while (j < bytes.size() && bytes[j] == bytes[i]) ++j;
        out += formatString(" %zux%u", j - i, bytes[i]);
        i = j;
    }
    return out;
}

}  // namespace

std::string drawListText(const DrawList& list, std::string_view atlasKey) {
    std::string out;
    const std::vector<std::string>& keys = list.textureKeys();
    for (const Quad& q : list.quads()) {
        // The sign is tested before the cast, because a negative index would become a huge size_t.
        // A quad without a valid key prints "?".
        const bool known = q.texture >= 0 && static_cast<size_t>(q.texture) < keys.size();
        const std::string key = known ? keys[static_cast<size_t>(q.texture)] : std::string("?");
        out += formatString("quad %s %ld %ld %ld %ld", key.c_str(), whole(q.x0), whole(q.y0), whole(q.x1), whole(q.y1));
        if (key != atlasKey)
            out += formatString(" %ld %ld %ld %ld", thousandths(q.u0), thousandths(q.v0), thousandths(q.u1),
                                thousandths(q.v1));
        out += formatString(" %08X%s\n", q.colour, q.additive ? " add" : "");
    }
    return out;
}

std::string sceneFrameText(const SceneFrame& frame) {
    // "uncull" is written when groundCulling is false, whereas "full" and "sand" are written when
    // their flags are true.
    std::string out = formatString(
        "header quality %d wind %d weather %d hero %d/%d view %d%s%s%s banner %dx%d\n", frame.quality,
        frame.strongWind, frame.weatherKind, frame.heroLevel, frame.heroClass, frame.viewWidth,
        frame.fullWidthView ? " full" : "", frame.groundCulling ? "" : " uncull", frame.sandOverlay ? " sand" : "",
        frame.bannerWidth, frame.bannerHeight);
    if (!frame.bannerPixels.empty()) {
        // A rolling sum that wraps modulo 2^32, which unsigned arithmetic defines. It depends on
        // the order of the pixels: 1 then 2 gives 33 (00000021), 2 then 1 gives 63 (0000003F).
        uint32_t sum = 0;
        for (uint32_t pixel : frame.bannerPixels) sum = sum * 31u + pixel;
        out += formatString("banner pixels %zu sum %08X\n", frame.bannerPixels.size(), sum);
    }
    if (!frame.objectVisibility.empty()) out += "visibility" + runs(frame.objectVisibility) + "\n";
    // From here on an empty list adds nothing to the text, not even a heading.
    for (const ModelDraw& m : frame.models) modelLine(out, m);
    for (const GroundItemDraw& g : frame.groundItems)
        out += formatString("ground %s at %s level %d\n", g.modelPath.c_str(), place(g.position).c_str(), g.level);
    for (const FlareDraw& f : frame.flares)
        out += formatString("flare %s at %s size %ld\n", f.texture.c_str(), place(f.position).c_str(), whole(f.size));
    for (const DecalDraw& d : frame.decals)
        out += formatString("decal %s at %ld %ld size %ld %ld\n", d.texture.c_str(), whole(d.x), whole(d.y),
                                  whole(d.width), whole(d.height));
    for (const EffectModelDraw& e : frame.effectModels)
        out += formatString("effect %s at %s action %d\n", e.modelPath.c_str(), place(e.position).c_str(), e.action);
    for (const SpriteDraw& s : frame.sprites)
        out += formatString("sprite %s at %s colour %s\n", s.texture.c_str(), place(s.position).c_str(),
                                  colour3(s.colour).c_str());
    batchLines(out, "quads", frame.effectQuads);
    batchLines(out, "trail", frame.trails);
    for (const DynamicLight& l : frame.dynamicLights)
        out += formatString("light at %ld %ld range %ld\n", whole(l.x), whole(l.y), whole(l.range));
    for (const ShiningItem& s : frame.shiningItems)
        out += formatString("shining %d at %s\n", s.itemId, place(s.position).c_str());
    for (const QueuedRecord& r : frame.queued)
        out += formatString("queued %d at %d %d value %d\n", r.kind, r.x, r.y, r.value);
    return out;
}

}  // namespace ovira::gfx
