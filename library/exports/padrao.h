// The run of the plain exports, which only the exports reach (below them
// every function is handed the run it works on), and the test seams of the
// process's platform.
#pragma once

#include "core/estado.h"
#include "platform/plataforma.h"

namespace tavro {

// The plain exports' run: made and listed among the process's runs at
// first use; never destroyed, since a host may exit while its threads still
// call.
EstadoBiblioteca& Padrao();

// Test seams (beside core/costuras.h): the plain exports' run back to the
// state at load, and a platform double for it and for the runs made from
// now on (nullptr: the system's).
void ReiniciaPadrao();
void SubstituiPlataforma(plataforma::Plataforma* p);

}  // namespace tavro
