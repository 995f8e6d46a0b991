// Appending a whole piece to a file, or nothing of it: what the writers
// build on the platform's open, write, truncate and close.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <string_view>

#include "platform/plataforma.h"

namespace tavro {

// A file of a run, reached through the run's held folder and held open from
// its first write to the end of the run.
struct ArquivoDaExecucao {
    explicit ArquivoDaExecucao(std::string n) : nome(std::move(n)) {}

    std::string nome;
    plataforma::Arquivo arquivo = plataforma::kSemArquivo;
    plataforma::Identidade identidade;  // of the file created, which its name must stand for
    std::uint64_t tamanho = 0;          // the bytes the run wrote into it
    bool perdido = false;               // it had its name in the folder, and lost it

    // Closes it (the run's end, or a child process that drops the run).
    void Fecha(plataforma::Plataforma& so) {
        if (arquivo != plataforma::kSemArquivo) so.Fecha(arquivo);
        arquivo = plataforma::kSemArquivo;
    }
};

// Appends `bytes` to a file of the run in the held folder `pasta`. Its first
// write creates it, exclusively (nothing planted at the name is ever
// appended to), with `prefixoAoCriar` first; later writes go through the
// open file once a status call of its name has found that the name still
// stands for it, with the bytes the run wrote (the run's folder may have
// been renamed: the file goes with it). A file removed, renamed away,
// replaced or cut has no name for its lines: nothing is written, and it is
// made new only with `refazPerdido` (not the output file, whose earlier
// lines went with it), whatever stands at its name being removed first
// (`refeito` then says so). On failure nothing of this call is left behind
// and false is returned; on success `acrescentados`, when given, receives
// the bytes the file grew by.
bool AcrescentaNaPasta(plataforma::Plataforma& so, plataforma::Arquivo pasta, ArquivoDaExecucao& a,
                       std::string_view bytes, std::string_view prefixoAoCriar, bool refazPerdido,
                       std::size_t* acrescentados = nullptr, bool* refeito = nullptr);

// Appends `bytes` to the file, creating it when missing; a file this call
// creates gets `prefixoAoCriar` first (the output file's byte-order mark).
// The file is opened and closed within the call. On failure nothing of this
// call is left behind (what it wrote is cut off again, a file it created is
// removed), so the next append starts on a clean line; false is returned.
// On success `acrescentados`, when given, receives the bytes the file grew by.
bool AcrescentaInteiro(plataforma::Plataforma& so, const std::string& caminho, std::string_view bytes,
                       std::string_view prefixoAoCriar = {}, std::size_t* acrescentados = nullptr);

}  // namespace tavro
