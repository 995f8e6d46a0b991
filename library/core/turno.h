// What a thread knows of its own turn inside the library.
#pragma once

#include "platform/plataforma.h"

namespace tavro {

// True while this thread is inside a turn: a signal handler that
// interrupts it and calls back gets no second turn, and messages raised
// now wait for the turn's end.
bool& DentroDaBiblioteca();
// True in the thread that runs the process's exit handlers once the
// library's exit handler took every run's lock for good: that thread's
// calls go on under them (a host's own exit handler may still end a run),
// every other thread is held out.
bool& TemATravaDaSaida();

// Holds a lock for its lifetime, unless this thread is the exiting one,
// which holds every run's lock already: either way the lock is held, as the
// analysis is told (the condition inside is beyond it).
class TAVRO_COM_ESCOPO TrancadaForaDaSaida {
public:
    explicit TrancadaForaDaSaida(plataforma::Trava& t) TAVRO_TRANCA(t) TAVRO_SEM_ANALISE
        : t_(t),
          tranca_(!TemATravaDaSaida()) {
        if (tranca_) t_.Tranca();
    }
    ~TrancadaForaDaSaida() TAVRO_DESTRANCA() TAVRO_SEM_ANALISE {
        if (tranca_) t_.Destranca();
    }
    TrancadaForaDaSaida(const TrancadaForaDaSaida&) = delete;
    TrancadaForaDaSaida& operator=(const TrancadaForaDaSaida&) = delete;

private:
    plataforma::Trava& t_;
    bool tranca_;
};

}  // namespace tavro
