// tavro conferir: finished files through the library's checker.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "gerar.h"

namespace tavro::cli {

// What the summary of several files says of each: who and when (from its
// record 10), its layout, lines and findings (-1: it could not be read).
// A file with no record 10 and no line that tells a layout (a run's log, a
// spreadsheet) is no file of the programme: `reconhecido` false.
struct ResumoDoArquivo {
    std::string arquivo, cnpj, inicio, fim, leiaute;
    bool reconhecido = false;
    std::uint64_t linhas = 0;
    std::int64_t achados = -1;
};

// Prints the findings (the first 50, then how many more) and a summary per
// kind, or with `json` all of them as one JSON object. Exit status: 0 the
// file conforms, 1 findings, 2 the file (or a list) could not be read.
// `resumo`, when given, receives the file's summary.
int Confere(const std::string& arquivo, const std::string& listas, bool json, std::ostream& saida,
            ResumoDoArquivo* resumo = nullptr);

// Several files, and every file of the folders among them: each checked,
// then one summary, a line per file (text), an array of each file's object
// (JSON) or the summary alone for a spreadsheet (CSV: UTF-8, ";"). Exit
// status: 0 every file conforms, 1 any does not or cannot be read.
int ConfereVarios(const std::vector<std::string>& caminhos, const std::string& listas, Formato formato,
                  std::ostream& saida);

}  // namespace tavro::cli
