// What the exports hold for the whole process: the Processo every run
// shares (the host's message handler, the regional separators) and the run
// of the plain exports. Only the exports reach these; below them every
// function is handed the run it works on.
#pragma once

#include "core/estado.h"
#include "platform/plataforma.h"

namespace tavro {

Processo& OProcesso();

// The plain exports' run: made and listed among the process's runs at
// first use; never destroyed, since a host may exit while its threads still
// call.
EstadoBiblioteca& Padrao();

// Test seams: the plain exports' run back to the state at load, and a
// platform double for it and for the runs made from now on (nullptr: the
// system's).
void ReiniciaPadrao();
void SubstituiPlataforma(plataforma::Plataforma* p);
plataforma::Plataforma* PlataformaSubstituta();

}  // namespace tavro
