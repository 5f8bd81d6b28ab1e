// The player's preferences store: one small key/value interface over the
// per-user registry file, a plain "key=value" text file, or memory only.
// Keys are ASCII; a value is a 32-bit integer or a UTF-8 text, read and
// written by separate operations. The store knows nothing of the keys'
// meaning; the settings table validates values.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {
namespace prefs {

class Store {
public:
    virtual ~Store() = default;
    // Absent when the key has no integer value.
    virtual std::optional<int32_t> getInt(const std::string& key) = 0;
    // True when the value was stored.
    virtual bool setInt(const std::string& key, int32_t value) = 0;
    // Present and empty is possible.
    virtual std::optional<std::string> getString(const std::string& key) = 0;
    virtual bool setString(const std::string& key, const std::string& text) = 0;
};

// A text file of "key=value" lines. Nothing is cached: every call reads the
// file, and every set rewrites it whole (through a temporary file renamed over
// it). A line holds key K when it begins with exactly "K="; the first such line
// counts; every other line survives every rewrite, and the set key's line
// always moves to the end. Integer writes end every line with CR LF, text
// writes with LF. A text holding CR or LF is refused and the file is left
// untouched, as is the file whenever a write fails.
class IniStore final : public Store {
public:
    explicit IniStore(std::string path) : path_(std::move(path)) {}
    const std::string& path() const { return path_; }

    std::optional<int32_t> getInt(const std::string& key) override;
    bool setInt(const std::string& key, int32_t value) override;
    std::optional<std::string> getString(const std::string& key) override;
    bool setString(const std::string& key, const std::string& text) override;

private:
    bool rewrite(const std::string& key, const std::string& value, std::string_view lineEnd);

    std::string path_;
};

// Two independent maps: an integer set for a key leaves its text absent and
// the other way round. Nothing outlives the run.
class MemoryStore final : public Store {
public:
    std::optional<int32_t> getInt(const std::string& key) override;
    bool setInt(const std::string& key, int32_t value) override;
    std::optional<std::string> getString(const std::string& key) override;
    bool setString(const std::string& key, const std::string& text) override;

private:
    std::map<std::string, int32_t> ints_;
    std::map<std::string, std::string> texts_;
};

// Values under the key path kRegistryKeyPath of the current user's registry
// (our per-user registry file): integers as 4-byte words, texts as texts.
// Reads follow the registry's rules: a text is never read as an integer
// unless its UTF-16 form with the terminating NUL fits in 4 bytes (its raw
// bytes then make the integer), and a word is never read as a text.
class RegistryStore final : public Store {
public:
    static constexpr const char* kRegistryKeyPath = "SOFTWARE\\Holvan\\Qo\\Config";

    // The default per-user registry file.
    RegistryStore();
    // Another registry file (tests, or a second profile).
    explicit RegistryStore(std::string registryFile);

    const std::string& registryFile() const { return registryFile_; }

    std::optional<int32_t> getInt(const std::string& key) override;
    bool setInt(const std::string& key, int32_t value) override;
    std::optional<std::string> getString(const std::string& key) override;
    bool setString(const std::string& key, const std::string& text) override;

private:
    std::string keyPath_ = kRegistryKeyPath;
    std::string registryFile_;
};

}  // namespace prefs

// 1 (text file) when the configuration path is not empty; else 0 (memory)
// when not persisting; else 2 (registry) when one is available, 1 otherwise.
int prefsStoreKind(bool notPersisting, const std::string& configPath, bool registryAvailable);

// Kind 1: an IniStore on the configuration path, or on baseFolder +
// "ovira-config.ini" when it is empty; kind 2: a RegistryStore; any other
// kind: a MemoryStore.
std::unique_ptr<prefs::Store> makePrefsStore(int kind, const std::string& configPath, const std::string& baseFolder);

// For each key in order: when the destination has no integer and the source
// has one, copies it; returns the number of successful writes. Integers only.
int copyPrefsKeys(prefs::Store& destination, prefs::Store& source, const std::vector<std::string>& keys);

// "VolumeLevel", "FrameRate", "VSync".
const std::vector<std::string>& migratedPrefsKeys();

// The stored "VolumeLevel" when it lies in 0..9, else 5. When none is stored
// and `persist` is set, 5 is written (its result is not looked at).
int loadVolumeLevel(prefs::Store& store, bool persist);

// The player's volume level 0..9, as the option and the preferences give it:
// the level when valid and 0..9, else the default level 5.
int clampVolumeLevel(int level, bool valid);

bool saveVolumeLevel(prefs::Store& store, int level);

}  // namespace ovira::client
