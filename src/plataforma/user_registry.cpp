#include "plataforma/user_registry.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "plataforma/atomic_file.h"
#include "plataforma/ascii.h"
#include "plataforma/user_folder.h"

namespace ovira::plataforma {

// File layout, one value per line, LF line ends:
//
//   [SOFTWARE\Some\Key]
//   Largura=dword:00000500
//   Nome=sz:any UTF-8 text
//   Blob=hex(3):00ff10
//
// Names, key paths and texts are written with "%XX" escapes for "%", "=",
// "[", "]" and control bytes, so any value survives a round trip and the file
// stays readable. Lines this code does not understand are kept as they are.

namespace {

constexpr std::string_view kHexDigits = "0123456789abcdef";

bool mustEscape(unsigned char c) {
    return c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '[' || c == ']';
}

std::string escape(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (mustEscape(c)) {
            out += '%';
            out += kHexDigits[c >> 4];
            out += kHexDigits[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::optional<std::string> fromHex(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = hexValue(text[i]);
        const int lo = hexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

std::string encodeValue(const RegistryValue& v) {
    if (v.type == static_cast<uint32_t>(RegistryType::Word) && v.data.size() == 4) {
        uint32_t word = 0;
        for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(v.data[static_cast<size_t>(i)]);
        std::string out = "dword:";
        for (int shift = 28; shift >= 0; shift -= 4) out += kHexDigits[(word >> shift) & 15];
        return out;
    }
    if (v.type == static_cast<uint32_t>(RegistryType::Text)) return "sz:" + escape(v.data);
    std::string out = "hex(" + std::to_string(v.type) + "):";
    for (const char ch : v.data) {
        const auto c = static_cast<unsigned char>(ch);
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
    return out;
}

std::optional<RegistryValue> decodeValue(std::string_view payload) {
    RegistryValue v;
    if (payload.substr(0, 6) == "dword:") {
        const std::string_view digits = payload.substr(6);
        if (digits.size() != 8) return std::nullopt;
        uint32_t word = 0;
        for (const char c : digits) {
            const int h = hexValue(c);
            if (h < 0) return std::nullopt;
            word = (word << 4) | static_cast<uint32_t>(h);
        }
        v.type = static_cast<uint32_t>(RegistryType::Word);
        for (int i = 0; i < 4; ++i) v.data += static_cast<char>((word >> (8 * i)) & 0xFF);
        return v;
    }
    if (payload.substr(0, 3) == "sz:") {
        auto text = unescape(payload.substr(3));
        if (!text) return std::nullopt;
        v.type = static_cast<uint32_t>(RegistryType::Text);
        v.data = std::move(*text);
        return v;
    }
    if (payload.substr(0, 4) == "hex(") {
        const size_t close = payload.find("):");
        if (close == std::string_view::npos || close == 4 || close > 14) return std::nullopt;
        uint64_t type = 0;
        for (const char c : payload.substr(4, close - 4)) {
            if (c < '0' || c > '9') return std::nullopt;
            type = type * 10 + static_cast<uint64_t>(c - '0');
        }
        if (type > 0xFFFFFFFFu) return std::nullopt;
        auto bytes = fromHex(payload.substr(close + 2));
        if (!bytes) return std::nullopt;
        v.type = static_cast<uint32_t>(type);
        v.data = std::move(*bytes);
        return v;
    }
    return std::nullopt;
}

// Lines are kept as they were read, so that a rewrite changes no other line;
// one trailing CR is ignored when a line is interpreted.
std::string_view content(std::string_view raw) {
    std::string_view line(raw);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The decoded key path of a section line, or nothing for other lines.
std::optional<std::string> sectionOf(std::string_view line) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return unescape(line.substr(1, line.size() - 2));
}

// The decoded name of a value line, or nothing for other lines.
std::optional<std::string> nameOf(std::string_view line) {
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return unescape(line.substr(0, eq));
}

struct Place {
    std::optional<size_t> section;  // index of the key's section line
    size_t sectionEnd = 0;          // one past the key's last line
    std::optional<size_t> value;    // index of the value's line
};

template <typename Line>
Place find(const std::vector<Line>& lines, std::string_view key, std::string_view name) {
    Place place;
    const std::string wantKey = toLower(key);
    const std::string wantName = toLower(name);
    bool inside = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = content(lines[i]);
        if (const auto section = sectionOf(line)) {
            inside = toLower(*section) == wantKey;
            // The first section of the key is the one that counts; a repeated
            // header later on is left alone.
            if (inside && place.section) inside = false;
            if (inside) place.section = i;
            continue;
        }
        if (!inside) continue;
        if (!line.empty()) place.sectionEnd = i + 1;
        if (!place.value) {
            const auto valueName = nameOf(line);
            if (valueName && toLower(*valueName) == wantName) place.value = i;
        }
    }
    if (place.section && place.sectionEnd == 0) place.sectionEnd = *place.section + 1;
    return place;
}


}  // namespace

std::string userConfigFolder() {
    const std::string folder = userFolder();
    return folder.empty() ? std::string() : folder + (folder == "/" ? "" : "/") + "ovira/";
}

std::string defaultRegistryFile() {
    const std::string folder = userConfigFolder();
    return folder.empty() ? std::string() : folder + "registro.ini";
}

std::optional<RegistryValue> valueInText(std::string_view text, std::string_view key, std::string_view name) {
    const std::vector<std::string_view> lines = splitLines(text, false);
    const Place place = find(lines, key, name);
    if (!place.value) return std::nullopt;
    const std::string_view line = content(lines[*place.value]);
    return decodeValue(line.substr(line.find('=') + 1));
}

std::string textWithValue(std::string_view text, std::string_view key, std::string_view name,
                          const RegistryValue& value) {
    const std::vector<std::string_view> views = splitLines(text, false);
    std::vector<std::string> lines(views.begin(), views.end());
    const Place place = find(lines, key, name);
    const std::string line = escape(name) + "=" + encodeValue(value);
    if (place.value) {
        lines[*place.value] = line;
    } else if (place.section) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place.sectionEnd), line);
    } else {
        if (!lines.empty() && !content(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + escape(key) + "]");
        lines.push_back(line);
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

UserRegistry::UserRegistry() : file_(defaultRegistryFile()) {}

UserRegistry::UserRegistry(std::string file) : file_(std::move(file)) {}

std::optional<RegistryValue> UserRegistry::read(std::string_view key, std::string_view name) const {
    if (file_.empty()) return std::nullopt;
    std::string text;
    if (readEntireFile(file_, text) != ReadResult::Ok) return std::nullopt;
    return valueInText(text, key, name);
}

bool UserRegistry::write(std::string_view key, std::string_view name, const RegistryValue& value,
                         std::string* error) {
    if (file_.empty()) {
        if (error) *error = "registro: nenhuma pasta de configuracao";
        return false;
    }
    // Creating the key creates its folder, as creating a registry key does;
    // the lock file lives there too.
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(file_).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
    // Another client may be writing the same file: the file is read again
    // under the lock, so its change is in the text this one writes back.
    const FileLock lock(file_);
    if (!lock.isLocked()) {
        if (error) *error = lock.error();
        return false;
    }
    std::string text;
    if (readEntireFile(file_, text, error) == ReadResult::Failed) return false;
    return writeFileAtomically(file_, textWithValue(text, key, name, value), error);
}

}  // namespace ovira::plataforma
