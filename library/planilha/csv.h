// A spreadsheet saved as CSV, split into rows of cells: what a spreadsheet
// program set for Brazil writes (";" between cells, or a tab or "," when the
// first row has no ";"; quoted cells with "" for a quote and line breaks
// inside), in UTF-8 (with or without a byte-order mark) or Windows-1252.
// Nothing here knows what the cells mean.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

struct LinhaCsv {
    std::size_t numero = 0;            // the file's line the row starts on, from 1
    std::vector<std::string> celulas;  // as the file holds them, quotes undone
};

struct LeituraCsv {
    std::vector<LinhaCsv> linhas;  // every row, blank ones included
    char separador = ';';
    bool utf8 = false;  // the cells are UTF-8 (else Windows-1252)
    // The line of a quote opened and never closed (0: none); its row then
    // runs to the end of the file.
    std::size_t aspasAbertas = 0;
};

// Splits `bytes`. The encoding is the whole file's: UTF-8 when it starts
// with a byte-order mark (dropped) or is valid UTF-8, else Windows-1252.
// Line ends may be LF, CR LF or CR.
LeituraCsv LeCsv(std::string_view bytes);

// The cells of `linha` joined by `separador`, each quoted when it must be:
// the row LeCsv reads back.
std::string EscreveLinhaCsv(const std::vector<std::string_view>& celulas, char separador);

}  // namespace tavro
