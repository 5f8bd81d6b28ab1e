// Path normalisation and resolution: the input is a path (and, after the
// first newline, a second one) looked up below a small fixed tree of data
// roots, one of them covered by a mounted package.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "data/pacote.h"
#include "data/data_roots.h"

namespace {

namespace fs = std::filesystem;

// "Local\Item.txt" = "abc" and an empty "vazio.bin".
const uint8_t kPackage[] = {
    0x51, 0x4F, 0x50, 0x4B, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x43, 0x00, 0x00, 0x00, 0x2B, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xC5, 0x07, 0xCA, 0x00, 0x00, 0x00, 0x00, 0x1B, 0xC7, 0x20, 0x26,
    0x00, 0x00, 0x00, 0x00, 0x58, 0x34, 0x2C, 0x05, 0xE0, 0x70, 0xD9, 0x64, 0x22, 0xEB, 0x8F, 0xCE, 0xD3, 0x95,
    0x8D, 0x3E, 0x5F, 0xD3, 0x54, 0x76, 0x8C, 0x4F, 0x9D, 0xFB, 0x74, 0xE8, 0x43, 0x77, 0x29, 0x84, 0xD4, 0x41,
    0xA4, 0x75, 0x65, 0x68, 0x15, 0x92, 0x00, 0x43, 0x0B, 0x51, 0x73, 0x8F, 0x89, 0xF3, 0x82, 0x46, 0x6F, 0x86,
    0x5A, 0x33, 0xE3, 0x5E, 0xE5, 0x05, 0xD7, 0x81, 0x8B, 0xE1, 0x99, 0xC8, 0xD4, 0xA5, 0x07, 0xBA, 0xA3, 0x95,
    0xCE, 0xCD,
};

// Disk fixture shared by the whole process: the constructor writes three roots and a package, then
// mounts the package over R3, and the destructor deletes everything. The process id in the folder
// name keeps parallel fuzzer processes apart.
struct Tree {
    std::string base, r1, r2, r3;
    Tree() {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        base = std::string(dir) + "/ovira_fuzz_caminho_" + std::to_string(getpid());
        r1 = base + "/R1";
        r2 = base + "/R2";
        r3 = base + "/R3";
        write(r1 + "/Player/Player.bmd", "a");
        // On a case-sensitive file system this is a second file beside the one above, so a lookup
        // that ignores case meets two candidates.
        write(r1 + "/player/PLAYER.BMD", "b");
        write(r1 + "/MonsterY14/m1.bmd", "c");
        write(r2 + "/Monster/M1.bmd", "d");
        write(r2 + "/Local/Item.txt", "e");
        write(r3 + "/Local/Item.txt", "hidden by the package");
        // The length is passed explicitly because the package contains zero bytes; built from the
        // pointer alone, the string would end after five.
        write(base + "/pacote.mpk", std::string(reinterpret_cast<const char*>(kPackage), sizeof kPackage));
        // Mounting comes last, once the package file is written. That file lies beside R3, outside
        // the root it covers.
        qo::pacote::montar(r3, base + "/pacote.mpk");
    }
    ~Tree() {
        std::error_code ec;
        fs::remove_all(base, ec);
    }
    static void write(const std::string& path, const std::string& bytes) {
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the mount needs them.
        std::ofstream(path, std::ios::binary) << bytes;
    }
};

// Tells whether a normalised path still holds a backslash, a doubled slash, an ASCII capital or a
// trailing slash. An empty path passes.
bool invariantBroken(const std::string& n) {
    if (n.find('\\') != std::string::npos || n.find("//") != std::string::npos) return true;
    for (char c : n)
        if (c >= 'A' && c <= 'Z') return true;
    // The length test lets "/" stand alone, while "a/" counts as broken.
    return n.size() > 1 && n.back() == '/';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tree tree;
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t newline = input.find('\n');
    // Without a newline the count is npos, so the whole input becomes the first path and the
    // second is empty. Only the first newline splits: "a\nb\nc" gives "a" and "b\nc".
    std::string first = input.substr(0, newline);
    std::string second = newline == std::string::npos ? std::string() : input.substr(newline + 1);

    for (const std::string& p : {first, second}) {
        std::string n = qo::pacote::normalizar(p);
        // Normalising must be idempotent: a second pass may change nothing.
        if (invariantBroken(n) || qo::pacote::normalizar(n) != n) __builtin_trap();
        // The hash must not depend on spelling, so raw and normalised forms have to agree.
        if (qo::pacote::fnv1a32(p) != qo::pacote::fnv1a32(n)) __builtin_trap();
        ovira::gfx::classicFolderVariant(p);
        // Resolution never leaves a root on disk, so reading what it finds is safe.
        for (const std::string* root : {&tree.r1, &tree.r2, &tree.r3}) {
            std::string real = ovira::data::resolveDataPath(*root, p);
            // An empty result is accepted; anything else must begin with the root's own text.
            if (!real.empty() && real.compare(0, root->size(), *root) != 0) __builtin_trap();
        }
        qo::pacote::coberto(tree.r3 + "/" + p);
        qo::pacote::existe(tree.r3 + "/" + p);
        qo::pacote::caminhoNoPacote(tree.r3, p);
        // Everything below the mount root, "../" included, is served from the
        // package only, so this read never reaches the disk.
        if (!qo::pacote::coberto(tree.r3 + "/" + p)) __builtin_trap();
        std::vector<uint8_t> out;
        qo::pacote::lerArquivo(tree.r3 + "/" + p, out);
    }
    // The mounted root sits between the two disk roots, so one search list mixes both kinds.
    ovira::gfx::Assets assets(tree.r1 + ";" + tree.r3 + ";" + tree.r2, nullptr);
    std::vector<uint8_t> out;
    assets.readFile(first, out);
    assets.readFile(second, out);
    std::string error;
    // The cast comes before the subtraction, so a one-byte first path gives -2 rather than a huge
    // unsigned number.
    ovira::gfx::checkHdSize(static_cast<int>(first.size()) - 3, static_cast<int>(second.size()),
                            static_cast<int>(size), static_cast<int>(size % 7), &error);
    return 0;
}
