// Whose turn it is inside a run. Hosts call from many threads: the exports
// that start or end a run, send a record or read the run's state take turns
// under the run's lock; the pure validators and the filters need none. A
// thread that is already inside the library (a signal handler that
// interrupted it and calls back) gets no second turn. Messages raised in a
// turn reach the host once the turn is over: its handler may then wait for
// any thread and call any export.
#pragma once

#include "mensagem.h"
#include "platform/plataforma.h"
#include "turno.h"

namespace tavro {

// Runs `corpo` in its turn under `trava` (the lock of the run it works on)
// and returns its result; when this thread is already inside the library,
// returns `reentrada` at once instead.
// (The analysis does not follow a lock taken on a condition: each body
// says it holds its run's lock, with AfirmaTrancada.)
template <class R, class F>
R NaVez(plataforma::Trava& trava, R reentrada, F&& corpo) TAVRO_SEM_ANALISE {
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
        struct Desce {
            bool& d;
            ~Desce() { d = false; }
        } desce{dentro};  // destroyed last: the flag goes down after the lock
        TrancadaForaDaSaida trancada(trava);
        resultado = corpo();
    }
    EntregaMensagensDepoisDaVez();
    return resultado;
}

// For what only reads a run's state and may also be asked from inside (the
// handler): in its turn under `trava`, or at once when this thread already
// has the turn.
template <class F>
TAVRO_SEM_ANALISE auto LendoOEstado(plataforma::Trava& trava, F&& corpo) -> decltype(corpo()) {
    if (DentroDaBiblioteca()) return corpo();
    TrancadaForaDaSaida trancada(trava);
    return corpo();
}

}  // namespace tavro
