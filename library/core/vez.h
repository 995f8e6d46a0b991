// Whose turn it is inside the library. Hosts call from many threads: the
// exports that start or end a run, send a record or read the run's state take
// turns under one lock; the pure validators and the filters need none. A
// thread that is already inside the library (the host's message handler,
// shown a message in the middle of a record, calls back) gets no second turn.
#pragma once

#include "platform/plataforma.h"

namespace tavro {

plataforma::Trava& TravaDaBiblioteca();
// True while this thread is inside a turn.
bool& DentroDaBiblioteca();

// Holds the library's lock for its lifetime.
class Vez {
public:
    Vez() { TravaDaBiblioteca().Tranca(); }
    ~Vez() { TravaDaBiblioteca().Destranca(); }
    Vez(const Vez&) = delete;
    Vez& operator=(const Vez&) = delete;
};

// Runs `corpo` in its turn and returns its result; when this thread is
// already inside the library, returns `reentrada` at once instead.
template <class R, class F>
R NaVez(R reentrada, F&& corpo) {
    bool& dentro = DentroDaBiblioteca();
    if (dentro) return reentrada;
    Vez vez;
    dentro = true;
    struct Sai {
        bool& d;
        ~Sai() { d = false; }
    } sai{dentro};
    return corpo();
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
