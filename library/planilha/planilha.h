// Invoices from a spreadsheet: a shop's CAT 98/07 sales saved as CSV, one
// row per item (or per instalment) with its invoice's columns, read into
// the records a run takes (20, its 21s, its 22s) and record 10's three
// values. Both the command line (`tavro gerar --planilha`) and the page
// read a spreadsheet through this one reading.
//
// The first row names the columns, each a field's label as the catalogue
// gives it (record 10's CNPJ and dates, the fields of records 20, 21 and
// 22), in any order and any subset, compared without regard to case,
// accents or repeated blanks. A row belongs to the invoice its "Número da
// NFVC" (with its series and subseries) names, or, when that is blank, to
// the invoice of the row above; an invoice's columns may be repeated on
// each of its rows or left blank after the first; record 10's may stand on
// a row of their own. A row with an item's columns is an item, one with an
// instalment's columns an instalment.
//
// Every cell is trimmed, its "|" dropped and its line breaks made blanks
// (the file's separator and lines); amounts are read in the Brazilian form
// ("1.234,56") and handed in the file's ("1234,56"), dates D/M/AAAA or
// DD/MM/AAAA handed DD/MM/AAAA. A cell that cannot be so read is a problem
// at its line and column, and its row's invoice is refused whole: nothing
// of it is handed. A problem of the columns' names refuses every invoice.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tavro {

struct ProblemaDaPlanilha {
    std::size_t linha = 0;  // from 1
    int coluna = 0;         // from 1; 0: the row as a whole
    std::string rotulo;     // the column's field label ("" for none), Windows-1252
    std::string nota;       // the NFVC number of the invoice refused ("" for none)
    std::string mensagem;   // Windows-1252
};

struct RegistroDaPlanilha {
    int nota = 0;                     // the invoice it belongs to, from 0 among those handed
    std::size_t linha = 0;            // the row it comes from
    std::string_view tipo;            // "20", "21" or "22"
    std::vector<std::string> campos;  // as the record's export takes them, Windows-1252
};

struct Planilha {
    std::vector<RegistroDaPlanilha> registros;  // the invoices read whole, in the order of their first rows
    std::vector<ProblemaDaPlanilha> problemas;  // in the order of the rows
    int notas = 0;                              // invoices handed
    int recusadas = 0;                          // invoices refused for a problem
    std::string cnpj, inicio, fim;              // record 10's columns ("" when absent or blank)
};

Planilha LePlanilha(std::string_view bytes);

// The template: the first row alone, every column the reading knows in the
// records' order (UTF-8 with its byte-order mark, ";", CR LF), as a
// spreadsheet set for Brazil opens it.
std::string ModeloDePlanilha();

}  // namespace tavro
