#include "support/update_scenario.h"

namespace ovira::test {

namespace atz = client::atualizador;

atz::Config CenarioAtualizacao::config() const {
    atz::Config c;
    c.urlBase = kBase;
    c.pastaInstalacao = pasta.path().string();
    c.chavePublica = chaves.publica();
    return c;
}

void CenarioAtualizacao::publicar(const std::vector<ArquivoTeste>& arquivos, const std::string& versao, int64_t serie,
                                  const std::string& extra, int formato) {
    publicarObjetos(rede, kBase, arquivos);
    publicarTexto(chaves.assinar(corpoManifesto(arquivos, versao, serie, extra, formato)));
}

void CenarioAtualizacao::publicarTexto(const std::string& texto) { rede.publicar(urlDoManifesto(), texto); }

atz::Situacao CenarioAtualizacao::rodar(const atz::Config& config) {
    atz::Atualizador atualizador(rede, config);
    atualizador.esperar = [](double) {};
    atualizador.executar();
    return atualizador.estado();
}

atz::EstadoLocal CenarioAtualizacao::estado() const {
    atz::EstadoLocal e;
    atz::lerEstadoLocal(caminho(atz::kArquivoEstado).string(), e);
    return e;
}

std::vector<std::string> CenarioAtualizacao::caminhosNoEstado() const {
    std::vector<std::string> r;
    for (const auto& a : estado().arquivos) r.push_back(a.caminho);
    return r;
}

}  // namespace ovira::test
