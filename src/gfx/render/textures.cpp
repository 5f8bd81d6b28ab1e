// Texture keys, the upload with texture level, HD layer and mip chains, and
// the caches of the renderer.
#include <string_view>

#include "gfx/image/image_file.h"
#include "gfx/render/renderer.h"
#include "gfx/world/map_rules.h"

namespace ovira::gfx {

namespace {

// substr clamps its length, so a key shorter than the prefix simply compares unequal instead of
// reading past its end.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

GLint wrapMode(bool repeat) { return repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE; }

}  // namespace

// The loader keeps the pointer, not a copy, so the roots must outlive it or be replaced by another
// call here. Null drops the loader, and loadImage then fails for each path. The texture caches are
// left alone: pictures already uploaded stay in use, and so do remembered failures.
void Renderer::setAssets(const Assets* roots) {
    assets = roots;
    if (!roots) {
        imageLoader = nullptr;
        return;
    }
    imageLoader = [roots](const std::string& path, Image& out) { return loadImageHd(*roots, path, out); };
}

// Callers get a single failure result for an unset loader, a failed read and an image that is not
// consistent. The image may have been written to even when the result is false.
bool Renderer::loadImage(const std::string& path, Image& out) {
    if (!imageLoader) return false;
    return imageLoader(path, out) && out.consistent();
}

// Resolves a key by its prefix and returns whiteTexture when nothing can be shown, so a quad still
// draws in its own colour. The mask flag is true only for the font, whose texture has a single
// channel.
GLuint Renderer::uiTexture(const std::string& key, bool& mask) {
    mask = false;
    if (key == "white") return whiteTexture;
    if (key == "font") {
        mask = true;
        return fontTexture ? fontTexture : whiteTexture;
    }
    // The three icon kinds bypass uiTextures and ask their own functions on each call, so a
    // picture stored by setTexture under such a key would not be found here.
    if (startsWith(key, "model:")) {
        GLuint t = modelIcon(key.substr(6));
        return t ? t : whiteTexture;
    }
    if (startsWith(key, "char:")) {
        GLuint t = characterIcon(key.substr(5));
        return t ? t : whiteTexture;
    }
    if (startsWith(key, "item:")) {
        GLuint t = itemIcon(key.substr(5));
        return t ? t : whiteTexture;
    }
    // This lookup comes before the file prefixes, so a picture given to setTexture under a "tex:"
    // key wins over the file of that name. A stored 0 marks a failed load and shows as white.
    auto it = uiTextures.find(key);
    if (it != uiTextures.end()) return it->second ? it->second : whiteTexture;

    if (startsWith(key, "ptex:")) {
        // Without a loader nothing is stored, so the same key can still load once setAssets has
        // supplied the roots.
        if (!imageLoader) return whiteTexture;
        Image image;
        GLuint name = 0;
        if (loadImage(key.substr(5), image)) {
            name = uploadTexture(padToPowerOfTwo(image), false, false, false, true);
        }
        // A failure is stored as 0 too, which keeps a missing file from being read again for each
        // quad that names it.
        uiTextures[key] = name;
        return name ? name : whiteTexture;
    }
    bool repeating = startsWith(key, "rtex:");
    if (repeating || startsWith(key, "tex:")) {
        if (!imageLoader) return whiteTexture;
        Image image;
        GLuint name = 0;
        // The prefix is cut off by its length: "rtex:a/b.jpg" loses 5 characters and "tex:a/b.jpg"
        // loses 4, and both load "a/b.jpg". The cache still uses the full key, because the two
        // differ in wrap mode.
        if (loadImage(key.substr(repeating ? 5 : 4), image)) {
            // Only keys under "tex:hud/" ask for mipmaps; an "rtex:" key never starts with that
            // text, so it goes without.
            name = uploadTexture(image, repeating, startsWith(key, "tex:hud/"), false, true);
        }
        uiTextures[key] = name;
        return name ? name : whiteTexture;
    }
    return whiteTexture;
}

void Renderer::setTexture(const std::string& key, const Image& image) {
    // A key set again (the minimap of each new map) frees the picture it
    // replaces; the white stand-in of a failed load is shared and stays.
    GLuint& slot = uiTextures[key];
    if (slot && slot != whiteTexture) releaseGlObjects(gl, glObjects, GlObjectKind::Texture, {slot});
    // The slot reference must stay valid across the upload, so uploadTexture must not insert into
    // uiTextures.
    slot = uploadTexture(image, false, false, false, false);
}

void Renderer::setFontAtlas(int width, int height, const uint8_t* pixels) {
    if (!fontTexture) gl.glGenTextures(1, &fontTexture);
    gl.glBindTexture(GL_TEXTURE_2D, fontTexture);
    // Atlas rows are one byte per pixel and tightly packed. With the default alignment of 4, a row
    // of 5 pixels would be read as 8 bytes, which skews the glyphs and runs past the buffer.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint Renderer::pathTexture(const std::string& path, bool* hasTransparency, bool linear) {
    // Filtering belongs to the texture object, so the smooth and the unfiltered form of one path
    // need separate entries; the suffix keeps them apart.
    std::string key = linear ? path + "|linear" : path;
    auto it = pathTextures.find(key);
    if (it == pathTextures.end()) {
        PathTextureEntry entry;
        Image image;
        if (loadImage(path, image)) {
            entry.texture = uploadTexture(image, false, false, !linear, false);
            entry.hasTransparency = image.translucent;
            ++texturesLoaded;
        } else {
            ++texturesMissing;
            noteMissing("texture " + path);
            entry.texture = whiteTexture;
        }
        it = pathTextures.emplace(std::move(key), entry).first;
    }
    if (hasTransparency) *hasTransparency = it->second.hasTransparency;
    return it->second.texture;
}

GLuint Renderer::modelTexture(const std::string& folder, const std::string& name, bool* hasAlpha) {
    std::string key = folder.empty() ? name : folder + "/" + name;
    auto it = modelTextures.find(key);
    if (it == modelTextures.end()) {
        PathTextureEntry entry;
        Image image;
        if (loadImage(key, image)) {
            // Below level 2 the HD layer is dropped before either upload route sees it, so both
            // start from the base pixels.
            if (textureLevel < 2) {
                image.hdScale = 1;
                image.hdRgba.clear();
            }
            bool hd = hasValidHd(image);
            // Translucent TGA images get their smaller levels from buildMipChain; the rest leave
            // them to glGenerateMipmap inside uploadTexture.
            if (image.translucent && image.fromTga) {
                MipChain chain = buildMipChain(image, 0);
                if (hd) ++texturesHd;
                // The lowest texture level skips the largest level, as the
                // plain upload halves its images.
                if (textureLevel == 0 && chain.levels.size() >= 2 && chain.levels[0].width > 7 &&
                    chain.levels[0].height > 7) {
                    chain.levels.erase(chain.levels.begin());
                }
                entry.texture = uploadMipChain(chain, hd);
            } else {
                entry.texture = uploadTexture(image, true, true, false, false);
            }
            entry.hasTransparency = image.translucent;
            ++texturesLoaded;
        } else {
            ++texturesMissing;
            noteMissing("texture " + key);
            entry.texture = whiteTexture;
        }
        it = modelTextures.emplace(std::move(key), entry).first;
    }
    if (hasAlpha) *hasAlpha = it->second.hasTransparency;
    return it->second.texture;
}

// Chooses the source pixels first, then takes the HD or the plain route. The HD route filters
// linearly with mipmaps whatever the mipmaps and nearest flags say. The caller owns the returned
// name unless it is whiteTexture.
GLuint Renderer::uploadTexture(const Image& image, bool repeat, bool mipmaps, bool nearest, bool ui) {
    // Nothing to upload from an inconsistent image; its bytes would be read
    // past their end.
    if (!image.consistent()) return whiteTexture;
    const Image* source = &image;
    Image reduced;
    // Only mipmapped, filtered textures outside the interface are halved, and only from 8 pixels a
    // side, so icons, text and tiny images keep their detail.
    if (textureLevel == 0 && !ui && mipmaps && !nearest && image.width >= 8 && image.height >= 8) {
        reduced = halveImage(image);
        source = &reduced;
    } else if (textureLevel < 2 && hasValidHd(image)) {
        // The copy takes the base pixels but not the HD fields, so it follows the plain route. The
        // caller's image is const and keeps its HD layer.
        reduced.width = image.width;
        reduced.height = image.height;
        reduced.rgba = image.rgba;
        reduced.translucent = image.translucent;
        reduced.fromTga = image.fromTga;
        source = &reduced;
    }

    GLuint texture = 0;
    if (hasValidHd(*source)) {
        const int s = source->hdScale;
        const int w = source->width * s, h = source->height * s;
        ++texturesHd;
        // Four bytes per pixel times 4/3 for a full mip chain: 256x256 counts as 65536 * 16 / 3 =
        // 349525 bytes.
        textureBytes += static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 16 / 3;
        // Interface textures get a chain limited by the HD scale; 0 sets no limit.
        const int levels = ui ? mipLevelCount(s) : 0;
        if (source->translucent && source->fromTga) {
            MipChain chain = buildMipChain(*source, levels);
            chain.wrapHorizontal = chain.wrapVertical = repeat;
            return uploadMipChain(chain, !ui);
        }
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, source->hdRgba.data());
        // The limit must be set before glGenerateMipmap, which builds levels only up to it.
        if (levels > 0) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        gl.glGenerateMipmap(GL_TEXTURE_2D);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode(repeat));
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode(repeat));
        if (!ui && maxAnisotropy > 1.0f) {
            gl.glTexParameteri(GL_TEXTURE_2D, kGlTextureMaxAnisotropy, static_cast<GLint>(maxAnisotropy));
        }
        return texture;
    }

    const bool mipmapped = mipmaps && !nearest;
    uint64_t bytes = static_cast<uint64_t>(source->width) * static_cast<uint64_t>(source->height) * 4;
    // The smaller levels add about a third: 64x64 holds 16384 bytes, counted as 21845 with
    // mipmaps.
    textureBytes += mipmapped ? bytes * 4 / 3 : bytes;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, source->width, source->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                    source->rgba.data());
    // The mipmap filter below needs these levels; without them the texture is incomplete and does
    // not sample its picture.
    if (mipmapped) gl.glGenerateMipmap(GL_TEXTURE_2D);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                       nearest ? GL_NEAREST : (mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode(repeat));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode(repeat));
    return texture;
}

// Uploads each level as given, from largest to smallest, and generates none. The wrap modes come
// from the chain, so they must be set on it before this call.
GLuint Renderer::uploadMipChain(const MipChain& chain, bool anisotropic) {
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    GLint level = 0;
    for (const Image& image : chain.levels) {
        gl.glTexImage2D(GL_TEXTURE_2D, level++, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, image.rgba.data());
        textureBytes += static_cast<uint64_t>(image.width) * static_cast<uint64_t>(image.height) * 4;
    }
    const size_t count = chain.levels.size();
    // A chain may stop before 1x1, and GL treats such a texture as incomplete unless the last
    // level is named. Four levels give a maximum of 3.
    if (count > 0) gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(count) - 1);
    if (anisotropic && count >= 2 && maxAnisotropy > 1.0f) {
        gl.glTexParameteri(GL_TEXTURE_2D, kGlTextureMaxAnisotropy, static_cast<GLint>(maxAnisotropy));
    }
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, count == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode(chain.wrapHorizontal));
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode(chain.wrapVertical));
    return texture;
}

GLuint Renderer::causticTexture(int frame) {
    // Frames wrap at 32, so frame 33 uses slot 1. A positive id is a loaded texture, a negative
    // one a failed load, and 0 a slot not tried yet.
    CausticSlot& slot = causticSlots[static_cast<size_t>(frame & 31)];
    if (slot.id > 0) return static_cast<GLuint>(slot.id);
    if (slot.id < 0) return 0;
    // Marked as failed before the attempt, so the early return below leaves the slot closed and
    // the file is not read each frame.
    slot.id = -1;
    Image image;
    if (!loadImage(causticTexturePath(frame & 31), image)) return 0;
    GLuint texture = uploadTexture(image, true, true, false, false);
    slot.id = static_cast<int32_t>(texture);
    // The size kept is that of the loaded image, even if the upload halved it or used an HD layer.
    slot.width = static_cast<float>(image.width);
    slot.height = static_cast<float>(image.height);
    return texture;
}

}  // namespace ovira::gfx
