// Fuzz target of the spreadsheet reading: any bytes as a CSV. After each
// reading: every record is a 20, 21 or 22 with its export's number of
// fields and belongs to an invoice given, in order; no value holds "|" or a
// line break or starts or ends with a blank; an invoice's record 20 names
// its number; problems sit at a line of the file; no problem means no
// invoice refused; and the reading, given the same bytes again, is the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tavrolib/tavrolib.h"

namespace {

void Falha(const char* oque, long detalhe = 0) {
    std::fprintf(stderr, "INVARIANTE: %s %ld\n", oque, detalhe);
    std::abort();
}

std::string Valor(const TavroPlanilha* p, std::int32_t registro, std::int32_t campo) {
    const std::int32_t n = TavroPlanilhaValor(p, registro, campo, nullptr, 0);
    if (n < 0) Falha("value not given", registro);
    std::string v(static_cast<std::size_t>(n) + 1, '\0');
    TavroPlanilhaValor(p, registro, campo, v.data(), n + 1);
    v.resize(static_cast<std::size_t>(n));
    return v;
}

// Everything the reading gives, as one text to compare two readings by.
std::string Le(const std::uint8_t* dados, std::size_t tamanho) {
    TavroPlanilha* p = TavroLePlanilha(reinterpret_cast<const char*>(dados), static_cast<std::int32_t>(tamanho));
    if (p == nullptr) Falha("no reading");
    TavroPlanilhaLida lida{};
    if (TavroPlanilhaResumo(p, &lida) != 0) Falha("no summary");
    std::string tudo;
    std::size_t linhasDoArquivo = 1;
    for (std::size_t i = 0; i < tamanho; ++i)
        if (dados[i] == '\n' || (dados[i] == '\r' && (i + 1 == tamanho || dados[i + 1] != '\n'))) ++linhasDoArquivo;
    std::int32_t notaAnterior = -1;
    for (std::int32_t i = 0; i < lida.registros; ++i) {
        TavroRegistroLido r{};
        if (TavroPlanilhaRegistro(p, i, &r) != 0) Falha("record not given", i);
        const int campos = r.tipo == 20 ? 35 : r.tipo == 21 ? 8 : r.tipo == 22 ? 2 : -1;
        if (campos < 0 || r.campos != campos) Falha("record of no kind", r.tipo);
        if (r.tipo == 20 ? r.nota != notaAnterior + 1 : r.nota != notaAnterior) Falha("record out of its invoice", i);
        notaAnterior = r.nota;
        if (r.linha < 1 || static_cast<std::size_t>(r.linha) > linhasDoArquivo) Falha("record's line", r.linha);
        for (std::int32_t c = 1; c <= r.campos; ++c) {
            const std::string v = Valor(p, i, c);
            if (v.find_first_of("|\r\n") != std::string::npos) Falha("separator in a value", i);
            if (!v.empty() &&
                (static_cast<unsigned char>(v.front()) <= ' ' || static_cast<unsigned char>(v.back()) <= ' '))
                Falha("blank at a value's end", i);
            if (r.tipo == 20 && c == 3 && v.empty()) Falha("invoice without its number", i);
            tudo += v + '\x1f';
        }
        tudo += std::to_string(r.linha) + '\x1e';
    }
    if (notaAnterior + 1 != lida.notas) Falha("invoices counted", lida.notas);
    if (TavroPlanilhaValor(p, lida.registros, 1, nullptr, 0) != -2) Falha("a record past the last");
    for (std::int32_t i = 0; i < lida.problemas; ++i) {
        TavroProblema x{};
        if (TavroPlanilhaProblema(p, i, &x) != 0) Falha("problem not given", i);
        if (x.linha < 1 || static_cast<std::size_t>(x.linha) > linhasDoArquivo || x.coluna < 0)
            Falha("problem's place", x.linha);
        tudo += std::to_string(x.linha) + ':' + std::to_string(x.coluna) + x.rotulo + x.nota + x.mensagem + '\x1e';
    }
    if (lida.problemas == 0 && lida.recusadas != 0) Falha("refused without a problem", lida.recusadas);
    tudo += std::string(lida.cnpj) + '|' + lida.inicio + '|' + lida.fim;
    TavroLiberaPlanilha(p);
    return tudo;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    if (tamanho > 1 << 20) return 0;
    if (Le(dados, tamanho) != Le(dados, tamanho)) Falha("two readings differ");
    return 0;
}
