// The writers of the run's three files, each given the library's state by
// its caller. A failure is shown to the user and the run goes on (a record
// whose line could not be written is not accepted).
#pragma once

#include <string_view>

#include "estado.h"

namespace tavro {

struct EstadoBiblioteca;

// Appends an accepted record's line to the output file (UTF-8 byte-order
// mark at creation; the line converted from Windows-1252 to UTF-8), then the
// report with its observations to the error file when there are any, and
// empties the three lists. When the line cannot be written, the failure is
// shown, nothing else is written, the lists stay for the caller to report
// the record as rejected, and false is returned.
[[nodiscard]] bool GravaSaida(EstadoBiblioteca& estado, std::string_view linha) TAVRO_EXIGE(estado.trava);

// Appends the record held in the lists to the error file as one block, when
// it has errors or observations. Empties the three lists.
void GravaErros(EstadoBiblioteca& estado) TAVRO_EXIGE(estado.trava);

// Appends a block with one error message; before any run was ever started
// it goes to the fallback error file. Leaves the lists alone.
void GravaErroAvulso(EstadoBiblioteca& estado, std::string_view mensagem) TAVRO_EXIGE(estado.trava);

// Writes the statistics log from TabRegistros. Empties the three lists.
void GravaLog(EstadoBiblioteca& estado) TAVRO_EXIGE(estado.trava);

}  // namespace tavro
