// Our stand-in for the current user's registry: named values (32-bit words,
// texts, raw bytes) under key paths, kept in one per-user text file,
// $XDG_CONFIG_HOME/ovira/registro.ini (default ~/.config/ovira/). Every call
// reads the file afresh; every write takes the file's lock, reads it again
// and replaces it atomically, so two processes (or two objects) on one file
// see each other's last writes and never lose them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovira::plataforma {

// The registry's own type numbers, so raw values keep their meaning.
enum class RegistryType : uint32_t {
    Text = 1,    // a text; kept here as UTF-8 without its terminating NUL
    Binary = 3,  // raw bytes
    Word = 4,    // a 32-bit little-endian word (4 bytes)
};

struct RegistryValue {
    uint32_t type = static_cast<uint32_t>(RegistryType::Binary);
    // Text: the UTF-8 text; Word: the 4 bytes, little-endian; other
    // types: the raw bytes.
    std::string data;
};

// "$XDG_CONFIG_HOME/ovira/" when that variable holds an absolute path, else
// "$HOME/.config/ovira/" (the home from the password database when HOME is
// unset); empty when no home can be found.
std::string userConfigFolder();

// userConfigFolder() + "registro.ini", or empty.
std::string defaultRegistryFile();

// The same lookup and change on a registry file's text held in memory:
// the value, or the whole new text with the value stored.
std::optional<RegistryValue> valueInText(std::string_view text, std::string_view key, std::string_view name);
std::string textWithValue(std::string_view text, std::string_view key, std::string_view name,
                          const RegistryValue& value);

class UserRegistry {
public:
    // The file that holds the values; the default is defaultRegistryFile().
    UserRegistry();
    explicit UserRegistry(std::string file);

    const std::string& file() const { return file_; }

    // The value `name` below the key path `key`; absent when the file, the
    // key or the value is missing or cannot be read. Key paths and value
    // names are compared without regard to ASCII case, as the registry does.
    std::optional<RegistryValue> read(std::string_view key, std::string_view name) const;

    // Creates the key (and the folder of the file) when needed and stores the
    // value, replacing one of the same name, under the file's lock
    // (FileLock). False when the lock cannot be taken or the file cannot
    // be read or written; the old file then stays as it was.
    bool write(std::string_view key, std::string_view name, const RegistryValue& value,
               std::string* error = nullptr);

private:
    std::string file_;
};

}  // namespace ovira::plataforma
