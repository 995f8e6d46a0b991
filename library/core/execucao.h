// The run: its start, its end and the start guard that every record passes.
#pragma once

#include <array>

#include <cstdint>
#include <optional>
#include <string_view>

#include "estado.h"
#include "text/cp1252.h"

namespace tavro {

inline constexpr std::int32_t kVersao = 101;

// What a child process (fork) is told when it sends a record of the run it
// inherited, or ends it.
inline constexpr std::string_view kMensagemHerdada = "Erro. Esta execução pertence ao processo que a iniciou"_w;

// Starts a run in the output directory with the code lists of the input
// directory, the types a file must hold being `obrigatorios` (in the order
// of TabRegistros): 0, or -1 (a run is going on, a check failed, or a file
// of an earlier run could not be deleted).
// A failed start's message goes to the user, or to `problema` when given.
std::int32_t IniciaExecucao(EstadoBiblioteca& estado, std::string_view saida, std::string_view entrada,
                            const std::array<bool, kNumTipos>& obrigatorios, std::string* problema = nullptr);

// The runs a host holds besides the run of the plain exports, each with its
// own lock: a child of fork() drops them all, as it drops that one. A run is
// listed from its creation to its destruction.
void ListaExecucao(EstadoBiblioteca& estado, plataforma::Trava& trava);
// Gives a run's output folder back to the process's list of held folders.
void DevolvePasta(std::optional<plataforma::Identidade>& pasta);
void RetiraExecucao(EstadoBiblioteca& estado);

// Ends the run, writing its log; nothing without a run.
void FinalizaExecucao(EstadoBiblioteca& estado);

// True inside a run; otherwise writes the stand-alone block of message -0.
bool VerificaInicio(EstadoBiblioteca& estado);

}  // namespace tavro
