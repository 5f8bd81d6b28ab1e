#include "app/recursos_programa.h"

#include "app/fontes_dados.h"
#include "app/opcoes.h"
#include "config/configuracoes.h"
#include "net/soquete.h"
#include "plataforma/processo.h"

namespace ovira::client {

namespace {

// The settings panel's tabs for a desktop context with ray tracing and touch
// controls, which is every tab. The panel that owns these labels is not part
// of the build yet; this list follows its tab order and labels.
const std::vector<std::string>& allSettingsTabLabels() {
    static const std::vector<std::string> kLabels = {
        "Jogo",      "V\xC3\xAD" "deo", "Gr\xC3\xA1" "ficos", "Efeitos",  "Ray tracing",       "Interface",
        "Som",       "Ca\xC3\xA7" "a",  "Toque",           "Controle", "Bot\xC3\xB5" "es",
    };
    return kLabels;
}

// The jewels that are applied onto another item. The item rules that own
// this are not part of the build yet.
bool isApplicableJewelNumber(int item) { return (item >= 409 && item <= 413) || item == 475 || item == 478; }

// The compiled address parses as "host:port" and its host is a name rather
// than a dotted IPv4 address.
bool compiledAddressIsAName() {
    std::string host;
    return ovira::parseServerAddress(compiledServerAddress(), &host) && !ovira::isDottedIPv4(host);
}

std::vector<std::string> splitClientData(const std::string& list) {
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

}  // namespace

BuildResources buildResourcesFor(const LaunchOptions& options) {
    BuildResources resources;
    resources.server = compiledServerAddress();
    resources.defaults = kCompiledSettingOverrides;
    resources.extendedProfile = options.extendedProfile;
    resources.tables = options.tables.empty() ? defaultClientDataFolder() : options.tables;
    resources.monsterData = options.monsterData;
    resources.clientData = splitClientData(options.clientData);
    resources.updateUrl = compiledUpdateUrl();
    resources.signedContent = true;
    resources.singleExecutable = true;
    resources.openGlEs = false;
    return resources;
}

BuiltInFacts builtInFacts() {
    BuiltInFacts facts;
    facts.capabilities = extendedIdentity().capabilities;
    facts.settingsTabLabels = allSettingsTabLabels();
    facts.serverAddressByName = compiledAddressIsAName();
    facts.applicableJewels = isApplicableJewelNumber(409) && isApplicableJewelNumber(475) && isApplicableJewelNumber(478);
    return facts;
}

int printResourcesReport(const LaunchOptions& options, std::FILE* out) {
    resolveTablesSource(options.tables);
    std::fprintf(out, "ovira %s\n", compiledBuildId().c_str());
    for (const std::string& line : resourceReport(buildResourcesFor(options), builtInFacts())) {
        std::fprintf(out, "%s\n", line.c_str());
    }
    std::fprintf(out, "pacote.rede=%s\n", plataforma::redeDoJogoEmbutida() ? "embutida" : "sistema");
    std::fflush(out);
    return 0;
}

}  // namespace ovira::client
