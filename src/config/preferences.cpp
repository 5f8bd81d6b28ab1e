#include "config/preferences.h"

#include <string_view>

#include "data/integers.h"
#include "data/text.h"
#include "plataforma/atomic_file.h"
#include "plataforma/user_registry.h"
#include "plataforma/ascii.h"

namespace ovira::client {

namespace prefs {

namespace {

// A key is one line's prefix; a line break inside it would split the file.
bool usableKey(const std::string& key) {
    return key.find('\n') == std::string::npos && key.find('\r') == std::string::npos;
}

bool startsWith(std::string_view line, std::string_view prefix) {
    return line.substr(0, prefix.size()) == prefix;
}

// The rest of the first line that begins with key + "=", if any.
std::optional<std::string> findValue(const std::string& path, const std::string& key) {
    if (!usableKey(key)) return std::nullopt;
    std::string text;
    if (plataforma::readEntireFile(path, text) != plataforma::ReadResult::Ok) return std::nullopt;
    const std::string prefix = key + "=";
    for (const std::string_view line : splitLines(withoutByteOrderMark(text))) {
        if (startsWith(line, prefix)) return std::string(line.substr(prefix.size()));
    }
    return std::nullopt;
}

// Leading white space, optional sign, digits; whatever follows is ignored.
// A number that does not fit 32 bits counts as no number.
std::optional<int32_t> leadingInt(std::string_view text) {
    size_t pos = 0;
    int32_t value = 0;
    if (!scanInt32(text, pos, value)) return std::nullopt;
    return value;
}

}  // namespace

bool IniStore::rewrite(const std::string& key, const std::string& value, std::string_view lineEnd) {
    if (!usableKey(key)) return false;
    // Read, change and replace under the file's lock: another program on
    // the same file waits instead of writing back a text without this line.
    const plataforma::FileLock lock(path_);
    if (!lock.isLocked()) return false;
    std::string text;
    // A file that exists but cannot be read is not overwritten: its other
    // lines would be lost.
    if (plataforma::readEntireFile(path_, text) == plataforma::ReadResult::Failed) return false;
    const std::string prefix = key + "=";
    std::string out;
    out.reserve(text.size() + prefix.size() + value.size() + 2);
    for (const std::string_view line : splitLines(withoutByteOrderMark(text))) {
        if (startsWith(line, prefix)) continue;
        out += line;
        out += lineEnd;
    }
    out += prefix;
    out += value;
    out += lineEnd;
    return plataforma::writeFileAtomically(path_, out);
}

std::optional<int32_t> IniStore::getInt(const std::string& key) {
    const auto value = findValue(path_, key);
    if (!value) return std::nullopt;
    return leadingInt(*value);
}

bool IniStore::setInt(const std::string& key, int32_t value) {
    return rewrite(key, std::to_string(value), "\r\n");
}

std::optional<std::string> IniStore::getString(const std::string& key) {
    return findValue(path_, key);
}

bool IniStore::setString(const std::string& key, const std::string& text) {
    if (text.find('\n') != std::string::npos || text.find('\r') != std::string::npos) return false;
    return rewrite(key, text, "\n");
}

std::optional<int32_t> MemoryStore::getInt(const std::string& key) {
    const auto it = ints_.find(key);
    if (it == ints_.end()) return std::nullopt;
    return it->second;
}

bool MemoryStore::setInt(const std::string& key, int32_t value) {
    ints_[key] = value;
    return true;
}

std::optional<std::string> MemoryStore::getString(const std::string& key) {
    const auto it = texts_.find(key);
    if (it == texts_.end()) return std::nullopt;
    return it->second;
}

bool MemoryStore::setString(const std::string& key, const std::string& text) {
    texts_[key] = text;
    return true;
}

namespace {

// UTF-8 to UTF-16LE bytes; bytes that start no valid sequence count as one
// unit each, which is all the size rule below needs of them.
std::string utf16Bytes(std::string_view text) {
    std::string out;
    const auto put = [&](uint32_t unit) {
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    };
    size_t i = 0;
    while (i < text.size()) {
        uint32_t cp = 0;
        const size_t len = decodeSequence(text, i, cp);
        if (len == 0) {
            put(0xFFFD);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            put(0xD800 + (cp >> 10));
            put(0xDC00 + (cp & 0x3FF));
        } else {
            put(cp);
        }
        i += len;
    }
    return out;
}

constexpr uint32_t kText = static_cast<uint32_t>(plataforma::RegistryType::Text);
constexpr uint32_t kWord = static_cast<uint32_t>(plataforma::RegistryType::Word);

}  // namespace

RegistryStore::RegistryStore() : registryFile_(plataforma::defaultRegistryFile()) {}

RegistryStore::RegistryStore(std::string registryFile) : registryFile_(std::move(registryFile)) {}

std::optional<int32_t> RegistryStore::getInt(const std::string& key) {
    const auto value = plataforma::UserRegistry(registryFile_).read(keyPath_, key);
    if (!value) return std::nullopt;
    // The value is read into a 4-byte buffer whatever its type: a text's
    // stored form is its UTF-16 units and the terminating NUL.
    std::string bytes = value->type == kText ? utf16Bytes(value->data) + std::string(2, '\0') : value->data;
    if (bytes.size() > 4) return std::nullopt;
    uint32_t word = 0;
    for (size_t i = bytes.size(); i-- > 0;) word = (word << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<int32_t>(word);
}

bool RegistryStore::setInt(const std::string& key, int32_t value) {
    plataforma::RegistryValue v;
    v.type = kWord;
    const auto word = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) v.data += static_cast<char>((word >> (8 * i)) & 0xFF);
    return plataforma::UserRegistry(registryFile_).write(keyPath_, key, v);
}

std::optional<std::string> RegistryStore::getString(const std::string& key) {
    const auto value = plataforma::UserRegistry(registryFile_).read(keyPath_, key);
    if (!value || value->type != kText) return std::nullopt;
    // Only trailing NULs are dropped: the conversion is told the length, so
    // bytes after a NUL inside the text stay part of it.
    std::string text = value->data;
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

bool RegistryStore::setString(const std::string& key, const std::string& text) {
    plataforma::RegistryValue v;
    v.type = kText;
    v.data = text;
    return plataforma::UserRegistry(registryFile_).write(keyPath_, key, v);
}

}  // namespace prefs

int prefsStoreKind(bool notPersisting, const std::string& configPath, bool registryAvailable) {
    if (!configPath.empty()) return 1;
    if (notPersisting) return 0;
    return registryAvailable ? 2 : 1;
}

std::unique_ptr<prefs::Store> makePrefsStore(int kind, const std::string& configPath, const std::string& baseFolder) {
    // A write cut short by a crash or a kill leaves its temporary file
    // beside the store: the next start clears them away.
    if (kind == 1) {
        auto store = std::make_unique<prefs::IniStore>(configPath.empty() ? baseFolder + "ovira-config.ini" : configPath);
        plataforma::removeAbandonedTemporaries(store->path());
        return store;
    }
    if (kind == 2) {
        auto store = std::make_unique<prefs::RegistryStore>();
        plataforma::removeAbandonedTemporaries(store->registryFile());
        return store;
    }
    return std::make_unique<prefs::MemoryStore>();
}

int copyPrefsKeys(prefs::Store& destination, prefs::Store& source, const std::vector<std::string>& keys) {
    int copied = 0;
    for (const std::string& key : keys) {
        if (destination.getInt(key)) continue;
        const auto value = source.getInt(key);
        if (value && destination.setInt(key, *value)) ++copied;
    }
    return copied;
}

const std::vector<std::string>& migratedPrefsKeys() {
    static const std::vector<std::string> keys = {"VolumeLevel", "FrameRate", "VSync"};
    return keys;
}

int clampVolumeLevel(int level, bool valid) {
    return valid && level >= 0 && level <= 9 ? level : 5;
}

int loadVolumeLevel(prefs::Store& store, bool persist) {
    const auto stored = store.getInt("VolumeLevel");
    if (!stored && persist) store.setInt("VolumeLevel", 5);
    return clampVolumeLevel(stored.value_or(0), stored.has_value());
}

bool saveVolumeLevel(prefs::Store& store, int level) {
    return store.setInt("VolumeLevel", level);
}

}  // namespace ovira::client
