// Messages to the user: start-up failures and failed writes. Shown through
// the host's handler, or the platform's message box; a message raised in a
// turn is kept for the turn's end (its lock released), so that the handler
// may wait for any thread and call any export.
#pragma once

#include <string>

#include "estado.h"
#include "tavrolib/tavrolib.h"

namespace tavro {

// Shows the text (Windows-1252) as `estado`'s process shows messages: at
// once outside a turn, once the turn is over when raised inside it.
void MostraMensagem(const EstadoBiblioteca& estado, const std::string& texto) TAVRO_EXIGE(estado.trava);
// The same for what no run makes (the checker): the process's way to show
// messages, on `so` (nullptr: the system's).
void MostraMensagem(const Processo& processo, plataforma::Plataforma* so, const std::string& texto);

// Delivers the messages this thread kept, in the order raised. Once a
// call's turn is over (EntregaMensagensDepoisDaVez) a message that cannot
// be shown (no memory) leaves the call's outcome as it is, and a
// cancellation goes on.
void EntregaMensagens();
void EntregaMensagensDepoisDaVez();

void DefineTratador(Processo& processo, TavroTratadorMensagem tratador);

}  // namespace tavro
