#include "plataforma/side_task.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>

namespace ovira::plataforma {

// One of the process's helpers: one job at a time, started on first use and
// ended with the process.
class Ajudante {
public:
    ~Ajudante() {
        {
            std::lock_guard lock(mutex_);
            fim_ = true;
        }
        pronto_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // Takes the job when the helper is free; false when it is busy or has
    // no thread.
    bool tomar(std::function<void()>& trabalho, std::exception_ptr* falha) {
        std::lock_guard lock(mutex_);
        if (ocupado_ || fim_) return false;
        if (!thread_.joinable()) {
            try {
                thread_ = std::thread([this] { laco(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        trabalho_ = std::move(trabalho);
        falha_ = falha;
        ocupado_ = true;
        terminado_ = false;
        pronto_.notify_all();
        return true;
    }

    void esperar() {
        std::unique_lock lock(mutex_);
        feito_.wait(lock, [this] { return terminado_; });
        ocupado_ = false;
    }

private:
    void laco() {
        std::unique_lock lock(mutex_);
        for (;;) {
            pronto_.wait(lock, [this] { return fim_ || (ocupado_ && !terminado_ && trabalho_); });
            if (fim_ && !(ocupado_ && trabalho_)) return;
            std::function<void()> trabalho = std::move(trabalho_);
            trabalho_ = nullptr;
            std::exception_ptr* falha = falha_;
            lock.unlock();
            try {
                trabalho();
            } catch (...) {
                if (falha) *falha = std::current_exception();
            }
            lock.lock();
            terminado_ = true;
            feito_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable pronto_, feito_;
    std::thread thread_;
    std::function<void()> trabalho_;
    std::exception_ptr* falha_ = nullptr;
    bool ocupado_ = false;    // a caller holds the helper until it has waited
    bool terminado_ = false;  // the held job has ended
    bool fim_ = false;
};

namespace {

// Two helpers: a map load hands its terrain to one and its objects to the
// other while it decodes the light map itself.
std::array<Ajudante, 2>& ajudantes() {
    static std::array<Ajudante, 2> a;
    return a;
}

}  // namespace

TarefaAoLado::TarefaAoLado(std::function<void()> trabalho) {
    for (Ajudante& a : ajudantes()) {
        if (a.tomar(trabalho, &falha_)) {
            ajudante_ = &a;
            return;
        }
    }
    try {
        propria_ = std::thread([this, trabalho = std::move(trabalho)] {
            try {
                trabalho();
            } catch (...) {
                falha_ = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        trabalho();  // no thread to be had: in turn, then
    }
}

TarefaAoLado::~TarefaAoLado() {
    try {
        esperar();
    } catch (...) {
        // The caller did not wait: the work's failure has no one to go to.
    }
}

void TarefaAoLado::esperar() {
    if (esperada_) return;
    esperada_ = true;
    if (ajudante_) ajudante_->esperar();
    if (propria_.joinable()) propria_.join();
    if (falha_) std::rethrow_exception(std::exchange(falha_, nullptr));
}

}  // namespace ovira::plataforma
