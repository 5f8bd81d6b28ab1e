/*
 * Connects a fake server, a signing key and a temporary folder so that updater runs can be tested
 * without a network. Publishing fills the transport, a run applies it to the folder, and the state
 * readers parse what the run left on disk.
 */
#include "support/update_scenario.h"

namespace ovira::test {

namespace atz = client::atualizador;

atz::Config UpdateScenario::config() const {
    atz::Config c;
    c.urlBase = kBase;
    c.pastaInstalacao = folder.path().string();
    c.chavePublica = keys.publicKey();
    return c;
}

void UpdateScenario::publish(const std::vector<TestFile>& files, const std::string& version, int64_t serial,
                             const std::string& extra, int format) {
    publishObjects(transport, kBase, files);
    publishText(keys.sign(manifestBody(files, version, serial, extra, format)));
}

void UpdateScenario::publishText(const std::string& text) { transport.publish(manifestUrl(), text); }

atz::Situacao UpdateScenario::run(const atz::Config& config) {
    // Each run makes a new updater, so only the folder and the transport carry anything over from
    // one run to the next.
    atz::Atualizador updater(transport, config);
    updater.wait = [](double) {};
    updater.executar();
    return updater.estado();
}

atz::EstadoLocal UpdateScenario::state() const {
    atz::EstadoLocal e;
    atz::lerEstadoLocal(path(atz::kStateFile).string(), e);
    return e;
}

std::vector<std::string> UpdateScenario::pathsInState() const {
    std::vector<std::string> r;
    for (const auto& a : state().arquivos) r.push_back(a.caminho);
    return r;
}

}  // namespace ovira::test
