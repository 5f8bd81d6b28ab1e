#include "plataforma/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

namespace ovira::plataforma {

namespace {

using client::atualizador::Resposta;
using client::atualizador::Transporte;

// The sink never gets more than this at once, whatever the library hands us.
constexpr size_t kMaxPiece = 65536;

struct TransferContext {
    CURL* curl = nullptr;
    const Transporte::HeaderCallback* onHeader = nullptr;
    const Transporte::DataSink* onData = nullptr;
    bool headerCalled = false;
    // The headers of an answer meant for the caller have all arrived.
    bool headersComplete = false;
    // The answer whose headers are arriving: its status, and whether it
    // names a Location (a redirect the library goes on to follow).
    int blockStatus = 0;
    bool blockRedirects = false;
    bool stoppedBySink = false;
    const std::atomic<bool>* cancel = nullptr;
    bool bodyIgnored = false;
    int status = 0;
    uint64_t size = 0;
};

// The answer's status and length, handed to the caller once.
void callHeader(TransferContext& ctx) {
    if (ctx.headerCalled) return;
    ctx.headerCalled = true;
    long code = 0;
    curl_easy_getinfo(ctx.curl, CURLINFO_RESPONSE_CODE, &code);
    curl_off_t contentLength = -1;
    curl_easy_getinfo(ctx.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &contentLength);
    ctx.status = static_cast<int>(code);
    ctx.size = contentLength > 0 ? static_cast<uint64_t>(contentLength) : 0;
    (*ctx.onHeader)(ctx.status, ctx.size);
}

// Whether the header line is the one of that name (any case).
bool isHeader(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(line[i])) != name[i]) return false;
    }
    return true;
}

// Tracks whether the headers of the answer now arriving are complete, so that
// a failure after them is told from a failure before any answer. A redirect's
// answer starts a new block with its own status line, and is no answer for
// the caller: the library follows it, and when the place it points to
// cannot be reached, nothing was answered at all.
size_t onHeaderLine(char* data, size_t size, size_t n, void* userData) {
    auto& ctx = *static_cast<TransferContext*>(userData);
    const size_t total = size * n;
    const std::string_view line(data, total);
    if (line.substr(0, 5) == "HTTP/") {
        ctx.headersComplete = false;
        ctx.blockRedirects = false;
        const size_t blank = line.find(' ');
        ctx.blockStatus = blank == std::string_view::npos ? 0 : std::atoi(std::string(line.substr(blank + 1)).c_str());
    } else if (isHeader(line, "location")) {
        ctx.blockRedirects = ctx.blockStatus >= 300 && ctx.blockStatus < 400;
    } else if (line == "\r\n" || line == "\n") {
        ctx.headersComplete = !ctx.blockRedirects;
    }
    return total;
}

// Called by the library while a transfer runs, waiting or not: a set cancel
// flag aborts it.
int onProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& ctx = *static_cast<const TransferContext*>(userData);
    return ctx.cancel && ctx.cancel->load() ? 1 : 0;
}

size_t onBody(char* data, size_t size, size_t n, void* userData) {
    auto& ctx = *static_cast<TransferContext*>(userData);
    const size_t total = size * n;
    callHeader(ctx);
    if (ctx.status != 200 && ctx.status != 206) {
        // Only whole or partial content is delivered; the caller decides from
        // the status what any other answer means.
        ctx.bodyIgnored = true;
        return CURL_WRITEFUNC_ERROR;
    }
    size_t done = 0;
    while (done < total) {
        const size_t piece = std::min(kMaxPiece, total - done);
        if (!(*ctx.onData)(reinterpret_cast<const uint8_t*>(data + done), piece)) {
            ctx.stoppedBySink = true;
            return CURL_WRITEFUNC_ERROR;
        }
        done += piece;
    }
    return total;
}

// The scheme of an absolute http or https URL with a host; empty otherwise.
std::string validScheme(const std::string& url) {
    CURLU* u = curl_url();
    if (!u) return {};
    std::string scheme;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* s = nullptr;
        char* host = nullptr;
        if (curl_url_get(u, CURLUPART_SCHEME, &s, 0) == CURLUE_OK &&
            curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host) {
            const std::string e = s;
            if (e == "http" || e == "https") scheme = e;
        }
        curl_free(s);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return scheme;
}

// Time limits: connecting (name resolution included), and the longest
// stretch without any byte arriving.
constexpr long kConnectTimeoutMs = 15000;
constexpr long kSilenceTimeoutSeconds = 60;

class CurlTransport final : public Transporte {
public:
    explicit CurlTransport(TransportOptions options) : options_(std::move(options)) {}

    Resposta buscar(const std::string& url, uint64_t offset, const HeaderCallback& onHeader, const DataSink& onData,
                    const std::atomic<bool>* cancel) override {
        Resposta r;
        const std::string scheme = validScheme(url);
        if (scheme.empty()) {
            r.erro = "URL inválida: " + url;
            return r;
        }
        CURL* curl = curl_easy_init();
        if (!curl) {
            r.erro = textoFalha("curl_easy_init", CURLE_FAILED_INIT);
            return r;
        }
        curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
        if (offset > 0) {
            // An open range: from the offset to the end.
            const std::string range = "Range: bytes=" + std::to_string(offset) + "-";
            headers = curl_slist_append(headers, range.c_str());
        }

        TransferContext ctx;
        ctx.curl = curl;
        ctx.onHeader = &onHeader;
        ctx.onData = &onData;
        ctx.cancel = cancel;

        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, "Jogo/1.0");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        // Several threads fetch at once; no signals for time-outs.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are followed, but never from https down to plain http.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, scheme == "https" ? "https" : "http,https");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kSilenceTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, static_cast<long>(kMaxPiece));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options_.certificateFile.empty()) {
            curl_easy_setopt(curl, CURLOPT_CAINFO, options_.certificateFile.c_str());
            curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        }
        curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeaderLine);
        curl_easy_setopt(curl, CURLOPT_HEADERDATA, &ctx);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ctx);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &ctx);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

        const CURLcode rc = curl_easy_perform(curl);
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        const bool answered = ctx.headerCalled || (code != 0 && (rc == CURLE_OK || ctx.headersComplete));
        if (answered) callHeader(ctx);

        if (answered) {
            r.status = ctx.status;
            r.tamanho = ctx.size;
            if (ctx.stoppedBySink || rc == CURLE_ABORTED_BY_CALLBACK) {
                r.erro = "parado";
            } else if (rc != CURLE_OK && !ctx.bodyIgnored) {
                r.erro = textoFalha("a leitura HTTP", rc);
            }
        } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
            r.erro = "parado";
        } else {
            r.erro = textoFalha("a requisição HTTP", rc);
        }
        curl_easy_cleanup(curl);
        curl_slist_free_all(headers);
        return r;
    }

private:
    TransportOptions options_;
};

}  // namespace

std::string textoFalha(const std::string& name, unsigned code) {
    return name + " falhou (erro " + std::to_string(code) + ")";
}

std::unique_ptr<client::atualizador::Transporte> createCurlTransport(std::string* error, TransportOptions options) {
    // The library's global start is not safe to race; it runs once for the
    // whole program and is never undone.
    static std::once_flag once;
    static CURLcode globalStart = CURLE_OK;
    std::call_once(once, [] { globalStart = curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (globalStart != CURLE_OK) {
        if (error) *error = textoFalha("curl_global_init", globalStart);
        return nullptr;
    }
    return std::make_unique<CurlTransport>(std::move(options));
}

}  // namespace ovira::plataforma
