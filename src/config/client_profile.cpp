/*
 * Reads the "key=value" profile text into a ClientProfile and works out the folders it names.
 * loadProfileFile reads the file and hands the text to parseClientProfile, which cleans each line
 * and lets storeKey pick the field. The path helpers work on plain strings and are independent of
 * the record; resolveRootList and findTablesFolder both build on joinPath.
 */
#include "config/client_profile.h"

#include <filesystem>

#include "config/ini_text.h"
#include "plataforma/atomic_file.h"
#include "plataforma/ascii.h"

namespace ovira::client {

namespace {

// Expects the key in lower case and the value trimmed, as parseClientProfile passes them. Choice
// words are stored in lower case, while names such as servidor and dados keep their spelling. A
// repeated key overwrites the earlier value.
void storeKey(ClientProfile& p, const std::string& key, std::string_view value) {
    const std::string lower = toLower(value);
    if (key == "servidor") p.servidor = value;
    else if (key == "dados") p.dados = value;
    else if (key == "tabelas") p.tabelas = value;
    else if (key == "tamanho") p.tamanho = value;
    else if (key == "brilhoarmas") p.brilhoArmas = lower;
    else if (key == "interface") p.interfaceStyle = lower;
    else if (key == "brilhoqualidade") p.brilhoQualidade = lower;
    else if (key == "brilhooutros") p.brilhoOutros = lower;
    else if (key == "rastroarma") p.rastroArma = lower;
    else if (key == "brilhoarmaduras") p.brilhoArmaduras = lower;
    else if (key == "brilhoasas") p.brilhoAsas = lower;
    else if (key == "texturashd") {
        p.texturasHd = value;
        // Tells a key that was given, even with an empty value, from one that is absent.
        p.texturasHdGiven = true;
    } else if (key == "tripulacaointro") {
        // Anything except these words switches it on, an empty value included.
        p.tripulacaoIntro = !(lower == "0" || lower == "nao" || lower == "n\xC3\xA3o" || lower == "false" ||
                              lower == "nenhuma" || lower == "desligada");
        p.tripulacaoIntroGiven = true;
    } else if (key == "bloom") p.bloom = lower;
    else if (key == "bloomintensidade") p.bloomIntensidade = lower;
    else if (key == "bloomraio") p.bloomRaio = lower;
    else if (key == "bloomqualidade") p.bloomQualidade = lower;
    else if (key == "distorcaocalor") p.distorcaoCalor = lower;
    else if (key == "antiserrilhado") p.antiserrilhado = lower;
    else if (key == "raytracing") p.rayTracing = lower;
    else if (key == "rtsombras") p.rtSombras = lower;
    else if (key == "rtoclusao") p.rtOclusao = lower;
    else if (key == "rtqualidade") p.rtQualidade = lower;
    else if (key == "rtresolucao") p.rtResolucao = lower;
    else if (key == "rtforca") p.rtForca = lower;
    else if (key == "rtraioao") p.rtRaioAo = lower;
    else if (key == "download") p.download = value;
    else if (key == "downloadhd") p.downloadHd = (lower == "1" || lower == "sim");
    else if (key == "perfil") p.perfil = lower;
    else if (key == "monstros") p.monstros = value;
    else if (key == "qualidade") p.qualidade = lower;
    else if (key == "escalaui") p.escalaUi = lower;
}

// Judges by text alone, the same on every platform: a colon in second place, as in "D:data", or a
// leading slash of either kind.
bool isAbsoluteItem(std::string_view item) {
    if (item.size() >= 2 && item[1] == ':') return true;
    return !item.empty() && (item[0] == '/' || item[0] == '\\');
}

}  // namespace

bool ClientProfile::isExtended() const {
    const std::string word = toLower(perfil);
    return word == "estendido" || word == "extended";
}

ClientProfile parseClientProfile(std::string_view text) {
    ClientProfile profile;
    // A byte order mark left in place would stick to the first key and make it unknown.
    for (const std::string_view raw : splitLines(withoutByteOrderMark(text), false)) {
        const std::string_view line = trimAscii(raw);
        // Section headers are skipped like comments, so a key means the same under any of them.
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
        // The first '=' splits the line; later ones belong to the value, so "servidor=a=b" stores
        // "a=b".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        storeKey(profile, toLower(trimAscii(line.substr(0, eq))), trimAscii(line.substr(eq + 1)));
    }
    return profile;
}

bool loadProfileFile(const std::string& path, ClientProfile& profile) {
    // A folder of that name, or a read error half-way, is as good as no file:
    // the record keeps what it had rather than being reset to the defaults.
    std::string text;
    if (plataforma::readEntireFile(path, text) != plataforma::ReadResult::Ok) return false;
    // Replaces the whole record: keys absent from the file return to their defaults.
    profile = parseClientProfile(text);
    return true;
}

std::string joinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string out(folder);
    if (folder.back() != '/' && folder.back() != '\\') out += '/';
    out += name;
    return out;
}

// With the base "/opt/ovira", the list "data; /mnt/x;;" becomes "/opt/ovira/data;/mnt/x".
std::string resolveRootList(std::string_view list, std::string_view baseFolder) {
    std::string out;
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t end = list.find(';', pos);
        if (end == std::string_view::npos) end = list.size();
        const std::string_view item = trimAscii(list.substr(pos, end - pos));
        pos = end + 1;
        if (!item.empty()) {
            // The separator goes in only before a kept item, so dropped ones leave no doubled ';'.
            if (!out.empty()) out += ';';
            out += isAbsoluteItem(item) ? std::string(item) : joinPath(baseFolder, item);
        }
        if (end == list.size()) break;
    }
    return out;
}

std::string findTablesFolder(std::string_view folder, std::string_view fallback) {
    // Without this test an empty folder would make joinPath return plain "tabelas", to be looked
    // up in the working directory.
    if (!folder.empty()) {
        const std::string tables = joinPath(folder, "tabelas");
        std::error_code ec;
        // The error_code overload turns an unreadable path into false instead of an exception,
        // which leads to the fallback.
        if (std::filesystem::is_regular_file(std::filesystem::u8path(tables + "/actor_models.txt"), ec)) return tables;
    }
    return std::string(fallback);
}

}  // namespace ovira::client
