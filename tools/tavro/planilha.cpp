/*
 * Turns invoices the library parsed from a spreadsheet into numbered record-file lines, and writes
 * the spreadsheet template. LinhasDaPlanilha turns each parsing problem into a located message,
 * gives up when no invoice was read, and otherwise puts the parsed records between a 10 header it
 * builds and a 90 trailer.
 */
#include "planilha.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "biblioteca.h"
#include "caminho.h"

namespace tavro::cli {

bool LinhasDaPlanilha(std::string_view bytes, const std::string& nome, std::vector<Linha>& linhas,
                      std::vector<std::string>& recusas) {
    const PlanilhaLida p = LePlanilha(bytes);
    for (const auto& x : p.problemas) {
        // The column, label and invoice parts are added only when present, e.g. "linha 3, coluna
        // 45 (Valor Unitário), nota 2 não enviada: ...".
        std::string onde = "linha " + std::to_string(x.linha);
        if (x.coluna > 0) onde += ", coluna " + std::to_string(x.coluna);
        if (!x.rotulo.empty()) onde += " (" + ConverteParaUtf8(x.rotulo) + ")";
        if (!x.nota.empty()) onde += ", nota " + ConverteParaUtf8(x.nota) + " não enviada";
        recusas.push_back(onde + ": " + ConverteParaUtf8(x.mensagem));
    }
    // With no invoice read, nothing goes into linhas; the last message tells a header-only sheet
    // apart from one whose every row failed.
    if (p.notas == 0) {
        for (const auto& r : recusas) std::cerr << "tavro: " << nome << ": " << r << '\n';
        std::cerr << "tavro: " << nome
                  << (p.problemas.empty() ? " não tem notas (só a linha dos nomes das colunas)"
                                          : ": nenhuma nota da planilha pôde ser lida")
                  << ". Nada foi gravado.\n";
        return false;
    }
    const auto junta = [](int tipo, const std::vector<std::string>& campos) {
        std::string l = std::to_string(tipo);
        for (const auto& c : campos) l += "|" + c;
        return l;
    };
    linhas.push_back({1, junta(10, {"1,00", p.cnpj, p.inicio, p.fim}), {}});
    int ultima = 1;
    for (const auto& r : p.registros) {
        linhas.push_back({r.linha, junta(r.tipo, r.campos), {}});
        ultima = std::max(ultima, r.linha);
    }
    // The trailer numbers one past the highest row seen, so it follows every record even when rows
    // arrive out of order.
    linhas.push_back({ultima + 1, "90", {}});
    return true;
}

int EscreveModeloPlanilha(const std::vector<std::string>& argumentos, std::ostream& saida) {
    const std::string modelo = ModeloPlanilha();
    if (argumentos.empty()) {
#if defined(_WIN32)
        ::_setmode(::_fileno(stdout), _O_BINARY);  // its CR LF as they are
#endif
        saida << modelo << std::flush;
        return 0;
    }
    std::ofstream f(Caminho(argumentos[0]), std::ios::binary | std::ios::trunc);
    // Open, write and flush are each checked, so a failure found only at flush still returns 2
    // with errno's reason.
    if (!f || !(f << modelo) || !f.flush()) {
        std::cerr << "tavro: não foi possível gravar " << argumentos[0] << ": " << ErroDoSistema(errno) << ".\n";
        return 2;
    }
    return 0;
}

}  // namespace tavro::cli
