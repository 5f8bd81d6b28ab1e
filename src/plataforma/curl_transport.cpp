#include "plataforma/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace ovira::plataforma {

namespace {

using client::atualizador::Resposta;
using client::atualizador::Transporte;

// The sink never gets more than this at once, whatever the library hands us.
constexpr size_t kMaiorPedaco = 65536;

struct Contexto {
    CURL* curl = nullptr;
    const Transporte::AoCabecalho* aoCabecalho = nullptr;
    const Transporte::AoDados* aoDados = nullptr;
    bool cabecalhoChamado = false;
    bool cabecalhosCompletos = false;
    bool paradoPeloSink = false;
    bool corpoIgnorado = false;
    int status = 0;
    uint64_t tamanho = 0;
};

// The answer's status and length, handed to the caller once.
void chamarCabecalho(Contexto& ctx) {
    if (ctx.cabecalhoChamado) return;
    ctx.cabecalhoChamado = true;
    long codigo = 0;
    curl_easy_getinfo(ctx.curl, CURLINFO_RESPONSE_CODE, &codigo);
    curl_off_t comprimento = -1;
    curl_easy_getinfo(ctx.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &comprimento);
    ctx.status = static_cast<int>(codigo);
    ctx.tamanho = comprimento > 0 ? static_cast<uint64_t>(comprimento) : 0;
    (*ctx.aoCabecalho)(ctx.status, ctx.tamanho);
}

// Tracks whether the headers of the answer now arriving are complete, so that
// a failure after them is told from a failure before any answer. A redirect's
// answer starts a new block with its own status line.
size_t aoLinhaDeCabecalho(char* dados, size_t tamanho, size_t n, void* usuario) {
    auto& ctx = *static_cast<Contexto*>(usuario);
    const size_t total = tamanho * n;
    const std::string_view linha(dados, total);
    if (linha.substr(0, 5) == "HTTP/") {
        ctx.cabecalhosCompletos = false;
    } else if (linha == "\r\n" || linha == "\n") {
        ctx.cabecalhosCompletos = true;
    }
    return total;
}

size_t aoCorpo(char* dados, size_t tamanho, size_t n, void* usuario) {
    auto& ctx = *static_cast<Contexto*>(usuario);
    const size_t total = tamanho * n;
    chamarCabecalho(ctx);
    if (ctx.status != 200 && ctx.status != 206) {
        // Only whole or partial content is delivered; the caller decides from
        // the status what any other answer means.
        ctx.corpoIgnorado = true;
        return CURL_WRITEFUNC_ERROR;
    }
    size_t feito = 0;
    while (feito < total) {
        const size_t pedaco = std::min(kMaiorPedaco, total - feito);
        if (!(*ctx.aoDados)(reinterpret_cast<const uint8_t*>(dados + feito), pedaco)) {
            ctx.paradoPeloSink = true;
            return CURL_WRITEFUNC_ERROR;
        }
        feito += pedaco;
    }
    return total;
}

// The scheme of an absolute http or https URL with a host; empty otherwise.
std::string esquemaValido(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return {};
    std::string esquema;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* s = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host) {
            const std::string e = s;
            if (e == "http" || e == "https") esquema = e;
        }
        curl_free(s);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return esquema;
}

class RedeCurl final : public Transporte {
public:
    explicit RedeCurl(OpcoesRede opcoes) : opcoes_(std::move(opcoes)) {}

    Resposta buscar(const std::string& url, uint64_t inicio, const AoCabecalho& aoCabecalho,
                    const AoDados& aoDados) override {
        Resposta r;
        const std::string esquema = esquemaValido(url);
        if (esquema.empty()) {
            r.erro = "URL inválida: " + url;
            return r;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            r.erro = textoFalha("curl_easy_init", CURLE_FAILED_INIT);
            return r;
        }
        curl_slist* cabecalhos = curl_slist_append(nullptr, "Cache-Control: no-cache");
        if (inicio > 0) {
            // An open range: from the offset to the end.
            const std::string range = "Range: bytes=" + std::to_string(inicio) + "-";
            cabecalhos = curl_slist_append(cabecalhos, range.c_str());
        }

        Contexto ctx;
        ctx.curl = curl;
        ctx.aoCabecalho = &aoCabecalho;
        ctx.aoDados = &aoDados;

        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Jogo/1.0");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, cabecalhos);
        // Several threads fetch at once; no signals for time-outs.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed, but never from https down to plain http.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, esquema == "https" ? "https" : "http,https");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, opcoes_.limiteConexaoMs);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, std::max(1L, opcoes_.limiteSilencioMs / 1000));
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kMaiorPedaco));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!opcoes_.arquivoCertificados.empty()) {
            curl_easy_setopt(curl, CURLOPT_CAINFO, opcoes_.arquivoCertificados.c_str());
            curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        }
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, aoLinhaDeCabecalho);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ctx);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, aoCorpo);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ctx);

        const CURLcode rc = curl_easy_perform(curl);
        long codigo = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &codigo);
        const bool respondeu = ctx.cabecalhoChamado || (codigo != 0 && (rc == CURLE_OK || ctx.cabecalhosCompletos));
        if (respondeu) chamarCabecalho(ctx);

        if (respondeu) {
            r.status = ctx.status;
            r.tamanho = ctx.tamanho;
            if (ctx.paradoPeloSink) {
                r.erro = "parado";
            } else if (rc != CURLE_OK && !ctx.corpoIgnorado) {
                r.erro = textoFalha("a leitura HTTP", rc);
            }
        } else {
            r.erro = textoFalha("a requisição HTTP", rc);
        }
        curl_easy_cleanup(curl);
        curl_slist_free_all(cabecalhos);
        return r;
    }

private:
    OpcoesRede opcoes_;
};

}  // namespace

std::string textoFalha(const std::string& nome, unsigned codigo) {
    return nome + " falhou (erro " + std::to_string(codigo) + ")";
}

std::unique_ptr<client::atualizador::Transporte> criarRedeCurl(std::string* erro, OpcoesRede opcoes) {
    // The library's global start is not safe to race; it runs once for the
    // whole program and is never undone.
    static std::once_flag uma;
    static CURLcode inicio = CURLE_OK;
    std::call_once(uma, [] { inicio = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (inicio != CURLE_OK) {
        if (erro) *erro = textoFalha("curl_global_init", inicio);
        return nullptr;
    }
    return std::make_unique<RedeCurl>(std::move(opcoes));
}

}  // namespace ovira::plataforma
