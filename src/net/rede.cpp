/*
 * Loads a networking library once per process and then routes matching TCP connects through it.
 * The start settles the state folder, the key and the library path, unpacking the library when no
 * path is given, and resolves its entry points. They are published and the connect hook installed
 * only after the library accepts the start, so a failed start leaves neither behind. Later calls
 * copy one function pointer under the shared mutex and run it with the mutex released, so a slow
 * dial does not hold up a state query. The hook first tests the host, then the state, and only
 * then dials.
 */
#include "net/rede.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <vector>

#include "ovira_network_key.h"
#include "plataforma/ascii.h"
#include "plataforma/library.h"
#include "plataforma/lzms.h"
#include "plataforma/user_folder.h"
#include "plataforma/process.h"
#include "plataforma/appended_resource.h"

namespace ovira::rede {

namespace fs = std::filesystem;

namespace {

// The library's five entry points. All texts are zero-terminated UTF-8.
struct EntryPoints {
    // Returns 0 when the start was accepted; iniciar treats any other result as a refusal.
    int (*start)(const char* key, const char* folder, const char* name, const char* extra, int log) = nullptr;
    int (*state)(char* text, int size) = nullptr;
    void (*ip)(char* text, int size) = nullptr;
    // Returns the local port to connect to, 1 to 65535; discar takes any other value as a failure
    // and reads the reason from error.
    int (*dial)(const char* host, uint16_t port, int timeoutMs, char* error, int size) = nullptr;
    void (*stop)() = nullptr;

    // iniciar refuses a table with a null entry, so once g_started is set each pointer can be
    // called without a further test.
    bool complete() const { return start && state && ip && dial && stop; }
};

// Guards g_started and g_entryPoints. A function-local static is built on first use, so the order
// in which globals are initialised does not matter.
std::mutex& overlayMutex() {
    static std::mutex m;
    return m;
}
// Set under the mutex after g_entryPoints has been filled, so whoever reads true there also sees a
// complete table.
bool g_started = false;
EntryPoints g_entryPoints;

// The key compiled into the build, in writable memory so that it can be
// wiped once the library has it.
char g_compiledKey[] = OVIRA_BUILD_NETWORK_KEY;

// This program's offset basis of the library hash (not the published one)
// and the FNV prime.
constexpr uint64_t kBaseHash = 0x6a09e667f3bcc909ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// Takes the running hash as input, so a file hashed piece by piece gives the same result as one
// pass: "ab" then "c" equals "abc". The XOR must come before the multiplication, which wraps
// modulo 2^64.
uint64_t fnvContinue(uint64_t h, const uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= kFnvPrime;
    }
    return h;
}

// Assembles the value by shifts, so neither the host's byte order nor the alignment of p matters.
// The caller must make sure that 8 bytes are there: 01 02 and six zeros give 0x0201.
uint64_t readU64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{p[i]} << (8 * i);
    return v;
}

// The counterpart of readU64: appends exactly 8 bytes, lowest first.
void putU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The hash of a file read in pieces of 1 MiB; false when it cannot be read.
bool fileHash(const fs::path& file, uint64_t& hash) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<char> piece(size_t{1} << 20);
    uint64_t h = kBaseHash;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        // The last read is usually short and sets the end-of-file state, yet its bytes still
        // count: a file of 1.5 MiB is hashed as 1 MiB plus 512 KiB. Hashing piece.size() instead
        // would mix in leftovers of the piece before.
        h = fnvContinue(h, reinterpret_cast<const uint8_t*>(piece.data()), static_cast<size_t>(in.gcount()));
    }
    // The loop ends on end of file and on a read error alike; only the bad bit tells them apart.
    // hash stays untouched on failure.
    if (in.bad()) return false;
    hash = h;
    return true;
}

// A regular file (no link) of that size and hash.
bool fileMatches(const fs::path& file, uint64_t size, uint64_t hash) {
    std::error_code ec;
    // symlink_status looks at the entry itself and does not follow a link. A missing file is not
    // of regular type either, so it ends here too.
    if (fs::symlink_status(file, ec).type() != fs::file_type::regular) return false;
    // The cheap size test comes first, so a file of the wrong length is never read through.
    if (fs::file_size(file, ec) != size || ec) return false;
    uint64_t h = 0;
    return fileHash(file, h) && h == hash;
}

// Returns true as soon as the library opens, even if a symbol was not found; the caller has to ask
// complete() before using the table.
bool loadEntryPoints(const std::string& path, EntryPoints& out, std::string* error) {
    // Every library loaded stays loaded for the whole process.
    plataforma::Library b;
    if (!b.open(path, error)) return false;
    out.start = reinterpret_cast<decltype(out.start)>(b.symbol("qotsnet_iniciar"));
    out.state = reinterpret_cast<decltype(out.state)>(b.symbol("qotsnet_estado"));
    out.ip = reinterpret_cast<decltype(out.ip)>(b.symbol("qotsnet_ip"));
    out.dial = reinterpret_cast<decltype(out.dial)>(b.symbol("qotsnet_discar"));
    out.stop = reinterpret_cast<decltype(out.stop)>(b.symbol("qotsnet_parar"));
    return true;
}

std::string envText(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// Overwrites a key's bytes in a way the optimizer may not drop.
void wipe(char* bytes, size_t size) {
    volatile char* p = bytes;
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

void wipe(std::string& s) {
    // The bytes are overwritten while size() still gives their count; clearing first would leave
    // nothing to wipe.
    wipe(s.data(), s.size());
    s.clear();
}

// Wipes the program's copy of the key however the start ends.
struct KeyInUse {
    std::string text;
    ~KeyInUse() { wipe(text); }
};

std::string textOf(const char* buf, size_t size) {
    // strnlen stops at size, so a buffer filled to its last byte without a terminator is not read
    // beyond its end.
    return std::string(buf, strnlen(buf, size));
}

// An IPv6 address may come in brackets ("[fd7a::1]"); the node and the
// names list know it bare.
std::string withoutBrackets(std::string host) {
    // Both brackets are needed, so a name with only one of them passes unchanged. The size test
    // also keeps front() and back() off an empty string.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return host;
}

bool endsWith(const std::string& s, const std::string& end) {
    // The length test must come first, or the subtraction would wrap for a text shorter than the
    // ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool isValidNodeName(const std::string& name) {
    // 14 is the 8 characters of the prefix plus six digits: "jogador-00a1f3" passes,
    // "jogador-00A1F3" does not.
    if (name.size() != 14 || name.compare(0, 8, "jogador-") != 0) return false;
    for (size_t i = 8; i < 14; ++i) {
        char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

std::string defaultFolder() {
    const std::string base = plataforma::userFolder();
    // Passing the empty text on keeps the folder from landing at the file system's root; iniciar
    // reports it as an error.
    if (base.empty()) return {};
    return base + "/Qo 42.17RV/rede";
}

// Shares its starting value and step with fileHash, so the hash stored in the resource can be
// compared with that of the unpacked file.
uint64_t libraryHash(const uint8_t* bytes, size_t size) { return fnvContinue(kBaseHash, bytes, size); }

std::string unpackedName(uint64_t hash) {
    char name[48];
    // The hash is padded to 16 digits, so 0xabc gives "qotsnet-0000000000000abc.so". The 27
    // characters and the terminator fit the buffer.
    std::snprintf(name, sizeof name, "qotsnet-%016llx.so", static_cast<unsigned long long>(hash));
    return name;
}

bool packResource(const std::vector<uint8_t>& library, std::vector<uint8_t>& resource, std::string* error) {
    if (library.empty() || library.size() > kMaxLibrarySize) {
        if (error) *error = "the library must have 1 to 2147483648 bytes";
        return false;
    }
    std::vector<uint8_t> compressed;
    if (!plataforma::compressLzms(library, compressed, error)) return false;
    // Written only after the compression succeeded, so a failure leaves resource as it was. Size
    // and hash describe the uncompressed bytes; with the tag they fill the 20 bytes of
    // kHeaderSize, and unpackLibrary reads them back at offsets 4 and 12.
    resource = {'Q', 'O', 'T', 'S'};
    putU64(resource, library.size());
    putU64(resource, libraryHash(library.data(), library.size()));
    resource.insert(resource.end(), compressed.begin(), compressed.end());
    return true;
}

// Tries the copy in the folder first and decompresses only when it does not match. New bytes are
// checked against the header's hash, written under a temporary name and then renamed.
bool unpackLibrary(const std::string& executable, const std::string& folder, std::string* path, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    std::vector<uint8_t> resource;
    const plataforma::ResourceRead found =
        executable.empty() ? plataforma::ResourceRead::Missing
                           : plataforma::readAppendedResource(executable, kResourceName, resource);
    if (found == plataforma::ResourceRead::Missing) return fail("a rede do jogo não veio neste executável");
    const std::string damaged = "recurso da rede do jogo danificado";
    // The size test guards what follows: the tag comparison and both readU64 calls need the whole
    // header to be there.
    if (found != plataforma::ResourceRead::Ok || resource.size() < kHeaderSize ||
        std::memcmp(resource.data(), "QOTS", 4) != 0)
        return fail(damaged);
    const uint64_t size = readU64(resource.data() + 4);
    const uint64_t hash = readU64(resource.data() + 12);
    // The size is bounded before it is handed to the decompressor as the expected output length.
    if (size == 0 || size > kMaxLibrarySize) return fail(damaged);

    const std::string name = unpackedName(hash);
    const fs::path target = fs::u8path(folder) / name;
    auto done = [&] {
        if (path) *path = target.string();
        return true;
    };
    // A match returns before the cleaning below, so old files go only when a library is actually
    // unpacked.
    if (fileMatches(target, size, hash)) return done();

    std::vector<uint8_t> library;
    const plataforma::Decompression d = plataforma::decompressLzms(
        resource.data() + kHeaderSize, resource.size() - kHeaderSize, static_cast<size_t>(size), library);
    if (d == plataforma::Decompression::NoDecompressor) return fail("descompressor do Windows indisponível");
    // Nothing has been written or deleted yet, so a damaged resource leaves the folder as it was.
    if (d != plataforma::Decompression::Ok || library.size() != size ||
        libraryHash(library.data(), library.size()) != hash)
        return fail(damaged + " (descompressão)");

    // Older versions and temporary files left behind go now.
    std::error_code ec;
    // Deletes entries starting with "qotsnet-" except the target's own name; nome.txt lacks the
    // prefix and survives. A removal that fails has its own error code, because an error in ec
    // would end the loop.
    for (fs::directory_iterator it(fs::u8path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.size() >= 8 && entry.compare(0, 8, "qotsnet-") == 0 && entry != name) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
    if (ec) return fail("não foi possível ler a pasta da rede do jogo (" + folder + ")");

    const std::string notWritten = "não foi possível gravar a rede do jogo em " + folder;
    // The temporary file lies in the same folder, so the rename stays on one file system and a
    // half-written library never carries the final name.
    fs::path temporary = target;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(library.data()), static_cast<std::streamsize>(library.size()));
        // Closing before the test flushes the buffered bytes, so a full disk shows up in the
        // stream's state.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            return fail(notWritten);
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        // Another copy of the program may have written it meanwhile.
        if (fileMatches(target, size, hash)) return done();
        return fail(notWritten);
    }
    return done();
}

// Only the first line is read. A valid name is returned as it is, which keeps the node's name the
// same from one start to the next.
std::string nomeDoNo(const std::string& folder) {
    fs::path file = fs::u8path(folder) / "nome.txt";
    {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        if (in && std::getline(in, line)) {
            // Lets a file with Windows line ends or trailing blanks still count as valid.
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
                line.pop_back();
            if (isValidNodeName(line)) return line;
        }
    }
    std::random_device rd;
    char buf[32];
    // The mask keeps 24 bits, so the format gives exactly six digits and the result passes
    // isValidNodeName: 0x1f becomes "jogador-00001f".
    std::snprintf(buf, sizeof buf, "jogador-%06x", static_cast<unsigned>(rd()) & 0xFFFFFFu);
    std::string name = buf;
    std::error_code ec;
    fs::create_directories(fs::u8path(folder), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // The name is returned even if it could not be stored; the next call then makes a new one.
    out << name << '\n';
    return name;
}

bool iniciar(const Opcoes& options, std::string* error) {
    // Held for the whole start, so a second caller waits and then finds g_started set; its options
    // are ignored. The mutex is not recursive, so nothing called from here may take it again.
    std::lock_guard<std::mutex> lock(overlayMutex());
    if (g_started) return true;
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };

    std::string folder = options.stateFolder.empty() ? defaultFolder() : options.stateFolder;
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(fs::u8path(folder), ec);
    // Asks for the folder itself, since create_directories also returns false when the folder
    // already exists.
    if (folder.empty() || !fs::is_directory(fs::u8path(folder), ec))
        return fail("não foi possível criar a pasta da rede do jogo (" + folder + ")");

    // Copied straight into the one string that is wiped on the way out.
    KeyInUse key;
    // Both choices are plain char pointers, so no temporary string with the key is made.
    key.text.assign(options.accessKey.empty() ? g_compiledKey : options.accessKey.c_str());
    if (key.text.empty()) return fail("este cliente foi compilado sem a chave da rede do jogo");

    std::string path = options.libraryPath;
    if (path.empty()) path = envText("OVIRA_REDE_DLL");
    // unpackLibrary fills error itself, hence the bare false.
    if (path.empty() && !unpackLibrary(plataforma::caminhoExecutavel(), folder, &path, error)) return false;

    EntryPoints e;
    std::string reason;
    if (!loadEntryPoints(path, e, &reason))
        return fail("não foi possível carregar a rede do jogo (" + path + ", erro " + reason + ")");
    if (!e.complete()) return fail("a rede do jogo deste executável está incompleta");

    std::string name = options.nodeName.empty() ? nomeDoNo(folder) : options.nodeName;
    const int r = e.start(key.text.c_str(), folder.c_str(), name.c_str(), "", options.log ? 1 : 0);
    // The library has the key now: neither copy of it stays behind.
    wipe(key.text);
    // Both wipes come before the result is tested, so a refused start clears the compiled key too;
    // a further attempt then needs options.accessKey.
    wipe(g_compiledKey, sizeof g_compiledKey);
    if (r != 0) return fail("a rede do jogo já estava iniciada");

    g_entryPoints = e;
    g_started = true;
    // The hook outlives options, so it owns a copy of the list. It runs later, without this lock,
    // and discar takes the mutex itself.
    std::vector<std::string> hosts = options.overlayHosts;
    setConnectRedirect([hosts](const std::string& host, uint16_t port, int timeoutMs, std::string* outHost,
                               uint16_t* outPort, std::string* error) {
        return discar(hosts, host, port, timeoutMs, outHost, outPort, error);
    });
    return true;
}

int estado(std::string* text) {
    // The pointer is copied under the lock and called outside it. It stays valid because the
    // library is not unloaded.
    decltype(EntryPoints::state) f = nullptr;
    {
        std::lock_guard<std::mutex> lock(overlayMutex());
        if (g_started) f = g_entryPoints.state;
    }
    if (!f) {
        if (text) text->clear();
        return 0;
    }
    // Zero-filled, so a library that writes nothing gives an empty text.
    std::array<char, 512> buf{};
    int s = f(buf.data(), static_cast<int>(buf.size()));
    if (s < 0 || s > 5) s = 5;
    if (text) *text = textOf(buf.data(), buf.size());
    return s;
}

// States 1 (connecting) and 4 (no internet) are left out, since both can still pass by themselves.
bool estadoFinal(int s) { return s == 0 || s == 2 || s == 3 || s == 5; }

std::string meuIp() {
    decltype(EntryPoints::ip) f = nullptr;
    {
        std::lock_guard<std::mutex> lock(overlayMutex());
        if (g_started) f = g_entryPoints.ip;
    }
    if (!f) return {};
    std::array<char, 64> buf{};
    f(buf.data(), static_cast<int>(buf.size()));
    return textOf(buf.data(), buf.size());
}

// The library's own text appears only for state 5 and unknown values; the other states have fixed
// texts.
std::string descricao(int s, const std::string& libraryText) {
    switch (s) {
    case 0: return "A rede do jogo não está ligada.";
    case 1: return "Conectando à rede do jogo...";
    case 2: return "Conectado à rede do jogo.";
    case 3:
        return "A chave de acesso à rede do jogo expirou ou foi revogada.\n"
               "Baixe o cliente atualizado ou fale com o administrador do servidor.";
    case 4:
        return "Sem conexão com a internet.\n"
               "Verifique a rede deste aparelho; o jogo continua tentando...";
    default:
        return libraryText.empty() ? std::string("Falha na rede do jogo.")
                                   : "Falha na rede do jogo: " + libraryText;
    }
}

bool ehDaRede(const std::string& host, const std::vector<std::string>& overlayHosts) {
    if (isDottedIPv4(host)) {
        int a = std::atoi(host.c_str());
        size_t dot = host.find('.');
        int b = std::atoi(host.c_str() + dot + 1);
        return a == 100 && b >= 64;
    }
    const std::string h = withoutBrackets(toLower(host));
    if (h.size() >= 15 && h.compare(0, 15, "fd7a:115c:a1e0:") == 0) return true;
    std::string suffix = kDnsSuffix;
    // The suffix begins with a dot, so only names below the domain match. The second test accepts
    // the closing dot of a fully qualified name.
    if (endsWith(h, suffix) || endsWith(h, suffix + ".")) return true;
    // Entries are compared without regard to case but keep any brackets, while h has lost its own;
    // IPv6 entries must therefore be listed bare.
    for (const std::string& n : overlayHosts)
        if (!n.empty() && toLower(n) == h) return true;
    return false;
}

Destino discar(const std::vector<std::string>& overlayHosts, const std::string& host, uint16_t port,
               int timeoutMs, std::string* outHost, uint16_t* outPort, std::string* error) {
    // Other hosts leave before the library is asked, so ordinary connections work whatever state
    // the network is in.
    if (!ehDaRede(host, overlayHosts)) return Destino::Direto;
    std::string text;
    int s = estado(&text);
    // States 1 and 4 go on to the dial, which may succeed within its longer timeout.
    if (s == 0 || s == 3 || s == 5) {
        if (error) *error = descricao(s, text);
        return Destino::Falhar;
    }
    const std::string h = withoutBrackets(host);
    // While the node is still joining, the first connection waits for it.
    int minTimeout = s == 2 ? 8000 : 45000;
    // The caller's timeout is only ever raised: 3000 becomes 8000 when connected and 45000
    // otherwise, while 60000 stays.
    int t = std::max(timeoutMs, minTimeout);

    decltype(EntryPoints::dial) f = nullptr;
    {
        std::lock_guard<std::mutex> lock(overlayMutex());
        if (g_started) f = g_entryPoints.dial;
    }
    std::array<char, 512> buf{};
    // Runs without the lock, as it may block for t milliseconds. Without a function the 0 falls
    // through to the failure below.
    int r = f ? f(h.c_str(), port, t, buf.data(), static_cast<int>(buf.size())) : 0;
    if (r >= 1 && r <= 65535) {
        // The caller connects to this local port instead of the overlay host.
        if (outHost) *outHost = "127.0.0.1";
        if (outPort) *outPort = static_cast<uint16_t>(r);
        return Destino::Redirecionar;
    }
    if (error) *error = "rede do jogo: " + textOf(buf.data(), buf.size());
    return Destino::Falhar;
}

}  // namespace ovira::rede
