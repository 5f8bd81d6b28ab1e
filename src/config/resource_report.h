// The "--recursos" report: what the program was built with (capabilities,
// settings tabs and keys, compiled addresses and defaults) and which data
// files it finds with the options of the run, as key=value lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {

// What the shell hands over for one report.
struct BuildResources {
    std::string server;                   // compiled game-server address, "host:port"
    std::string defaults;                 // compiled default overrides
    bool extendedProfile = false;         // data profile of the run
    std::string tables;                   // tables folder or package of the run
    std::string monsterData;              // monster table file of the run
    std::vector<std::string> clientData;  // client-data folders, empty pieces left out
    std::string updateUrl;                // compiled update base address
    bool signedContent = true;
    bool singleExecutable = true;
    bool openGlEs = false;
};

// What only the layers above the configuration can tell; the shell fills it.
struct BuiltInFacts {
    uint32_t capabilities = 0;                   // bits of the extended login identity
    std::vector<std::string> settingsTabLabels;  // labels of every settings tab, in order
    bool serverAddressByName = false;  // compiled address parses and its host is no dotted IPv4
    bool applicableJewels = false;     // the jewel rule holds for items 409, 475 and 478
};

struct ReportCapability {
    const char* name;
    uint32_t bit;
};

// The thirteen capability bits the report names, in report order.
const std::vector<ReportCapability>& reportCapabilities();

// The 28 table files the report looks for, in report order.
const std::vector<std::string>& reportTableFiles();

// A tab label made into a key: Portuguese accents dropped, blanks made "_".
std::string settingsTabKey(std::string_view label);

// The report lines, without line ends.
std::vector<std::string> resourceReport(const BuildResources& resources, const BuiltInFacts& facts);

}  // namespace ovira::client
