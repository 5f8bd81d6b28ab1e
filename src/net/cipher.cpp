/*
 * Turns plain bytes into checked 11-byte blocks and back, and fills the key sets that drive this
 * from two files. Enciphering cuts the input into 8-byte blocks, chains four 16-bit words through
 * a modular multiplication, and packs the results as 18-bit values ahead of a count byte and a
 * check byte. Deciphering unpacks them, undoes the chain from its last value, and stops at the
 * first block that fails its check. Loading parses both files into local sets and assigns them
 * together, so a failure leaves the old keys in place.
 */
#include "net/cipher.h"

#include <algorithm>
#include <fstream>

#include "data/classic_keys.h"
#include "data/byte_cursor.h"
#include "net/pacote.h"

namespace ovira {
namespace {

// Each enciphered value takes 18 bits of the output, counted from the most
// significant bit of byte 0: its low byte, then its next byte (each most
// significant bit first), then bit 17, then bit 16. Value i starts at bit
// 18 * i, so its bits lie within the four bytes from byte 18 * i / 8.
uint32_t packOrder(uint32_t value) {
    // Value 0x20001 becomes 0x402: its low byte 1 lands at bit 10, and bit 17 lands at bit 1.
    return ((value & 0xFF) << 10) | (((value >> 8) & 0xFF) << 2) | (((value >> 17) & 1) << 1) | ((value >> 16) & 1);
}

uint32_t unpackOrder(uint32_t chunk) {
    // The first term has no mask, so chunk must already be cut to 18 bits, as getValue does.
    return (chunk >> 10) | (((chunk >> 2) & 0xFF) << 8) | (((chunk >> 1) & 1) << 17) | ((chunk & 1) << 16);
}

void putValue(uint8_t* out, int index, uint32_t value) {
    const int bit = 18 * index;
    // Index 1 starts at bit 18, so it goes to bytes 2 to 5 with a shift of 12. Index 3 starts at
    // bit 54 and ends exactly with byte 8; its shift of 8 leaves byte 9 unchanged.
    const int shift = 32 - 18 - bit % 8;
    const uint32_t word = (packOrder(value) & 0x3FFFF) << shift;
    uint8_t* at = out + bit / 8;
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(at[i] | (word >> (24 - 8 * i)));
}

uint32_t getValue(const uint8_t* in, int index) {
    const int bit = 18 * index;
    const int shift = 32 - 18 - bit % 8;
    const uint8_t* at = in + bit / 8;
    const uint32_t word = readU32be(at);
    return unpackOrder((word >> shift) & 0x3FFFF);
}

// A never-loaded set has moduli of 0; taking the value unchanged keeps such
// a codec from dividing by zero (loaded sets are refused with a modulus 0).
uint32_t mulMod(uint32_t value, uint32_t key, uint32_t modulus) {
    const uint32_t product = value * key;  // wraps modulo 2^32 on purpose
    return modulus != 0 ? product % modulus : product;
}

uint8_t checkByte(const uint8_t* plain) {
    uint8_t c = 0xF8;
    for (size_t i = 0; i < kPlainBlock; ++i) c ^= plain[i];
    return c;
}

uint32_t readU32(const uint8_t* p) { return static_cast<uint32_t>(data::readLittleEndian(p, 4)); }

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Key files are tiny; anything much larger is refused by its size without
// being read into memory.
bool readKeyFile(const std::string& path, std::vector<uint8_t>& bytes, size_t& size) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff end = in.tellg();
    if (end < 0) return false;
    size = static_cast<size_t>(end);
    bytes.clear();
    // Still a success: bytes stays empty while size holds the real length, and load() uses that
    // mismatch to report the size.
    if (size > 4096) return true;
    in.seekg(0);
    bytes.resize(size);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return false;
    return true;
}

}  // namespace

bool CipherKeySet::usable() const {
    // The limit itself is allowed, since a remainder under modulus 2^18 is at most 2^18 - 1 and
    // still fits in 18 bits.
    return std::all_of(modulus.begin(), modulus.end(), [](uint32_t m) { return m != 0 && m <= kMaxModulus; });
}

void CipherKeySet::encryptBlock(const uint8_t* plain, int count, uint8_t* out) const {
    uint32_t w[4];
    for (int i = 0; i < 4; ++i) w[i] = static_cast<uint32_t>(plain[2 * i]) | (static_cast<uint32_t>(plain[2 * i + 1]) << 8);

    uint32_t e[4];
    e[0] = mulMod(w[0] ^ xorKey[0], key[0], modulus[0]);
    for (int i = 1; i < 4; ++i) e[i] = mulMod(w[i] ^ (e[i - 1] & 0xFFFF) ^ xorKey[i], key[i], modulus[i]);

    uint32_t s[4];
    // Each value is masked with the still unmasked one after it, so the last goes out as it is and
    // gives decryptBlock its starting point.
    for (int i = 0; i < 3; ++i) s[i] = e[i] ^ xorKey[i] ^ (e[i + 1] & 0xFFFF);
    s[3] = e[3];

    // putValue ORs its bits in, because neighbouring values share bytes; leftovers in out would
    // corrupt them.
    std::fill(out, out + kCipherBlock, uint8_t{0});
    for (int i = 0; i < 4; ++i) putValue(out, i, s[i]);
    const uint8_t c = checkByte(plain);
    // For eight zero bytes and a count of 3, the check byte is 0xF8 and this byte is 0xC6; XORing
    // both with 0x3D gives 3 again.
    out[9] = static_cast<uint8_t>(c ^ static_cast<uint8_t>(count) ^ 0x3D);
    out[10] = c;
}

bool CipherKeySet::decryptBlock(const uint8_t* in, uint8_t* out, int* count) const {
    uint32_t s[4];
    for (int i = 0; i < 4; ++i) s[i] = getValue(in, i);

    // Unmasking must run from the last value to the first, as each step needs the recovered value
    // after it.
    const uint32_t b = s[2] ^ (s[3] & 0xFFFF) ^ xorKey[2];
    const uint32_t h = s[1] ^ (b & 0xFFFF) ^ xorKey[1];
    const uint32_t g = s[0] ^ (h & 0xFFFF) ^ xorKey[0];

    uint32_t w[4];
    w[0] = mulMod(g, key[0], modulus[0]) ^ xorKey[0];
    // The whole previous value can be XORed in, though enciphering used only its low 16 bits,
    // because just the low 16 bits of each word are stored below.
    w[1] = mulMod(h, key[1], modulus[1]) ^ xorKey[1] ^ g;
    w[2] = mulMod(b, key[2], modulus[2]) ^ xorKey[2] ^ h;
    w[3] = mulMod(s[3], key[3], modulus[3]) ^ xorKey[3] ^ b;
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = static_cast<uint8_t>(w[i]);
        out[2 * i + 1] = static_cast<uint8_t>(w[i] >> 8);
    }
    if (count) *count = in[10] ^ in[9] ^ 0x3D;
    // The output and count are already written when this returns false, so callers must test the
    // result before using either.
    return in[10] == checkByte(out);
}

std::vector<uint8_t> CipherKeySet::encrypt(const uint8_t* plain, size_t size) const {
    std::vector<uint8_t> out;
    out.reserve((size + kPlainBlock - 1) / kPlainBlock * kCipherBlock);
    uint8_t block[kPlainBlock];
    uint8_t enciphered[kCipherBlock];
    for (size_t at = 0; at < size; at += kPlainBlock) {
        const size_t n = std::min(kPlainBlock, size - at);
        // Clearing on every pass keeps bytes of the previous block out of a short last one. Ten
        // bytes give two blocks, with counts 8 and 2, and 22 bytes of output.
        std::fill(block, block + kPlainBlock, uint8_t{0});
        std::copy_n(plain + at, n, block);
        encryptBlock(block, static_cast<int>(n), enciphered);
        out.insert(out.end(), enciphered, enciphered + kCipherBlock);
    }
    return out;
}

bool CipherKeySet::decrypt(const uint8_t* in, size_t size, std::vector<uint8_t>& out) const {
    if (size % kCipherBlock != 0) return false;
    uint8_t block[kPlainBlock];
    for (size_t at = 0; at < size; at += kCipherBlock) {
        int count = 0;
        if (!decryptBlock(in + at, block, &count)) return false;
        // The count comes from the input and can be as high as 255; without this test the insert
        // would read past block. Blocks appended before a failure stay in out.
        if (count > static_cast<int>(kPlainBlock)) return false;
        out.insert(out.end(), block, block + count);
    }
    return true;
}

bool parseKeyFile(const uint8_t* bytes, size_t size, CipherKeySet& set, std::string* error) {
    if (size != kKeyFileSize) {
        setError(error, "key file must be 54 bytes, got " + std::to_string(size));
        return false;
    }
    const uint16_t header = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    if (header != kKeyFileHeader || readU32(bytes + 2) != kKeyFileSize) {
        setError(error, "bad key file header");
        return false;
    }
    const auto& masks = data::keys::kKeyFileMasks;
    CipherKeySet parsed;
    for (int i = 0; i < 4; ++i) {
        // Three groups of four little-endian words follow the 6-byte head, at offsets 6, 22 and
        // 38, and end at byte 54. The same four masks serve each group.
        parsed.modulus[i] = readU32(bytes + 6 + 4 * i) ^ masks[i];
        parsed.key[i] = readU32(bytes + 22 + 4 * i) ^ masks[i];
        parsed.xorKey[i] = readU32(bytes + 38 + 4 * i) ^ masks[i];
    }
    // A modulus of 0 would divide by zero on the first enciphered frame, and
    // one above 2^18 gives values that the 18-bit packing silently cuts.
    if (!parsed.usable()) {
        setError(error, "bad key file modulus");
        return false;
    }
    set = parsed;
    return true;
}

bool parseKeyFile(const std::vector<uint8_t>& bytes, CipherKeySet& set, std::string* error) {
    return parseKeyFile(bytes.data(), bytes.size(), set, error);
}

bool CipherKeys::load(const std::string& folder, std::string* error) {
    struct File {
        const char* name;
        const char* tag;
        std::vector<uint8_t> bytes;
        size_t size = 0;
    };
    File files[2] = {{"Enc1.dat", "Enc1: ", {}, 0}, {"Dec2.dat", "Dec2: ", {}, 0}};
    for (File& f : files) {
        const std::string path = folder + "/" + f.name;
        if (!readKeyFile(path, f.bytes, f.size)) {
            setError(error, "cannot read " + path);
            return false;
        }
    }
    CipherKeySet sets[2];
    for (int i = 0; i < 2; ++i) {
        std::string why;
        // A size mismatch means readKeyFile skipped the contents; the comma expression then sets
        // the reason and yields false.
        const bool ok = files[i].bytes.size() == files[i].size
                            ? parseKeyFile(files[i].bytes, sets[i], &why)
                            : (why = "key file must be 54 bytes, got " + std::to_string(files[i].size), false);
        if (!ok) {
            setError(error, files[i].tag + why);
            return false;
        }
    }
    encryption = sets[0];
    decryption = sets[1];
    return true;
}

}  // namespace ovira
