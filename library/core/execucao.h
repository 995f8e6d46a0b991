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
                            const std::array<bool, kNumTipos>& obrigatorios, std::string* problema = nullptr)
    TAVRO_EXIGE(estado.trava);

// The process's runs (the plain exports' and each a host holds), each with
// its own lock, listed from their creation to their destruction: a child of
// fork() drops them all, and a process that exits holds their locks from
// its exit handler on. The first run listed sets up those two hooks
// (PreparaProcesso, once).
void PreparaProcesso();
void ListaExecucao(EstadoBiblioteca& estado);
// Gives a run's output folder back to the process's list of held folders.
void DevolvePasta(std::optional<plataforma::Identidade>& pasta);
void RetiraExecucao(EstadoBiblioteca& estado);

// Back to the state at load: the run's files and folders given back, every
// field as new (the platform double stays).
void Reinicia(EstadoBiblioteca& estado) TAVRO_EXIGE(estado.trava);

// Ends the run, writing its log; nothing without a run.
void FinalizaExecucao(EstadoBiblioteca& estado) TAVRO_EXIGE(estado.trava);

// True inside a run; otherwise writes the stand-alone block of message -0.
bool VerificaInicio(EstadoBiblioteca& estado) TAVRO_EXIGE(estado.trava);

}  // namespace tavro
