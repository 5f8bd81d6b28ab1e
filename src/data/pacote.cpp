// The package format: keystream, checksum, names, and the reader of one file.
#include "data/pacote.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <new>

#include "data/disk_file.h"
#include "data/classic_keys.h"
#include "data/vector_crc.h"
#include "data/byte_cursor.h"

namespace qo::pacote {

namespace {

constexpr size_t kCycle = 4096;
using Keystream = std::array<uint8_t, kCycle>;

constexpr uint32_t kMult = 1664525u, kIncrement = 1013904223u;
constexpr size_t kLanes = 32;

// kLanes steps of the generator at once: s(n+32) = kMultJump * s(n) + kIncrementJump.
constexpr std::pair<uint32_t, uint32_t> laneJump() {
    uint32_t mult = 1, sum = 0;
    for (size_t i = 0; i < kLanes; ++i) {
        mult *= kMult;
        sum = sum * kMult + kIncrement;
    }
    return {mult, sum};
}
constexpr uint32_t kMultJump = laneJump().first, kIncrementJump = laneJump().second;

// The two loops that every entry byte passes through get a second build for
// processors with 256-bit and with 512-bit vectors, chosen once when the
// program loads.
#if defined(__x86_64__) && (defined(__clang__) || defined(__GNUC__))
#define OVIRA_VECTORISED __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define OVIRA_VECTORISED
#endif

// The first bytes of the keystream (all 4096 unless fewer are needed). The
// generator is run as 32 interleaved lanes that jump 32 steps at a time: the
// same bytes as one step after another, without the serial chain of 4096
// multiplications that would dominate the read of a small entry.
OVIRA_VECTORISED void fillKeystream(uint32_t seed, uint8_t* keystream, size_t needed) {
    uint32_t state = seed != 0 ? seed : ovira::data::keys::kPackageDefaultSeed;
    uint32_t lanes[kLanes];
    for (uint32_t& p : lanes) p = state = state * kMult + kIncrement;
    const size_t limit = std::min(needed, kCycle);
    for (size_t base = 0; base < limit; base += kLanes) {
        for (size_t i = 0; i < kLanes; ++i) {
            keystream[base + i] = static_cast<uint8_t>(lanes[i] >> 24);
            lanes[i] = lanes[i] * kMultJump + kIncrementJump;
        }
    }
}

Keystream keystreamFor(uint32_t seed, size_t needed = kCycle) {
    Keystream keystream;
    fillKeystream(seed, keystream.data(), needed);
    return keystream;
}

OVIRA_VECTORISED void xorWith(uint8_t* buffer, const uint8_t* keystream, size_t size) {
    for (size_t i = 0; i < size; ++i) buffer[i] ^= keystream[i];
}

// XORs buffer bytes that sit at absolute position start.. of the stream.
void applyKeystream(const uint8_t* keystream, uint8_t* buffer, size_t size, uint64_t start) {
    size_t phase = static_cast<size_t>(start % kCycle);
    while (size > 0) {
        const size_t n = std::min(size, kCycle - phase);
        xorWith(buffer, keystream + phase, n);
        buffer += n;
        size -= n;
        phase = 0;
    }
}

// One slice of a mapped entry, deciphered into the caller's buffer and
// checksummed on the way; runs under the mapping's guard, so it only
// touches plain memory. Slices start at a whole keystream period.
struct MappedSlice {
    uint8_t* dest;
    const uint8_t* keystream;
    uint32_t crc;
};

void decipherFromMapping(const uint8_t* source, size_t size, void* context) {
    auto* slice = static_cast<MappedSlice*>(context);
    slice->crc = ovira::data::decipherWithCrc(slice->dest, source, slice->keystream, size, slice->crc);
}

std::string withPrefix(const std::string& path, std::string_view message) {
    std::string out = path;
    out += ": ";
    out += message;
    return out;
}

bool fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

void embaralhar(uint8_t* buffer, size_t size, uint32_t seed) {
    if (buffer == nullptr || size == 0) return;
    applyKeystream(keystreamFor(seed, size).data(), buffer, size, 0);
}

uint32_t crc32(const uint8_t* data, size_t size, uint32_t start) {
    return ovira::data::crc32Continued(start, data, size);
}

uint32_t fnv1a32(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char c : normalizar(name)) {
        h ^= c;
        h *= 16777619u;
    }
    return h ^ ovira::data::keys::kPackageEntryWord;
}

std::string normalizar(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    for (size_t at; out.size() >= 3 && (at = out.find("/./")) != std::string::npos;) out.erase(at + 1, 2);
    while (out.size() >= 2 && out.compare(0, 2, "./") == 0) out.erase(0, 2);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool Leitor::abrir(const std::string& packagePath, std::string* error) {
    // A refused package leaves the reader empty.
    auto clearAll = [&] {
        entradas.clear();
        indice.clear();
        seeds_.clear();
        file_.reset();
        mapping_.reset();
    };
    clearAll();
    caminho = packagePath;
    auto refuse = [&](std::string_view message) {
        clearAll();
        return fail(error, withPrefix(caminho, message));
    };

    auto file = std::make_shared<ovira::data::DiskFile>(caminho);
    if (!file->isOpen() || !file->isRegular()) return refuse("não abriu");
    uint8_t header[kHeaderSize];
    if (!file->readAt(0, header, sizeof header)) return refuse("menor que o cabeçalho");

    if (std::memcmp(header, "QOPK", 4) != 0) return refuse("não é um pacote QOPK");
    ovira::data::ByteCursor headerCursor(header, sizeof header);
    headerCursor.skip(4);
    uint16_t version = headerCursor.u16();
    headerCursor.skip(2);
    uint32_t count = headerCursor.u32();
    uint32_t indexSize = headerCursor.u32();
    uint64_t indexOffset = headerCursor.u64();
    uint32_t indexCrc = headerCursor.u32();
    headerCursor.skip(4);
    uint32_t headerCrc = headerCursor.u32();
    if (crc32(header, 32) != headerCrc) return refuse("cabeçalho corrompido");
    if (version != 1) return refuse("versão " + std::to_string(version) + " desconhecida");

    auto fileSize = file->size();
    if (!fileSize || indexOffset < kHeaderSize || indexOffset > *fileSize ||
        *fileSize - indexOffset != indexSize)
        return refuse("índice fora do arquivo (arquivo truncado?)");

    std::vector<uint8_t> indexBytes;
    try {
        indexBytes.resize(indexSize);
    } catch (const std::bad_alloc&) {
        return refuse("índice ilegível");
    }
    if (indexSize > 0 && !file->readAt(indexOffset, indexBytes.data(), indexBytes.size()))
        return refuse("índice ilegível");
    embaralhar(indexBytes.data(), indexBytes.size(), ovira::data::keys::kPackageIndexSeed);
    if (crc32(indexBytes.data(), indexBytes.size()) != indexCrc) return refuse("índice corrompido");

    // The smallest record is 22 bytes, so the index bounds what the count may claim.
    entradas.reserve(std::min<size_t>(count, indexBytes.size() / 22));
    ovira::data::ByteCursor cur(indexBytes.data(), indexBytes.size());
    for (uint32_t i = 0; i < count; ++i) {
        if (!cur.has(2)) return refuse("índice curto");
        uint16_t n = cur.u16();
        if (!cur.has(size_t{n} + 20)) return refuse("índice curto");
        Entrada e;
        e.nome = cur.text(n);
        e.offset = cur.u64();
        e.tamanho = cur.u64();
        e.crc = cur.u32();
        if (e.offset < kHeaderSize || e.offset > indexOffset || e.tamanho > indexOffset - e.offset)
            return refuse("entrada fora do arquivo: " + e.nome);
        entradas.push_back(std::move(e));
    }
    // Bytes after the last record (also any index at all under a count of 0)
    // mean the count and the index disagree about what the package holds.
    if (cur.remaining() != 0) return refuse("índice com sobra");

    sortIndex();

    // Entries are read straight from a mapping of the checked file; where the
    // system cannot map it, through the descriptor.
    auto mapping = std::make_shared<const ovira::data::MappedFile>(*file, *fileSize);
    if (mapping->isMapped()) mapping_ = std::move(mapping);
    file_ = std::move(file);
    return true;
}

namespace {

// The first 16 bytes of a name as two big-endian numbers, zero-padded: when
// two names' keys differ they order the names as their bytes do, so the sort
// compares whole names only where the keys tie.
struct NameKey {
    uint64_t high = 0, low = 0;
    uint32_t position = 0;
};

NameKey keyOf(std::string_view name, uint32_t position) {
    NameKey key;
    key.position = position;
    for (size_t i = 0; i < 16; ++i) {
        const uint64_t byte = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
        (i < 8 ? key.high : key.low) |= byte << (8 * (7 - i % 8));
    }
    return key;
}

}  // namespace

void Leitor::sortIndex() {
    // Sorting small keys and moving each name once is much cheaper than
    // sorting the (name, position) pairs themselves.
    std::vector<std::string> names(entradas.size());
    std::vector<NameKey> keys(entradas.size());
    seeds_.resize(entradas.size());
    for (size_t i = 0; i < entradas.size(); ++i) {
        names[i] = normalizar(entradas[i].nome);
        keys[i] = keyOf(names[i], static_cast<uint32_t>(i));
        seeds_[i] = fnv1a32(entradas[i].nome);
    }
    std::sort(keys.begin(), keys.end(), [&](const NameKey& a, const NameKey& b) {
        if (a.high != b.high) return a.high < b.high;
        if (a.low != b.low) return a.low < b.low;
        if (const int c = names[a.position].compare(names[b.position]); c != 0) return c < 0;
        return a.position < b.position;
    });
    indice.clear();
    indice.reserve(keys.size());
    for (const NameKey& key : keys) indice.emplace_back(std::move(names[key.position]), static_cast<int>(key.position));
}

int Leitor::procurar(std::string_view name) const {
    std::string key = normalizar(name);
    auto it = std::lower_bound(indice.begin(), indice.end(), key,
                               [](const std::pair<std::string, int>& a, const std::string& b) { return a.first < b; });
    if (it == indice.end() || it->first != key) return -1;
    return it->second;
}

bool Leitor::ler(int position, std::vector<uint8_t>& out, std::string* error) const {
    if (position < 0 || static_cast<size_t>(position) >= entradas.size()) {
        out.clear();
        return fail(error, "entrada inexistente");
    }
    const Entrada& e = entradas[static_cast<size_t>(position)];
    auto readFailed = [&] {
        out.clear();
        out.shrink_to_fit();
        return fail(error, withPrefix(caminho, "não leu " + e.nome));
    };

    if (!file_ || e.tamanho > SIZE_MAX / 2) return readFailed();
    const size_t total = static_cast<size_t>(e.tamanho);
    // A buffer the caller reuses is written over where it already has bytes,
    // without zeroing them first; one too small is emptied before it grows,
    // so that its old bytes are not copied along.
    if (out.capacity() < total) out.clear();
    if (out.size() > total) out.resize(total);
    try {
        out.reserve(total);
    } catch (const std::bad_alloc&) {
        return readFailed();
    }

    // Decipher and checksum a slice at a time, so that each slice is still
    // in the nearest cache for the checksum where the two passes are apart;
    // the slice also bounds the zeroing that growing the output costs.
    constexpr size_t kSlice = 16 * 1024;
    static_assert(kSlice % kCycle == 0);
    const Keystream keystream = keystreamFor(seeds_[static_cast<size_t>(position)], total);
    if (mapping_) mapping_->prefetch(e.offset, total);
    uint32_t crc = 0;
    for (size_t done = 0; done < total;) {
        const size_t n = std::min(kSlice, total - done);
        if (out.size() < done + n) out.resize(done + n);
        uint8_t* slice = out.data() + done;
        if (mapping_) {
            MappedSlice context{slice, keystream.data(), crc};
            if (!mapping_->readGuarded(e.offset + done, n, &decipherFromMapping, &context)) return readFailed();
            crc = context.crc;
        } else {
            if (!file_->readAt(e.offset + done, slice, n)) return readFailed();
            applyKeystream(keystream.data(), slice, n, done);
            crc = crc32(slice, n, crc);
        }
        done += n;
    }
    if (crc != e.crc) {
        // A mapping reads zeros, not an error, past the end of a file cut
        // short inside the entry's last page: that is a failed read too.
        const auto sizeNow = file_->size();
        if (mapping_ && (!sizeNow || *sizeNow < e.offset + e.tamanho)) return readFailed();
        out.clear();
        out.shrink_to_fit();
        return fail(error, withPrefix(caminho, e.nome + " corrompido (CRC32)"));
    }
    return true;
}

}  // namespace qo::pacote
