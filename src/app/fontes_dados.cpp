/*
 * Returns the build configuration's compiled-in values and derives the per-user package path from
 * the client-data list.
 */
#include "app/fontes_dados.h"

#include "ovira_build_config.h"

namespace ovira::client {

std::string defaultClientDataFolder() { return OVIRA_BUILD_CLIENT_DATA_FOLDER; }

std::string compiledServerAddress() { return OVIRA_BUILD_SERVER_ADDRESS; }

std::string compiledTablesFolder() { return OVIRA_BUILD_DEV_DATA_FOLDER; }

std::string perUserPackagePath(std::string_view clientData) {
    const size_t semicolon = clientData.rfind(';');
    // "a;b" gives "b/Local/ovira.mpk", a list without ";" is taken whole, and "a;" leaves an empty
    // folder.
    const std::string_view last = semicolon == std::string_view::npos ? clientData : clientData.substr(semicolon + 1);
    if (last.empty()) return {};
    return std::string(last) + "/Local/ovira.mpk";
}

}  // namespace ovira::client
