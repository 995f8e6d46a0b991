// Messages to the user: start-up failures and failed writes.
#pragma once

#include <string>

#include "tavrolib/tavrolib.h"

namespace tavro {

// Shows the text (Windows-1252) through the host's handler, or the
// platform's message box: at once outside the library's turn, and once the
// turn is over (its lock released) when raised inside it.
void MostraMensagem(const std::string& texto);

// Shows it now. A C++ exception thrown by the host's handler is ignored;
// the cancellation of the thread goes on.
void EntregaMensagem(const std::string& texto);

void DefineTratador(TavroTratadorMensagem tratador);

}  // namespace tavro
