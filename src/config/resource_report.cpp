/*
 * Gathers the report as a flat list of text lines: facts of the build first, then what the run's
 * data folders hold, then the settings' defaults and the presence of the table files.
 * resourceReport passes each name and value through line() and appends the result, so the order of
 * its statements is the order of the output. The fixed lists and the shared settings table supply
 * parts of the keys, so renaming an entry there renames a report line.
 */
#include "config/resource_report.h"

#include <cstdio>

#include "config/settings.h"
#include "config/ini_text.h"
#include "config/setting_options.h"
#include "data/data_roots.h"
#include "data/pacote.h"
#include "plataforma/tcp_socket.h"

namespace ovira::client {

namespace {

const char* yesNo(bool value) { return value ? "sim" : "nao"; }

// Neither part is escaped: a value that itself holds "=" goes out unchanged, so a reader has to
// split at the first "=".
std::string line(std::string_view name, std::string_view value) {
    std::string out(name);
    out += '=';
    out += value;
    return out;
}

// Ignores letter case and wants at least one character before the extension: "a.MPK" counts,
// ".mpk" alone does not.
bool endsWithMpk(const std::string& path) {
    const std::string lower = toLower(path);
    return lower.size() >= 5 && lower.compare(lower.size() - 4, 4, ".mpk") == 0;
}

}  // namespace

const std::vector<ReportCapability>& reportCapabilities() {
    static const std::vector<ReportCapability> kCapabilities = {
        {"WideItem", 0x1},        {"WideZen", 0x2},       {"WideStats", 0x4},     {"WideExp", 0x8},
        {"WideMap", 0x40},        {"Buffs64", 0x200},     {"CharsetV2", 0x400},   {"Inventory", 0x800},
        {"MonsterSkill", 0x2000}, {"KillExp64", 0x4000},  {"WideLevel", 0x8000},  {"WideGate", 0x10000},
        {"MasterLevel", 0x20000},
    };
    return kCapabilities;
}

// Each name does two jobs: it is the path below the run's tables location and the tail of the
// "tabela." key.
const std::vector<std::string>& reportTableFiles() {
    static const std::vector<std::string> kFiles = {
        "brilho_armas.txt",        "item_ids_ext.txt",         "item_models_ext.txt",
        "item_stats_ext.txt",      "item_glow_ext.txt",        "item_meshes_y14.txt",
        "item_cloths_y14.txt",     "actor_models_ext.txt",     "npc_classes_ext.txt",
        "pets_y14.txt",            "chaos_recipes_y14.txt",    "monster_skill_fx.txt",
        "monster_sounds.txt",      "skill_models.txt",         "slot_models.txt",
        "pt-br/text.tsv",          "pt-br/items_wide.tsv",     "pt-br/monsters_ext.tsv",
        "pt-br/movereq.tsv",       "hud/exp_moldura.png",      "hud/exp_preenchimento.png",
        "hud/centro_integrado.png", "hud/orbe_vida_liquido.png", "hud/toque/anel.png",
        "hud/toque/icone_auto.png", "hud/toque/icone_nomes.png", "gate-y14.txt",
        "movereq-y14.txt",
    };
    return kFiles;
}

// Scans the bytes from left to right and, at each position, takes the first fold whose bytes
// match, skipping all of them; an accented letter is two bytes. "Opções" becomes "Opcoes". Of the
// accented capitals only "Á" has an entry; others are copied byte by byte.
std::string settingsTabKey(std::string_view label) {
    struct Fold {
        std::string_view from;
        char to;
    };
    static const Fold kFolds[] = {
        {"\xC3\xA1", 'a'}, {"\xC3\xA2", 'a'}, {"\xC3\xA3", 'a'}, {"\xC3\xA9", 'e'}, {"\xC3\xAA", 'e'},
        {"\xC3\xAD", 'i'}, {"\xC3\xB3", 'o'}, {"\xC3\xB4", 'o'}, {"\xC3\xB5", 'o'}, {"\xC3\xBA", 'u'},
        {"\xC3\xA7", 'c'}, {"\xC3\x81", 'A'}, {" ", '_'},
    };
    std::string out;
    size_t pos = 0;
    while (pos < label.size()) {
        bool folded = false;
        for (const Fold& fold : kFolds) {
            if (label.substr(pos, fold.from.size()) == fold.from) {
                out += fold.to;
                pos += fold.from.size();
                folded = true;
                break;
            }
        }
        if (!folded) out += label[pos++];
    }
    return out;
}

std::vector<std::string> resourceReport(const BuildResources& resources, const BuiltInFacts& facts) {
    std::vector<std::string> out;
    const auto& options = settingOptions();

    // What was built in: independent of the run's options.
    char caps[16];
    std::snprintf(caps, sizeof caps, "0x%X", static_cast<unsigned>(facts.capabilities));
    out.push_back(line("compilado.caps", caps));
    for (const ReportCapability& cap : reportCapabilities()) {
        // With capabilities 0x41, WideItem (0x1) and WideMap (0x40) say "sim" and the rest "nao".
        // A bit without a table entry shows up only in the hexadecimal line above.
        out.push_back(line(std::string("compilado.cap.") + cap.name, yesNo((facts.capabilities & cap.bit) != 0)));
    }
    for (const std::string& label : facts.settingsTabLabels) {
        out.push_back(line("compilado.aba." + settingsTabKey(label), "sim"));
    }
    for (const SettingOption& option : options) out.push_back(line("compilado.preferencia." + option.key, "sim"));
    out.push_back(line("compilado.controle.botoes", "16"));
    out.push_back(line("compilado.raytracing", yesNo(!resources.openGlEs)));
    out.push_back(line("compilado.atualizador", "sim"));
    out.push_back(line("compilado.pacote.qopk", "sim"));
    out.push_back(line("compilado.enderecoPorNome", yesNo(facts.serverAddressByName)));
    out.push_back(line("compilado.joiasPlugin", yesNo(facts.applicableJewels)));

    // What this run finds.
    out.push_back(line("pacote.servidor", resources.server.empty() ? std::string(plataforma::kDemoHost) : resources.server));
    out.push_back(line("pacote.padroes", resources.defaults));
    out.push_back(line("pacote.perfil", resources.extendedProfile ? "estendido" : "legado"));
    out.push_back(line("pacote.monstros",
                       yesNo(!resources.monsterData.empty() && qo::pacote::existe(resources.monsterData))));
    bool hdTextures = false;
    bool hdPackages = false;
    for (const std::string& folder : resources.clientData) {
        // Packages in a folder set both flags, while an HD folder without packages sets only
        // hdTextures. The flags gather over all folders, so one hit anywhere is enough.
        const bool packages = !qo::pacote::listarPacotes(folder).empty();
        hdPackages = hdPackages || packages;
        // Named as the run names it, so "Data/" reports the folder the run uses.
        const std::string hd = gfx::hdRootFor(folder);
        hdTextures = hdTextures || packages || (!hd.empty() && qo::pacote::existe(hd));
    }
    out.push_back(line("pacote.texturasHd", yesNo(hdTextures)));
    out.push_back(line("pacote.texturasHd.qopk", yesNo(hdPackages)));
    out.push_back(line("pacote.tabelas", endsWithMpk(resources.tables) ? "qopk" : "texto"));
    out.push_back(line("pacote.exeUnico", yesNo(resources.singleExecutable)));
    out.push_back(line("pacote.conteudo", resources.updateUrl.empty() ? "nenhum" : resources.updateUrl));
    out.push_back(line("pacote.conteudo.assinado", yesNo(resources.signedContent)));

    // Silently without the pieces of the defaults that do not apply.
    Settings defaults(resources.openGlEs ? 1 : 0);
    // The overrides must be applied before the loop below reads the values, so that each "padrao."
    // line shows the default with the compiled override on top. A choice whose value has no name
    // prints nothing after the "=".
    applySettingOverrides(defaults, resources.defaults);
    for (const SettingOption& option : options) {
        out.push_back(line("padrao." + option.key, formatSettingValue(option, defaults.get(option.key))));
    }
    for (const std::string& file : reportTableFiles()) {
        // The name is joined with "/" even when the tables are a package, so existe then gets a
        // path such as "x.mpk/gate-y14.txt".
        out.push_back(line("tabela." + file, yesNo(qo::pacote::existe(resources.tables + "/" + file))));
    }
    return out;
}

}  // namespace ovira::client
