// One update server and one installation for updater tests: a fake
// transport at a fixed base URL, a signing key, a temporary installation
// folder, and short ways to publish, run and look at the result.
#pragma once

#include <string>
#include <vector>

#include "support/test_publication.h"
#include "support/temp_dir.h"
#include "support/fake_transport.h"
#include "updater/atualizador.h"

namespace ovira::test {

class CenarioAtualizacao {
public:
    static constexpr const char* kBase = "https://atualiza.teste/jogo";

    // Options for this installation, signed with this scenario's key; no
    // waits between attempts.
    client::atualizador::Config config() const;

    // Publishes the objects and a manifest (signed with the scenario's key)
    // that lists them.
    void publicar(const std::vector<ArquivoTeste>& arquivos, const std::string& versao, int64_t serie,
                  const std::string& extra = "", int formato = 1);
    // Publishes an exact manifest text.
    void publicarTexto(const std::string& texto);
    std::string urlDoManifesto() const { return std::string(kBase) + "/manifesto.assinado"; }
    std::string urlDe(const std::string& bytes) const { return std::string(kBase) + "/" + caminhoDoObjeto(bytes); }

    // One whole run with these options; waits between attempts are skipped.
    client::atualizador::Situacao rodar(const client::atualizador::Config& config);
    client::atualizador::Situacao rodar() { return rodar(config()); }

    // A file below the installation folder.
    std::filesystem::path caminho(const std::string& relativo) const { return pasta.path() / relativo; }
    std::string ler(const std::string& relativo) const { return readFile(caminho(relativo)); }
    bool existe(const std::string& relativo) const { return std::filesystem::exists(caminho(relativo)); }
    // The state file as read back; its records' paths in order.
    client::atualizador::EstadoLocal estado() const;
    std::vector<std::string> caminhosNoEstado() const;

    TempDir pasta;
    ChavesTeste chaves;
    TransporteFalso rede;
};

}  // namespace ovira::test
