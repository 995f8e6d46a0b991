/*
 * Splits CSV bytes into rows of cells and writes one row back. LeCsv drops a UTF-8 byte-order mark
 * or else checks the whole input for valid UTF-8, picks the separator from the first row, then
 * walks the bytes once with a quote flag, adding bytes to the row's last cell and closing the row
 * at each line end outside quotes. Line ends inside quoted cells still advance the line count, so
 * each row keeps the line it starts on. EscreveLinhaCsv quotes a cell only when it must.
 */
#include "csv.h"

#include "text/utf8.h"

namespace tavro {
namespace {

constexpr std::string_view kMarcaUtf8 = "\xEF\xBB\xBF";

// The separator the first row uses, outside quotes: ";" before a tab
// before ",".
char SeparadorDe(std::string_view bytes) {
    bool aspas = false, tab = false, virgula = false;
    for (const char c : bytes) {
        if (c == '"') aspas = !aspas;
        if (aspas) continue;
        if (c == '\n' || c == '\r') break;
        // A ";" wins at once, while a tab or "," is only remembered, so "a,b\tc" gives a tab; a
        // first row with none of them gives ";".
        if (c == ';') return ';';
        tab = tab || c == '\t';
        virgula = virgula || c == ',';
    }
    return tab ? '\t' : virgula ? ',' : ';';
}

}  // namespace

LeituraCsv LeCsv(std::string_view bytes) {
    LeituraCsv r;
    if (bytes.starts_with(kMarcaUtf8)) {
        bytes.remove_prefix(kMarcaUtf8.size());
        r.utf8 = true;
    } else {
        r.utf8 = EhUtf8Valido(bytes);
    }
    r.separador = SeparadorDe(bytes);

    std::size_t linha = 1;
    LinhaCsv atual{linha, {std::string()}};
    // A quote opens a quoted cell only as the cell's first byte, so a"b stays the three bytes a"b.
    bool aspas = false, celulaComecou = false;
    std::size_t linhaDasAspas = 0;
    const auto fechaLinha = [&] {
        r.linhas.push_back(std::move(atual));
        atual = LinhaCsv{linha, {std::string()}};
        celulaComecou = false;
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool fimDeLinha = c == '\n' || c == '\r';
        // CR LF is one line end.
        const bool cr_lf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (aspas) {
            if (c == '"') {
                if (i + 1 < bytes.size() && bytes[i + 1] == '"') {
                    atual.celulas.back().push_back('"');
                    ++i;
                } else {
                    aspas = false;
                }
            } else {
                atual.celulas.back().push_back(c);
                // The CR of a quoted CR LF is not counted, so the LF after it counts that line end
                // once.
                if (fimDeLinha && !cr_lf) ++linha;
            }
            continue;
        }
        if (c == r.separador) {
            atual.celulas.emplace_back();
            celulaComecou = false;
        } else if (fimDeLinha) {
            // The LF of CR LF is skipped here, or it would close an extra blank row.
            if (cr_lf) ++i;
            ++linha;
            fechaLinha();
        } else if (c == '"' && !celulaComecou) {
            aspas = true;
            celulaComecou = true;
            linhaDasAspas = linha;
        } else {
            atual.celulas.back().push_back(c);
            celulaComecou = true;
        }
    }
    if (aspas) r.aspasAbertas = linhaDasAspas;
    // The last row, unless the file ended with its line end.
    if (atual.celulas.size() > 1 || !atual.celulas.front().empty() || aspas) r.linhas.push_back(std::move(atual));
    return r;
}

std::string EscreveLinhaCsv(const std::vector<std::string_view>& celulas, char separador) {
    std::string r;
    for (std::size_t i = 0; i < celulas.size(); ++i) {
        if (i > 0) r.push_back(separador);
        const std::string_view c = celulas[i];
        // Only a cell holding the separator, a quote, CR or LF is quoted, with each quote doubled:
        // a"b becomes "a""b".
        if (c.find_first_of(std::string{separador, '"', '\r', '\n'}) == std::string_view::npos) {
            r.append(c);
            continue;
        }
        r.push_back('"');
        for (const char x : c) {
            if (x == '"') r.push_back('"');
            r.push_back(x);
        }
        r.push_back('"');
    }
    return r;
}

}  // namespace tavro
