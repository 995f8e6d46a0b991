// tavro's spreadsheets: a shop's CSV of invoices, read by the library, as
// the lines `tavro gerar` sends; and the template.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "entrada.h"

namespace tavro::cli {

// The invoices the library read whole from the spreadsheet, as a record
// file's lines (10 from its header columns, each invoice's 20, 21s and
// 22s, numbered by their rows, then 90); each problem, in the user's
// words, into `recusas`. False (said, nothing to send) when no invoice
// could be read.
bool LinhasDaPlanilha(std::string_view bytes, const std::string& nome, std::vector<Linha>& linhas,
                      std::vector<std::string>& recusas);

// tavro modelo-planilha [ARQUIVO]: the template into ARQUIVO, or to the
// standard output.
int EscreveModeloPlanilha(const std::vector<std::string>& argumentos, std::ostream& saida);

}  // namespace tavro::cli
