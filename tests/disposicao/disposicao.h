// The layout of the library's objects that hold a lock, as one file of a
// build computes it. Two files that include the system's headers in
// different orders each declare the marker of the layout they see: when the
// layouts differ the program cannot link (the marker used is never defined),
// so a build whose files disagree on a layout fails here.
#pragma once

#include <cstddef>

#include "core/estado.h"
#include "platform/plataforma.h"

template <std::size_t... Medidas>
struct Disposicao {
    static const int marca;
};

using DisposicaoDestaCompilacao =
    Disposicao<alignof(tavro::plataforma::Trava), sizeof(tavro::plataforma::Trava), alignof(tavro::Processo),
               sizeof(tavro::Processo), alignof(tavro::EstadoBiblioteca), sizeof(tavro::EstadoBiblioteca),
               alignof(tavro::EstadoExecucao), sizeof(tavro::EstadoExecucao), sizeof(tavro::DaThread)>;
