#include "support/fake_transport.h"

#include <algorithm>

namespace ovira::test {

using client::atualizador::Resposta;

void TransporteFalso::publicar(const std::string& url, std::string corpo, bool aceitaFaixa) {
    std::lock_guard<std::mutex> trava(mutex_);
    Objeto& o = objetos_[url];
    o = Objeto{};
    o.corpo = std::move(corpo);
    o.aceitaFaixa = aceitaFaixa;
}

void TransporteFalso::publicarGerado(const std::string& url, uint64_t n) {
    std::lock_guard<std::mutex> trava(mutex_);
    Objeto& o = objetos_[url];
    o = Objeto{};
    o.gerado = n;
}

void TransporteFalso::declararTamanho(const std::string& url, uint64_t tamanho) {
    std::lock_guard<std::mutex> trava(mutex_);
    objetos_[url].temTamanhoDeclarado = true;
    objetos_[url].tamanhoDeclarado = tamanho;
}

void TransporteFalso::acrescentar(const std::string& url, std::string excesso) {
    std::lock_guard<std::mutex> trava(mutex_);
    objetos_[url].excesso = std::move(excesso);
}

void TransporteFalso::falhar(const std::string& url, std::vector<int> status) {
    std::lock_guard<std::mutex> trava(mutex_);
    falhas_[url].insert(falhas_[url].end(), status.begin(), status.end());
}

void TransporteFalso::remover(const std::string& url) {
    std::lock_guard<std::mutex> trava(mutex_);
    objetos_.erase(url);
}

std::vector<TransporteFalso::Pedido> TransporteFalso::pedidos() const {
    std::lock_guard<std::mutex> trava(mutex_);
    return pedidos_;
}

int TransporteFalso::pedidosDe(const std::string& url) const {
    std::lock_guard<std::mutex> trava(mutex_);
    return static_cast<int>(std::count_if(pedidos_.begin(), pedidos_.end(), [&](const Pedido& p) { return p.url == url; }));
}

void TransporteFalso::esquecerPedidos() {
    std::lock_guard<std::mutex> trava(mutex_);
    pedidos_.clear();
}

int TransporteFalso::emAndamento() const {
    std::lock_guard<std::mutex> trava(mutex_);
    return emAndamento_;
}

Resposta TransporteFalso::buscar(const std::string& url, uint64_t inicio, const AoCabecalho& aoCabecalho,
                                 const AoDados& aoDados) {
    {
        std::lock_guard<std::mutex> trava(mutex_);
        pedidos_.push_back({url, inicio});
        ++emAndamento_;
    }
    struct Saida {
        TransporteFalso& t;
        ~Saida() {
            std::lock_guard<std::mutex> trava(t.mutex_);
            --t.emAndamento_;
        }
    } saida{*this};
    // Before the answer is chosen, so that the hook may still change it.
    if (aoPedir) aoPedir(url, inicio);

    Objeto objeto;
    bool existe = false;
    int falha = -1;
    {
        std::lock_guard<std::mutex> trava(mutex_);
        auto f = falhas_.find(url);
        if (f != falhas_.end() && !f->second.empty()) {
            falha = f->second.front();
            f->second.pop_front();
        }
        auto o = objetos_.find(url);
        if (o != objetos_.end()) {
            objeto = o->second;
            existe = true;
        }
    }
    Resposta r;
    if (falha == 0) {
        r.erro = "falha simulada";
        return r;
    }
    if (falha > 0 || !existe) {
        r.status = falha > 0 ? falha : 404;
        aoCabecalho(r.status, 0);
        return r;
    }
    const uint64_t total = objeto.gerado > 0 ? objeto.gerado : objeto.corpo.size();
    uint64_t desde = 0;
    r.status = 200;
    if (inicio > 0 && objeto.aceitaFaixa) {
        if (inicio >= total) {
            r.status = 416;
            aoCabecalho(r.status, 0);
            return r;
        }
        r.status = 206;
        desde = inicio;
    }
    r.tamanho = objeto.temTamanhoDeclarado ? objeto.tamanhoDeclarado : objeto.gerado > 0 ? 0 : total - desde;
    aoCabecalho(r.status, r.tamanho);

    std::string gerado;
    uint64_t entregues = 0;
    const auto entregar = [&](const uint8_t* dados, uint64_t n) {
        if (!aoDados(dados, n)) {
            r.erro = "parado";
            return false;
        }
        entregues += n;
        if (aoEntregar) aoEntregar(url, entregues);
        return true;
    };
    for (uint64_t pos = desde; pos < total;) {
        const uint64_t n = std::min<uint64_t>(tamanhoDoPedaco, total - pos);
        const uint8_t* dados = nullptr;
        if (objeto.gerado > 0) {
            gerado.assign(n, 'x');
            dados = reinterpret_cast<const uint8_t*>(gerado.data());
        } else {
            dados = reinterpret_cast<const uint8_t*>(objeto.corpo.data() + pos);
        }
        if (!entregar(dados, n)) return r;
        pos += n;
    }
    if (!objeto.excesso.empty()) {
        entregar(reinterpret_cast<const uint8_t*>(objeto.excesso.data()), objeto.excesso.size());
    }
    return r;
}

}  // namespace ovira::test
