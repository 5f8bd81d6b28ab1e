// The "--recursos" run of the program: fills the report's record and the
// facts only the shell can tell, prints the report and ends the run.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "config/resource_report.h"

namespace ovira::client {

struct LaunchOptions;

// The record for this run's options: compiled address, defaults and update
// address, the options' profile, tables (the default client-data folder when
// none), monster file and client-data folders.
BuildResources buildResourcesFor(const LaunchOptions& options);

// What this build carries: identity bits, the settings tabs of a touch-capable
// desktop context, the compiled address check and the jewel rule.
BuiltInFacts builtInFacts();

// Resolves the tables source, prints "ovira <id>", the report lines and
// "pacote.rede=...", and returns the exit code 0.
int printResourcesReport(const LaunchOptions& options, std::FILE* out = stdout);

}  // namespace ovira::client
