/*
 * Builds the demo's whole content set below one root folder. One Output passes through the part
 * writers in turn; its public calls add a folder prefix where one applies and end in the same
 * private write, which keeps the first error. Tables are also kept in memory, so the package
 * written at the end can draw on them. The picture helpers here are shared by the part writers,
 * which pair a wrapped path with the matching wrapped bytes.
 */
#include "content.h"

#include <algorithm>

#include "net/cipher.h"
#include "support/file_writer.h"
#include "support/image_encoding.h"
#include "support/image_writer.h"
#include "support/test_keys.h"

namespace ovira::demo_data {

void Output::write(const std::string& relative, std::string_view bytes) {
    // A failure does not stop the run: later files are still tried, but only the first message is
    // kept, since error_ is set just while empty.
    if (!ovira::test::writeFileBelow(root_, relative, bytes) && error_.empty())
        error_ = "nao gravou " + (root_ / relative).string();
    ++files_;
}

void Output::data(std::string_view relative, const std::vector<uint8_t>& bytes) {
    write("Data/" + std::string(relative),
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Output::table(std::string_view relative, std::string_view text) {
    // Recorded before the disk write and whatever its result; a repeated path replaces the earlier
    // text.
    tables_[std::string(relative)] = std::string(text);
    write("tabelas/" + std::string(relative), text);
}

void Output::table(std::string_view relative, const std::vector<uint8_t>& bytes) {
    table(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void Output::atRoot(std::string_view relative, const std::vector<uint8_t>& bytes) {
    write(std::string(relative), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

namespace {

bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

std::string wrappedPath(std::string_view path) {
    // For a path under four characters the subtraction wraps, substr takes the whole string, and
    // the path comes back unchanged.
    const std::string stem(path.substr(0, path.size() - 4));
    if (endsWith(path, ".jpg")) return stem + ".OZJ";
    if (endsWith(path, ".tga")) return stem + ".OZT";
    return std::string(path);
}

std::vector<uint8_t> wrappedPicture(std::string_view name, int width, int height, const std::vector<uint8_t>& rgba) {
    // The suffix match is case-sensitive. PNG stays unwrapped, and any name that is neither .jpg
    // nor .png is encoded as TGA.
    if (endsWith(name, ".jpg")) return ovira::test::wrapPayload(ovira::test::encodeJpeg(width, height, rgba), 24);
    if (endsWith(name, ".png")) return ovira::test::encodePng(width, height, rgba);
    ovira::test::TgaSpec spec;
    spec.width = static_cast<uint32_t>(width);
    spec.height = static_cast<uint32_t>(height);
    return ovira::test::wrapPayload(ovira::test::writeTga(spec, rgba), 4);
}

std::vector<uint8_t> clothPixels(int side, Rgba base, uint32_t seed) {
    Noise noise(seed);
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(side * side * 4));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // One shade serves all three colour channels. With base 150, the corner texel gets -18
            // for the stripe and -30 for the edge, so 92 to 112 after noise.
            const int shade = noise.jitter(10) + ((y / 4) % 4 == 0 ? -18 : 0) + (x == 0 || y == 0 ? -30 : 0);
            for (int c = 0; c < 3; ++c) out.push_back(static_cast<uint8_t>(std::clamp(base[c] + shade, 0, 255)));
            out.push_back(base[3]);
        }
    }
    return out;
}

void writeKeys(Output& out) {
    // The client enciphers with Enc1 and deciphers with Dec2; the demo
    // server sees every packet before it is enciphered, so one matched pair
    // serves both files.
    const ovira::test::MatchedKeys keys = ovira::test::makeMatchedKeys(0x0D3A0);
    out.data("Enc1.dat", ovira::test::keyFileBytes(keys.encrypt));
    out.data("Dec2.dat", ovira::test::keyFileBytes(keys.decrypt));
}

bool writeContent(const std::filesystem::path& root, std::string* error) {
    Output out(root);
    writeKeys(out);
    writeTables(out);
    writeGlow(out);
    writeWorld(out);
    writeSea(out);
    writeGrove(out);
    writeCastle(out);
    writeStorm(out);
    writeModels(out);
    writeBasaltTyrant(out);
    writeEffectModels(out);
    writeInterface(out);
    writeTouchPictures(out);
    writeSounds(out);
    writeReaderTables(out);
    // Last: it holds every table written before it.
    writeTablesPackage(out);
    // The caller may pass a null error and rely on the returned flag alone.
    if (!out.ok() && error) *error = out.error();
    return out.ok();
}

}  // namespace ovira::demo_data
