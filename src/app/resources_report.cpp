/*
 * Gathers what was compiled in and what the launch options chose into two records, passes both to
 * resourceReport and prints the lines it returns. printResourcesReport drives the run: it resolves
 * the tables source first, then builds the records, and sets the report between the build id and
 * the network line. The helpers in the unnamed namespace each work out one field of those records.
 */
#include "app/resources_report.h"

#include "app/data_sources.h"
#include "app/launch_options.h"
#include "config/settings.h"
#include "game/items/item_rules.h"
#include "net/socket.h"
#include "plataforma/process.h"
#include "ui/settings/settings_panel_model.h"

namespace ovira::client {

namespace {

// The settings panel's tabs for a desktop context with ray tracing and touch
// controls: every tab the build carries.
std::vector<std::string> allSettingsTabLabels() {
    // The labels keep the order in which settingsTabs returns the tabs for this context.
    SettingsPanelEnv env;
    env.rtAvailable = true;
    env.touchControls = true;
    std::vector<std::string> labels;
    for (const int tab : settingsTabs(env)) labels.push_back(settingsTabName(tab));
    return labels;
}

// The compiled address parses as "host:port" and its host is a name rather
// than a dotted IPv4 address.
bool compiledAddressIsAName() {
    std::string host;
    // The parse must come first: it fills host, and the dotted check runs only once it succeeded.
    return ovira::parseServerAddress(compiledServerAddress(), &host) && !ovira::isDottedIPv4(host);
}

// Splits on ';' and drops empty pieces: "a;;b" gives "a" and "b", and an empty list gives no
// folders.
std::vector<std::string> splitClientData(const std::string& list) {
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        // The last piece has no ';' behind it, so it runs to the end of the list; start then
        // becomes size + 1, which ends the loop.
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
    // One fact for three sample numbers: a single one that the rule turns down makes it false.
    facts.applicableJewels =
        rules::isApplicableJewel(409) && rules::isApplicableJewel(475) && rules::isApplicableJewel(478);
    return facts;
}

int printResourcesReport(const LaunchOptions& options, std::FILE* out) {
    resolveTablesSource(options.tables);
    std::fprintf(out, "ovira %s\n", compiledBuildId().c_str());
    for (const std::string& line : resourceReport(buildResourcesFor(options), builtInFacts())) {
        std::fprintf(out, "%s\n", line.c_str());
    }
    std::fprintf(out, "pacote.rede=%s\n", plataforma::gameNetworkBuiltIn() ? "embutida" : "sistema");
    std::fflush(out);
    return 0;
}

}  // namespace ovira::client
