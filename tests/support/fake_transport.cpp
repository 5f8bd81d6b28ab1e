/*
 * Serves HTTP-like downloads from memory, so that a test decides what each URL answers. The
 * setters fill per-URL tables of objects, queued failures and stalls, and buscar records the
 * request, looks those tables up and plays the answer through the caller's callbacks. A stall is
 * looked at first, then the next queued failure, then the object itself. One mutex guards the
 * tables and counters; it is not held while a hook or callback runs, so these may call the setters
 * and getters.
 */
#include "support/fake_transport.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace ovira::test {

using client::atualizador::Resposta;

// Starts from a fresh Object, so a size, excess or cut set earlier for this URL is gone: publish
// first, then adjust. Queued failures and stalls are kept elsewhere and survive.
void FakeTransport::publish(const std::string& url, std::string body, bool acceptsRanges) {
    std::lock_guard<std::mutex> lock(mutex_);
    Object& o = objects_[url];
    o = Object{};
    o.body = std::move(body);
    o.acceptsRanges = acceptsRanges;
}

// Only the length is stored, and buscar makes the bytes piece by piece, so a huge download costs
// little memory. A length of 0 counts as not generated and serves an empty body.
void FakeTransport::publishGenerated(const std::string& url, uint64_t n) {
    std::lock_guard<std::mutex> lock(mutex_);
    Object& o = objects_[url];
    o = Object{};
    o.generated = n;
}

void FakeTransport::declareSize(const std::string& url, uint64_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Indexing creates a missing entry, so a URL that was never published now answers 200 with an
    // empty body instead of 404; appendExcess and cutBodies do the same.
    objects_[url].hasDeclaredSize = true;
    objects_[url].declaredSize = size;
}

void FakeTransport::appendExcess(const std::string& url, std::string excess) {
    std::lock_guard<std::mutex> lock(mutex_);
    objects_[url].excess = std::move(excess);
}

void FakeTransport::cutBodies(const std::string& url, uint64_t after) {
    std::lock_guard<std::mutex> lock(mutex_);
    objects_[url].cutAfter = after;
}

// Adds to the queue, and each request that gets past the stall check takes one entry from the
// front. {503, 0} makes the next request answer 503 and the one after it fail with no status; the
// third gets the object.
void FakeTransport::fail(const std::string& url, std::vector<int> status) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_[url].insert(failures_[url].end(), status.begin(), status.end());
}

void FakeTransport::remove(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    objects_.erase(url);
}

std::vector<FakeTransport::Request> FakeTransport::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

int FakeTransport::requestCount(const std::string& url) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](const Request& p) { return p.url == url; }));
}

void FakeTransport::forgetRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

int FakeTransport::inFlight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return inFlight_;
}

void FakeTransport::stall(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    stalled_.push_back(url);
}

int FakeTransport::cancelledStalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelledStalls_;
}

Resposta FakeTransport::buscar(const std::string& url, uint64_t start, const HeaderCallback& onHeader,
                               const DataSink& onData, const std::atomic<bool>* cancel) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back({url, start});
        ++inFlight_;
    }
    // Counts the request out on every return path. Its destructor takes the mutex, which is not
    // recursive, so no lock may still be held when buscar's own scope ends.
    struct InFlightGuard {
        FakeTransport& t;
        ~InFlightGuard() {
            std::lock_guard<std::mutex> lock(t.mutex_);
            --t.inFlight_;
        }
    } guard{*this};
    // Before the answer is chosen, so that the hook may still change it.
    if (onRequest) onRequest(url, start);

    bool silent = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        silent = std::find(stalled_.begin(), stalled_.end(), url) != stalled_.end();
    }
    if (silent) {
        Resposta r;
        // Waits at least 20 seconds in 1 ms naps, without the lock, and then fails like a dead
        // connection. Only this wait looks at cancel; a running delivery is stopped by onData
        // returning false.
        for (int waited = 0; waited < 20000; ++waited) {
            if (cancel && cancel->load()) {
                std::lock_guard<std::mutex> lock(mutex_);
                ++cancelledStalls_;
                r.erro = "parado";
                return r;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        r.erro = "falha simulada";
        return r;
    }

    // A copy, so that the delivery below runs without the lock and a publish or remove in the
    // meantime does not change the bytes being sent.
    Object object;
    bool found = false;
    int failure = -1;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto f = failures_.find(url);
        if (f != failures_.end() && !f->second.empty()) {
            failure = f->second.front();
            f->second.pop_front();
        }
        auto o = objects_.find(url);
        if (o != objects_.end()) {
            object = o->second;
            found = true;
        }
    }
    Resposta r;
    if (failure == 0) {
        r.erro = "falha simulada";
        return r;
    }
    if (failure > 0 || !found) {
        r.status = failure > 0 ? failure : 404;
        onHeader(r.status, 0);
        return r;
    }
    const uint64_t total = object.generated > 0 ? object.generated : object.body.size();
    uint64_t from = 0;
    r.status = 200;
    // Without range support the start is ignored and the whole body comes with 200. With it, a
    // 10-byte body asked from 4 answers 206 with 6 bytes left, and asked from 10 answers 416.
    if (start > 0 && object.acceptsRanges) {
        if (start >= total) {
            r.status = 416;
            onHeader(r.status, 0);
            return r;
        }
        r.status = 206;
        from = start;
    }
    // A declared size is announced as it stands, even for a range; a generated body without one
    // announces 0.
    r.tamanho = object.hasDeclaredSize ? object.declaredSize : object.generated > 0 ? 0 : total - from;
    onHeader(r.status, r.tamanho);

    std::string generatedBytes;
    uint64_t delivered = 0;
    const auto deliver = [&](const uint8_t* bytes, uint64_t n) {
        if (!onData(bytes, n)) {
            r.erro = "parado";
            return false;
        }
        delivered += n;
        if (onDelivered) onDelivered(url, delivered);
        return true;
    };
    for (uint64_t pos = from; pos < total;) {
        // The cut counts the bytes of this request, not the position in the body. With pieces of
        // 4, a 10-byte body and a cut after 6, the pieces are 4 and 2 and then the error comes.
        // The check also keeps the subtraction below from wrapping.
        if (delivered >= object.cutAfter) {
            r.erro = kCutError;
            return r;
        }
        const uint64_t n = std::min({static_cast<uint64_t>(pieceSize), total - pos, object.cutAfter - delivered});
        const uint8_t* bytes = nullptr;
        if (object.generated > 0) {
            generatedBytes.assign(n, 'x');
            bytes = reinterpret_cast<const uint8_t*>(generatedBytes.data());
        } else {
            bytes = reinterpret_cast<const uint8_t*>(object.body.data() + pos);
        }
        if (!deliver(bytes, n)) return r;
        pos += n;
    }
    // Sent as one piece after a complete body, outside the announced size and past the limits of
    // pieceSize and cutAfter.
    if (!object.excess.empty()) {
        deliver(reinterpret_cast<const uint8_t*>(object.excess.data()), object.excess.size());
    }
    return r;
}

}  // namespace ovira::test
