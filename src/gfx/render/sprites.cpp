// Sprites and billboards: the sprite texture cache, the conversion of a
// frame's sprites into billboards, and the gathering of the ambient, weather
// and particle billboards into the frame's one list.
#include <algorithm>

#include "gfx/image/mip_chain.h"
#include "gfx/render/renderer.h"

namespace ovira::gfx {

namespace {

// Turns the frame's sprite-like things into Billboard records appended to the shared billboards
// list. Every path-named image goes through spriteTexture, a cache that loads on first use and
// marks a failure with id 0, and the converters drop whatever gets that id. gatherBillboards
// appends weather drops, splashes, effect-pool sprites and object particles in that order, while
// addBoneSpriteBillboard adds a single sprite at a position its caller has worked out. Nothing
// here empties or draws the list.
bool pathHas(const std::string& path, const char* part) { return path.find(part) != std::string::npos; }

}  // namespace

// The path string itself is the key, so two spellings of one file would be loaded twice. Callers
// must test the returned id, because a failed load also returns a record.
const Renderer::SpriteTexture& Renderer::spriteTexture(const std::string& path) {
    auto found = spriteTextures.find(path);
    if (found != spriteTextures.end()) return found->second;
    SpriteTexture record;
    Image image;
    // A failed load is kept, so the file is not read again.
    if (loadImage(path, image) && image.width > 0 && image.height > 0) {
        // Leaves and rain are cut out of TGA images; without their hidden
        // colours filled in, the mipmaps would darken their edges.
        const bool bleed = (pathHas(path, "leaf0") || pathHas(path, "rain0")) && image.fromTga &&
                           image.translucent && !hasValidHd(image);
        record.id = uploadTexture(bleed ? bleedColour(image, 1) : image, false, true, false, false);
        record.width = static_cast<float>(image.width);
        record.height = static_cast<float>(image.height);
        // The flag follows the file type, not the pixels: a fully opaque TGA still counts as
        // having an alpha channel.
        record.alphaChannel = image.fromTga ? 1 : 0;
        if (record.alphaChannel && record.id) alphaSpriteTextures.insert(record.id);
        // A refused upload falls back to the default record, so that no size or alpha flag
        // survives beside id 0.
        if (!record.id) record = SpriteTexture{};
    }
    // Reported once in the run's report: the failed load is kept, and the
    // sprite is skipped.
    if (record.id == 0) noteMissing("sprite " + path);
    return spriteTextures.emplace(path, record).first->second;
}

// Returns false and leaves out untouched when the texture is missing; otherwise every field is
// rewritten.
bool Renderer::spriteBillboard(const SpriteDraw& sprite, Billboard& out) {
    const SpriteTexture& texture = spriteTexture(sprite.texture);
    if (texture.id == 0) return false;
    // convertSprites passes the same Billboard for each sprite, so the reset puts fields not set
    // below back to their defaults.
    out = Billboard{};
    out.position = sprite.position;
    out.texture = texture.id;
    // The size scales the image's pixel dimensions, and widthFactor stretches the width alone:
    // size 2, a 64 x 64 image and factor 0.5 give a billboard 64 wide and 128 high.
    out.width = sprite.size * texture.width * sprite.widthFactor;
    out.height = sprite.size * texture.height;
    out.rotation = sprite.rotation;
    out.colour = {sprite.colour[0], sprite.colour[1], sprite.colour[2]};
    out.uMin = sprite.uMin;
    out.uSize = sprite.uSize;
    out.vMin = sprite.vMin;
    out.vSize = sprite.vSize;
    out.blendKind = sprite.alphaBlend ? 2 : 0;
    out.blendMode = sprite.blendMode;
    return true;
}

// Kind 100 has a second path, tried only when the first gives no texture. Both results are cached,
// so repeated drops cost lookups, not file reads. Without a loaded map, map 0 is used.
const Renderer::SpriteTexture& Renderer::weatherSpriteTexture(int kind) {
    const int map = mapLife.loadedMap.set ? mapLife.loadedMap.number : 0;
    const SpriteTexture& first = spriteTexture(weatherTexturePath(map, kind, false));
    if (first.id != 0 || kind != 100) return first;
    return spriteTexture(weatherTexturePath(map, kind, true));
}

void Renderer::convertSprites(const std::vector<SpriteDraw>& sprites) {
    Billboard b;
    for (const SpriteDraw& sprite : sprites) {
        if (spriteBillboard(sprite, b)) billboards.push_back(b);
    }
}

void Renderer::gatherBillboards(const Camera&) {
    // Read before the set flag is tested, but used only inside the branch that requires the flag.
    const int map = mapLife.loadedMap.number;
    if (!mapLife.weatherDrops.empty() && mapLife.world && mapLife.loadedMap.set) {
        for (const WeatherDrop& drop : mapLife.weatherDrops) {
            if (!drop.live) continue;
            const SpriteTexture& texture = weatherSpriteTexture(drop.kind);
            if (texture.id == 0) continue;
            Billboard b;
            b.position = drop.pos;
            b.texture = texture.id;
            b.blendMode = weatherBlend(map) ? 3 : 6;
            if (map == 2) {
                // Snow faces the camera and fades as it lies.
                b.width = b.height = drop.size;
                // The fade travels in the colour rather than in an alpha value; the clamp keeps an
                // overrun fade at black instead of a negative colour.
                const float fade = std::max(0.0f, drop.fade);
                b.colour = {fade, fade, fade};
            } else {
                float w = 0, h = 0;
                weatherStreakSize(map, drop, w, h);
                const M4 turn = anglesToMatrix(drop.angle);
                b.oriented = 1;
                // An oriented drop is spanned by two world axes instead of a width and height.
                // Before the turn, the first runs along the horizontal diagonal, about 1.41 times
                // w long, and the second runs straight up by h.
                b.firstAxis = rotate(turn, {w, w, 0});
                b.secondAxis = rotate(turn, {0, 0, h});
            }
            billboards.push_back(b);
        }
    }
    // Unlike the drops, splashes are gathered without asking for a world or a loaded map.
    for (const WeatherSplash& particle : mapLife.weatherSplashes) {
        // Splashes use the first map's images whatever the map.
        const SpriteTexture& texture = spriteTexture(weatherTexturePath(0, particle.kind, false));
        if (texture.id == 0) continue;
        Billboard b;
        b.position = particle.pos;
        b.texture = texture.id;
        b.width = particle.size * texture.width;
        b.height = particle.size * texture.height;
        const float alpha = std::max(0.0f, particle.alpha);
        b.colour = {alpha, alpha, alpha};
        b.blendMode = 6;
        billboards.push_back(b);
    }
    // The collector is an optional callback; its sprites go through the same conversion and
    // missing-texture test as any others.
    if (effectEngine.collectSprites) {
        std::vector<SpriteDraw> poolSprites;
        effectEngine.collectSprites(mapLife.objectPool, poolSprites);
        convertSprites(poolSprites);
    }
    for (const ObjectParticle& p : mapLife.objectParticles) {
        // At least one cell, because the count is a divisor below.
        const float cells = static_cast<float>(std::max(1, p.cells));
        Billboard b;
        b.position = p.position;
        b.texture = p.texture;
        // The image is a horizontal strip of cells, so one particle takes a single cell's share of
        // the width: 128 wide with 4 cells at scale 0.5 gives 16. The height is not divided.
        b.width = p.width / cells * p.scale;
        b.height = p.scale * p.height;
        b.rotation = p.rotation;
        b.colour = {std::min(p.colour.x, 1.0f), std::min(p.colour.y, 1.0f), std::min(p.colour.z, 1.0f)};
        // Cell 2 of 4 starts at u 0.5 and spans 0.25.
        b.uMin = static_cast<float>(p.cell) / cells;
        b.uSize = 1.0f / cells;
        b.darkening = p.kind == 6 ? 1 : 0;
        billboards.push_back(b);
    }
}

// Appends directly, without the crop and blend fields that spriteBillboard copies; those keep the
// Billboard defaults.
void Renderer::addBoneSpriteBillboard(const BoneSprite& sprite, V3 worldPosition) {
    const SpriteTexture& texture = spriteTexture(sprite.texture);
    if (texture.id == 0) return;
    Billboard b;
    b.position = worldPosition;
    b.texture = texture.id;
    b.width = sprite.size * texture.width;
    b.height = sprite.size * texture.height;
    b.colour = {sprite.colour[0], sprite.colour[1], sprite.colour[2]};
    b.rotation = sprite.rotation;
    billboards.push_back(b);
}

}  // namespace ovira::gfx
