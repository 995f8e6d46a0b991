// Seams for the library's own tests: the doubles they put in place of the
// system, kept apart from the state a host's process runs with. No export
// reaches them, so in a host's process they stay unset.
#pragma once

#include "estado.h"
#include "platform/plataforma.h"

namespace tavro {

// The platform of the runs made from now on (null: the system's).
void DefinePlataformaDosTestes(plataforma::Plataforma* p);
plataforma::Plataforma* PlataformaDosTestes();

// The process's separators forced, as if the region had them (nullptr: read
// from the platform again at the next record).
void ForcaSeparadores(Processo& processo, const plataforma::Separadores* s);

}  // namespace tavro
