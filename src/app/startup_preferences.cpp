/*
 * Builds a run's preferences by stacking layers, each written over the one before. Older files are
 * first carried into the store, so values migrated now already count in this run; then come the
 * table's defaults, the compiled overrides, the stored values and last the command line. The hunt
 * settings are read separately from the same store, after their own file has been carried over.
 * Bad values are reported on err and counts of migrated keys on out, and none of them stops the
 * start-up.
 */
#include "app/startup_preferences.h"

#include <optional>
#include <vector>

#include "app/data_sources.h"
#include "app/launch_options.h"
#include "config/ini_text.h"
#include "config/migration.h"
#include "plataforma/atomic_file.h"

namespace ovira::client {

void migrateOlderSettingsFiles(prefs::Store& store, int kind, const std::string& baseFolder,
                               const std::map<std::string, std::string>& legacyIni, std::FILE* out, std::FILE* err) {
    // Without the program's folder, a relative name would read whatever file
    // the current folder happens to hold.
    if (kind == 2 && !baseFolder.empty()) {
        // The name is joined without a separator, so baseFolder must already end with one;
        // caca.ini below needs the same.
        prefs::IniStore older(baseFolder + "ovira-config.ini");
        const int copied = copyPrefsKeys(store, older, migratedPrefsKeys());
        if (copied > 0) {
            std::fprintf(out, "preferencias: %d valor(es) de %s levados para HKCU\\%s\n", copied, "ovira-config.ini",
                         prefs::RegistryStore::kRegistryKeyPath);
        }
    }

    const LegacyMigrationResult result = migrateLegacySettings(store, legacyIni, 0);
    for (const std::string& entry : result.rejected) {
        std::fprintf(err, "aviso: ovira.ini %s inv\xC3\xA1lido; n\xC3\xA3o migrado\n", entry.c_str());
    }
    if (result.migrated > 0) {
        std::fprintf(out,
                     "configuracoes: %d chave(s) do ovira.ini levadas para o armazenamento das prefer\xC3\xAAncias\n",
                     result.migrated);
    }
    if (!result.legacyKeysFound.empty()) {
        std::fprintf(out,
                     "configuracoes: o ovira.ini ainda tem %zu chave(s) de apar\xC3\xAAncia (j\xC3\xA1 no registro; "
                     "podem sair do arquivo)\n",
                     result.legacyKeysFound.size());
    }
}

StartupPreferences openStartupPreferences(const LaunchOptions& options, const std::string& baseFolder,
                                          std::FILE* out, std::FILE* err) {
    StartupPreferences result;
    result.persist = !options.headless;
    result.baseFolder = baseFolder;
    // The kind is settled before the store is made, because both makePrefsStore and the migration
    // act on it: only kind 2 takes in ovira-config.ini.
    result.kind = prefsStoreKind(options.headless, options.configFile, true);
    result.store = makePrefsStore(result.kind, options.configFile, baseFolder);

    migrateOlderSettingsFiles(*result.store, result.kind, baseFolder, options.legacyIni, out, err);

    result.settings = Settings(0);
    std::vector<std::string> rejected;
    // Runs before loadSettings, so a stored value wins over a compiled override, and that override
    // wins over the table's default.
    applySettingOverrides(result.settings, kCompiledSettingOverrides, &rejected);
    for (const std::string& entry : rejected) {
        std::fprintf(err, "aviso: OVIRA_PADROES %s inv\xC3\xA1lido; fica o padr\xC3\xA3o\n", entry.c_str());
    }
    loadSettings(*result.store, result.settings);
    applyCommandLineAppearance(options, result.settings, err);
    std::fprintf(out, "%s\n", describeSettings(result.settings).c_str());
    return result;
}


HuntConfig loadStartupHuntSettings(prefs::Store& store, const std::string& baseFolder, std::FILE* out,
                                   std::FILE* err) {
    if (!baseFolder.empty()) {
        std::string text;
        // A missing or unreadable file is simply not migrated.
        if (plataforma::readEntireFile(baseFolder + "caca.ini", text) == plataforma::ReadResult::Ok) {
            const int written = migrateHuntFile(store, text);
            if (written > 0) std::fprintf(out, "configuracoes: %d chave(s) do caca.ini migradas\n", written);
        }
    }
    // A stored value the reader refuses was migrated once and stays in the
    // store, where a later edit of caca.ini never reaches it: it alone falls
    // back to its default, and the warning names the store's key, which the
    // panel's hunt tab rewrites.
    std::vector<std::string> keys = huntSettingKeys();
    // Returning true removes the key from the list. A key with nothing stored stays in it and is
    // no error; a key whose stored value is refused leaves it, so loadHuntSettings is not asked
    // for that value and one bad entry does not spoil the parse of the others.
    std::erase_if(keys, [&](const std::string& key) {
        const std::optional<std::string> value = store.getString(kHuntKeyPrefix + key);
        if (!value) return false;
        const std::string problem = huntValueError(key, *value);
        if (problem.empty()) return false;
        std::fprintf(err,
                     "aviso: prefer\xC3\xAAncias %s%s: %s; essa chave da ca\xC3\xA7\x61 fica com o padr\xC3\xA3o "
                     "(mude na aba Ca\xC3\xA7\x61)\n",
                     kHuntKeyPrefix, key.c_str(), problem.c_str());
        return true;
    });
    HuntConfig config;
    std::string error;
    if (!parseHuntConfig(loadHuntSettings(store, keys), config, &error)) {
        std::fprintf(err, "aviso: %s; ca\xC3\xA7\x61 com o padr\xC3\xA3o\n", error.c_str());
    }
    return config;
}

}  // namespace ovira::client
