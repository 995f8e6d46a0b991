// Whose turn it is inside the library. Hosts call from many threads: the
// exports that start or end a run, send a record or read the run's state take
// turns under one lock; the pure validators and the filters need none. A
// thread that is already inside the library (a signal handler that
// interrupted it and calls back) gets no second turn. Messages raised in a
// turn reach the host once the turn is over: its handler may then wait for
// any thread and call any export.
#pragma once

#include <string>
#include <utility>

#include "platform/plataforma.h"

namespace tavro {

plataforma::Trava& TravaDaBiblioteca();
// True while this thread is inside a turn.
bool& DentroDaBiblioteca();
// True in the thread that runs the process's exit handlers once the
// library's exit handler took the lock for good: that thread's calls go on
// under it (a host's own exit handler may still end the run), every other
// thread is held out.
bool& TemATravaDaSaida();

// A message raised in this thread's turn, kept for the end of the turn; and
// the delivery of those kept, in the order raised.
void GuardaMensagem(const std::string& texto);
void EntregaMensagens();
// The same once a call's turn is over: a message that cannot be shown (no
// memory) leaves the call's outcome as it is; a cancellation goes on.
void EntregaMensagensDepoisDaVez();

// Holds the library's lock for its lifetime.
class Vez {
public:
    Vez() : tranca_(!TemATravaDaSaida()) {
        if (tranca_) TravaDaBiblioteca().Tranca();
    }
    ~Vez() {
        if (tranca_) TravaDaBiblioteca().Destranca();
    }
    Vez(const Vez&) = delete;
    Vez& operator=(const Vez&) = delete;

private:
    bool tranca_;
};

// Runs `corpo` in its turn under `trava` (the lock of the run it works on)
// and returns its result; when this thread is already inside the library,
// returns `reentrada` at once instead.
template <class R, class F>
R NaVez(plataforma::Trava& trava, R reentrada, F&& corpo) {
    bool& dentro = DentroDaBiblioteca();
    if (dentro) return reentrada;
    // The flag goes up before the lock is asked for and down after it is
    // given back: a signal handler that interrupts this thread and calls the
    // library is refused instead of waiting for its own thread. Inside, the
    // thread cannot be cancelled: a record is written whole, or not at all.
    dentro = true;
    R resultado = reentrada;
    {
        plataforma::SemCancelamento semCancelar;
        const bool tranca = &trava != &TravaDaBiblioteca() || !TemATravaDaSaida();
        if (tranca) trava.Tranca();
        struct Sai {
            plataforma::Trava& t;
            bool& d;
            bool destranca;
            ~Sai() {
                if (destranca) t.Destranca();
                d = false;
            }
        } sai{trava, dentro, tranca};
        resultado = corpo();
    }
    EntregaMensagensDepoisDaVez();
    return resultado;
}

// The same under the lock of the run of the plain exports.
template <class R, class F>
R NaVez(R reentrada, F&& corpo) {
    return NaVez(TravaDaBiblioteca(), reentrada, std::forward<F>(corpo));
}

// For what only reads the state and may also be asked from inside (the
// handler): in its turn, or at once when this thread already has the turn.
template <class F>
auto LendoOEstado(F&& corpo) -> decltype(corpo()) {
    if (DentroDaBiblioteca()) return corpo();
    Vez vez;
    return corpo();
}

}  // namespace tavro
