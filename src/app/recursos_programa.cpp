#include "app/recursos_programa.h"

#include "app/fontes_dados.h"
#include "app/opcoes.h"
#include "config/configuracoes.h"

#include <string_view>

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

bool allDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Four groups of 1 to 3 digits separated by ".", each at most 255.
bool isDottedQuad(std::string_view host) {
    int groups = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = host.find('.', start);
        const std::string_view group = host.substr(start, dot == std::string_view::npos ? host.npos : dot - start);
        if (!allDigits(group) || group.size() > 3 || std::stoi(std::string(group)) > 255) return false;
        ++groups;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return groups == 4;
}

// The compiled address is "host:port" with a port 1..65535 and a host that is
// a name rather than a dotted IPv4 address. The network layer's address
// parser is not part of the build yet; this is its rule for the one
// compiled-in address.
bool compiledAddressIsAName() {
    const std::string address = compiledServerAddress();
    const size_t colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    const std::string_view host = std::string_view(address).substr(0, colon);
    const std::string_view port = std::string_view(address).substr(colon + 1);
    if (!allDigits(port) || port.size() > 5) return false;
    const int number = std::stoi(std::string(port));
    if (number < 1 || number > 65535) return false;
    if (host.find(':') != std::string_view::npos) return false;
    return !isDottedQuad(host);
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
    std::fprintf(out, "pacote.rede=%s\n", kOverlayNetworkBuiltIn ? "tailscale" : "sistema");
    std::fflush(out);
    return 0;
}

}  // namespace ovira::client
