// One update server and one installation for updater tests: a fake
// transport at a fixed base URL, a signing key, a temporary installation
// folder, and short ways to publish, run and look at the result.
#pragma once

#include <string>
#include <vector>

#include "support/test_publication.h"
#include "support/temp_dir.h"
#include "support/fake_transport.h"
#include "updater/updater.h"

namespace ovira::test {

class UpdateScenario {
public:
    static constexpr const char* kBase = "https://atualiza.teste/jogo";

    // Options for this installation, signed with this scenario's key; no
    // waits between attempts.
    client::atualizador::Config config() const;

    // Publishes the objects and a manifest (signed with the scenario's key)
    // that lists them.
    void publish(const std::vector<TestFile>& files, const std::string& version, int64_t serial,
                 const std::string& extra = "", int format = 1);
    // Publishes an exact manifest text.
    void publishText(const std::string& text);
    std::string manifestUrl() const { return std::string(kBase) + "/manifesto.assinado"; }
    std::string urlOf(const std::string& bytes) const { return std::string(kBase) + "/" + objectPath(bytes); }

    // One whole run with these options; waits between attempts are skipped.
    client::atualizador::Situacao run(const client::atualizador::Config& config);
    client::atualizador::Situacao run() { return run(config()); }

    // A file below the installation folder.
    std::filesystem::path path(const std::string& relative) const { return folder.path() / relative; }
    std::string read(const std::string& relative) const { return readFile(path(relative)); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(path(relative)); }
    // The state file as read back; its records' paths in order.
    client::atualizador::EstadoLocal state() const;
    std::vector<std::string> pathsInState() const;

    TempDir folder;
    SigningKeys keys;
    FakeTransport transport;
};

}  // namespace ovira::test
