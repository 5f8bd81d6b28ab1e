// The process-wide mount list and the reads that go through it.
#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "data/disk_file.h"
#include "data/pacote.h"
#include "plataforma/ascii.h"

namespace qo::pacote {

namespace {

// Lookups walk mounts from the front, so insertion order is priority. The mutex guards the vector,
// and a Montagem pointer taken from it is good only while the lock is held, because push_back may
// move the elements.
struct MountList {
    std::mutex mutex;
    std::vector<Montagem> mounts;
};

MountList& mountList() {
    static MountList instance;
    return instance;
}

// Three outcomes: not covered; covered with position -1, where no package has the entry; covered
// with a position, where mount is the package that has it.
struct Resolution {
    bool covered = false;
    const Montagem* mount = nullptr;  // the covering mount
    int position = -1;                // entry in mount->leitor, or -1
};

// Must be called with the mount list's mutex held.
Resolution locate(const std::vector<Montagem>& mounts, const std::string& path) {
    std::string n = normalizar(path);
    Resolution r;
    for (const Montagem& m : mounts) {
        const std::string& root = m.raizNormalizada;
        // The root itself is covered but names no entry, so position stays -1 unless another mount
        // supplies one.
        if (n == root) {
            r.covered = true;
            if (!r.mount) r.mount = &m;
            continue;
        }
        // The separator test stops a root from matching a longer sibling name. With root "a/b",
        // "a/b/c.txt" passes and looks up "c.txt", while "a/bc/x" fails because its character 3 is
        // 'c'.
        if (n.size() > root.size() + 1 && n.compare(0, root.size(), root) == 0 && n[root.size()] == '/') {
            r.covered = true;
            int pos = m.leitor->procurar(std::string_view(n).substr(root.size() + 1));
            if (pos >= 0) {
                r.mount = &m;
                r.position = pos;
                return r;
            }
            // Remember the first covering mount but keep looking, since a later package under the
            // same root may have the entry.
            if (!r.mount) r.mount = &m;
        }
    }
    return r;
}

std::string withoutTrailingSeparators(std::string text) {
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

}  // namespace

bool montar(const std::string& root, const std::string& package, std::string* error) {
    std::string normalizedRoot = normalizar(root);
    std::string normalizedPackage = normalizar(package);
    auto& l = mountList();
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        for (const Montagem& m : l.mounts)
            if (m.raizNormalizada == normalizedRoot && normalizar(m.leitor->caminho) == normalizedPackage) return true;
    }
    // Opening reads the whole index; readers must not wait for that.
    auto reader = std::make_shared<Leitor>();
    if (!reader->abrir(package, error)) return false;
    std::lock_guard<std::mutex> lock(l.mutex);
    // Lookups compare the normalized root; the root as the caller spelled it is kept for the paths
    // caminhoNoPacote builds.
    l.mounts.push_back(Montagem{std::move(normalizedRoot), root, std::move(reader)});
    return true;
}

// Looks exactly one level down: packages lying directly in folder or deeper than its subfolders
// are not found. A folder that cannot be opened gives an empty list.
std::vector<std::string> listarPacotes(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    fs::directory_iterator folders(fs::path(folder), ec);
    if (ec) return out;
    for (const fs::directory_entry& sub : folders) {
        std::error_code e2;
        if (!sub.is_directory(e2)) continue;
        fs::directory_iterator files(sub.path(), e2);
        if (e2) continue;
        for (const fs::directory_entry& file : files) {
            std::error_code e3;
            if (!file.is_regular_file(e3)) continue;
            std::string name = ovira::toLower(file.path().filename().string());
            // Eight characters is the shortest "hd-" name with something before the extension:
            // "hd-a.mpk" passes, "hd-.mpk" has seven and does not.
            bool hd = name == "hd.mpk" || (name.size() >= 8 && name.compare(0, 3, "hd-") == 0 &&
                                           name.compare(name.size() - 4, 4, ".mpk") == 0);
            if (hd) out.push_back(file.path().string());
        }
    }
    // Directory order is unspecified, and montarPasta mounts in this order, so sorting fixes which
    // package wins. Within one subfolder "hd-1.mpk" comes before "hd.mpk", because '-' sorts
    // before '.'.
    std::sort(out.begin(), out.end());
    return out;
}

std::string raizHd(const std::string& folder) { return withoutTrailingSeparators(folder) + "/@hd"; }

// A package that fails does not stop the rest; its reason is appended to error after "; ".
// Packages that were already mounted count too, since montar returns true for them.
int montarPasta(const std::string& folder, std::string* error) {
    int mounted = 0;
    std::string root = raizHd(folder);
    for (const std::string& package : listarPacotes(folder)) {
        std::string reason;
        if (montar(root, package, &reason)) {
            ++mounted;
        } else if (error) {
            if (!error->empty()) *error += "; ";
            *error += reason;
        }
    }
    return mounted;
}

bool coberto(const std::string& path) {
    auto& l = mountList();
    std::lock_guard<std::mutex> lock(l.mutex);
    return locate(l.mounts, path).covered;
}

bool existe(const std::string& path) {
    {
        auto& l = mountList();
        std::lock_guard<std::mutex> lock(l.mutex);
        Resolution r = locate(l.mounts, path);
        // For a covered path the packages alone decide; a file of that name on disk is not
        // considered.
        if (r.covered) return r.position >= 0;
    }
    if (path.empty()) return false;
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(path), ec);
}

std::string caminhoNoPacote(const std::string& base, const std::string& relative) {
    auto& l = mountList();
    std::lock_guard<std::mutex> lock(l.mutex);
    Resolution r = locate(l.mounts, base + "/" + relative);
    if (!r.covered || r.position < 0) return {};
    return withoutTrailingSeparators(r.mount->raiz) + "/" + r.mount->leitor->entradas[static_cast<size_t>(r.position)].nome;
}

// The result says whether a mount covers the path, not whether the read worked. A missing entry
// also returns true, with the reason in error, so callers must check both.
bool lerDoPacote(const std::string& path, std::vector<uint8_t>& out, std::string* error, bool* isCovered) {
    out.clear();
    std::shared_ptr<const Leitor> reader;
    int position = -1;
    {
        auto& l = mountList();
        std::lock_guard<std::mutex> lock(l.mutex);
        Resolution r = locate(l.mounts, path);
        if (isCovered) *isCovered = r.covered;
        if (!r.covered) return false;
        if (r.position < 0) {
            if (error) *error = "não está no pacote: " + path;
            return true;
        }
        // Hold the package itself, not the list, while reading.
        reader = r.mount->leitor;
        position = r.position;
    }
    reader->ler(position, out, error);
    return true;
}

bool lerArquivo(const std::string& path, std::vector<uint8_t>& out, std::string* error) {
    std::string reason;
    // An empty reason is the sign of success here. A covered path that fails ends here and does
    // not fall back to the disk.
    if (lerDoPacote(path, out, &reason)) {
        if (reason.empty()) return true;
        if (error) *error = std::move(reason);
        return false;
    }
    if (!ovira::data::readWholeDiskFile(path, out)) {
        if (error) *error = "cannot open " + path;
        return false;
    }
    return true;
}

// A failed read shows as failbit, which readText tests through good(); an empty file leaves the
// stream good with no content.
Arquivo::Arquivo(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!lerArquivo(path, bytes)) {
        setstate(std::ios::failbit);
        return;
    }
    str(std::string(bytes.begin(), bytes.end()));
}

}  // namespace qo::pacote
