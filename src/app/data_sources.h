// Where the run finds its data and who it says it is: the compiled-in
// folders, addresses and build values, the tables source, the per-user
// package, the command line's appearance values, the extended login identity
// and the start of the optional overlay network. Nothing here keeps state.
#pragma once

#include "net/session_config.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace ovira::client {

struct LaunchOptions;
class Settings;

// The compiled-in absolute client-data folder.
std::string defaultClientDataFolder();

// The compiled-in game-server address ("host:port").
std::string compiledServerAddress();

// The compiled-in developer tables folder, the last fallback of the tables source.
std::string compiledTablesFolder();

// The short hexadecimal build identifier the program prints.
std::string compiledBuildId();

// The compiled-in update base address; empty when the build has none.
std::string compiledUpdateUrl();

// The last folder of a ";" list followed by "/Local/ovira.mpk"; empty when
// that folder is empty.
std::string perUserPackagePath(std::string_view clientData);

// When the tables text names a package (it ends in ".mpk" in any case) that
// no mounted root covers yet, mounts it with its own path as the root, so
// files below that path come from the package; a failure prints
// "tabelas: <error>" to `warnings`. The text itself stays as it is.
void resolveTablesSource(const std::string& tables, std::FILE* warnings = stderr);

// The login identity of the extended profile: the session's own identity
// record with its extended flag set; the shell puts it whole in place of the
// classic one.
ClientIdentity extendedIdentity();

// Copies the command line's appearance values into the settings map for this
// run only (nothing is saved); a text the table refuses leaves the value and
// prints "aviso: <warning>" to `warnings`.
void applyCommandLineAppearance(const LaunchOptions& options, Settings& settings, std::FILE* warnings = stderr);

// The bare machine names of the overlay network that a server host may be:
// the host itself unless it holds "." or ":" or is localhost.
std::vector<std::string> overlayCandidateNames(std::string_view host);

// True when the overlay network was started for this run's server: never in
// a demo run or a build without it, nor for a server outside the network.
// False with the reason in *error when the start itself failed (the run goes
// on without it); prints "rede: entrando na rede do jogo embutida (servidor
// <host>)" when it started.
bool startOverlayNetwork(const LaunchOptions& options, std::string* error = nullptr);

}  // namespace ovira::client
