/*
 * Wraps the library's C exports for the command-line tool: Windows-1252/UTF-8 conversion, the
 * record catalogue, the spreadsheet reader and its template, returned as strings and vectors.
 * Every text an export writes into a caller's buffer goes through Escreve, which asks for the
 * length with a null buffer first and then writes into the tail of a std::string. Catalogo fills
 * its vector on the first call and returns that same vector afterwards. LePlanilha holds the
 * spreadsheet handle from the read until it frees it, after copying what it needs.
 */
#include "biblioteca.h"

#include <cstdint>

#include "tavrolib/tavrolib.h"

namespace tavro::cli {
namespace {

// A text an export writes into a buffer (`escreve(destino, capacidade)`,
// measured first with NULL and 0), appended to `destino`: its length, or
// the export's failure (below 0).
template <class F>
std::int32_t Escreve(F escreve, std::string& destino) {
    // The measuring call: a negative result is returned before `destino` is resized, so a failure
    // leaves it as it was.
    const std::int32_t n = escreve(nullptr, 0);
    if (n < 0) return n;
    // Written in place after what `destino` holds, its terminator then cut.
    const std::size_t antes = destino.size();
    // One byte more for the terminator the export writes; with antes 3 and n 5 the string grows to
    // 9, six bytes land from index 3, and it is cut back to 8.
    destino.resize(antes + static_cast<std::size_t>(n) + 1);
    escreve(destino.data() + antes, n + 1);
    destino.resize(antes + static_cast<std::size_t>(n));
    return n;
}

// A conversion export into a string.
template <class F>
std::int32_t Converte(F exporta, std::string_view texto, std::string& destino) {
    const auto tamanho = static_cast<std::int32_t>(texto.size());
    return Escreve([&](char* d, std::int32_t c) { return exporta(texto.data(), tamanho, d, c); }, destino);
}

}  // namespace

void AcrescentaUtf8(std::string_view texto1252, std::string& destino) { Converte(TavroParaUtf8, texto1252, destino); }

std::string ConverteParaUtf8(std::string_view texto1252) {
    std::string r;
    AcrescentaUtf8(texto1252, r);
    return r;
}

bool ConverteDeUtf8(std::string_view utf8, std::string& texto1252, std::size_t* posicao) {
    texto1252.clear();
    const std::int32_t n = Converte(TavroDeUtf8, utf8, texto1252);
    // Results of -3 and below carry the offending position: -3 gives 0 and -7 gives 4; -1 and -2
    // give none.
    if (n <= -3 && posicao != nullptr) *posicao = static_cast<std::size_t>(-3 - n);
    return n >= 0;
}

bool EhUtf8Valido(std::string_view texto) {
    return TavroUtf8Valido(texto.data(), static_cast<std::int32_t>(texto.size())) == 1;
}

const std::vector<RegistroDoCatalogo>& Catalogo() {
    static const std::vector<RegistroDoCatalogo> catalogo = [] {
        std::vector<RegistroDoCatalogo> r;
        for (std::int32_t i = 0; i < TavroCatalogoQuantidade(); ++i) {
            TavroRegistroDescrito d{};
            if (TavroCatalogoRegistro(i, &d) != 0) continue;
            // A record, field or message whose descriptor call fails is skipped, so `campos` may
            // hold fewer entries than d.campos.
            RegistroDoCatalogo reg{d.exportacao, d.leiaute, d.tipo, d.argumentos, {}, {}};
            for (std::int32_t c = 1; c <= d.campos; ++c) {
                TavroCampoDescrito campo{};
                if (TavroCatalogoCampo(i, c, &campo) == 0)
                    reg.campos.push_back(
                        {campo.rotulo, campo.especie, campo.maximo, campo.decimais, campo.obrigatorio != 0});
            }
            for (std::int32_t m = 0; m < d.mensagens; ++m) {
                TavroMensagemDescrita msg{};
                if (TavroCatalogoMensagem(i, m, &msg) == 0)
                    reg.mensagens.push_back({msg.codigo, msg.campo, msg.nao_preenchido != 0, msg.descricao});
            }
            r.push_back(std::move(reg));
        }
        return r;
    }();
    return catalogo;
}

PlanilhaLida LePlanilha(std::string_view bytes) {
    PlanilhaLida r;
    TavroPlanilha* p = TavroLePlanilha(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    // A failed read yields a default PlanilhaLida with no records or problems.
    if (p == nullptr) return r;
    TavroPlanilhaLida lida{};
    TavroPlanilhaResumo(p, &lida);
    r.notas = lida.notas;
    r.recusadas = lida.recusadas;
    r.cnpj = lida.cnpj;
    r.inicio = lida.inicio;
    r.fim = lida.fim;
    for (std::int32_t i = 0; i < lida.registros; ++i) {
        TavroRegistroLido reg{};
        // A record that cannot be read is dropped, so positions in `registros` need not match `i`.
        if (TavroPlanilhaRegistro(p, i, &reg) != 0) continue;
        auto& registro = r.registros.emplace_back(PlanilhaLida::Registro{reg.linha, reg.tipo, {}});
        // Fields are numbered from 1; each emplace_back adds an empty string for Escreve to fill,
        // and one whose value fails stays empty but keeps its place.
        for (std::int32_t c = 1; c <= reg.campos; ++c)
            Escreve([&](char* d, std::int32_t n) { return TavroPlanilhaValor(p, i, c, d, n); },
                    registro.campos.emplace_back());
    }
    for (std::int32_t i = 0; i < lida.problemas; ++i) {
        TavroProblema x{};
        if (TavroPlanilhaProblema(p, i, &x) == 0)
            r.problemas.push_back({x.linha, x.coluna, x.rotulo, x.nota, x.mensagem});
    }
    TavroLiberaPlanilha(p);
    return r;
}

std::string ModeloPlanilha() {
    std::string r;
    Escreve(TavroModeloPlanilha, r);
    return r;
}

std::vector<unsigned> PontosDe80a9F() {
    std::vector<unsigned> r;
    for (int b = 0x80; b <= 0x9F; ++b) {
        const char byte = static_cast<char>(b);
        const std::string u = ConverteParaUtf8(std::string_view(&byte, 1));
        // Two or three bytes of UTF-8: the code point they hold.
        unsigned ponto = 0;
        // Two bytes C2 80 give (0x02 << 6) | 0x00 = 0x80; three bytes E2 82 AC give (0x2 << 12) |
        // (0x02 << 6) | 0x2C = 0x20AC. Any other length leaves 0.
        if (u.size() == 2)
            ponto = (static_cast<unsigned char>(u[0]) & 0x1Fu) << 6 | (static_cast<unsigned char>(u[1]) & 0x3Fu);
        else if (u.size() == 3)
            ponto = (static_cast<unsigned char>(u[0]) & 0x0Fu) << 12 | (static_cast<unsigned char>(u[1]) & 0x3Fu) << 6 |
                    (static_cast<unsigned char>(u[2]) & 0x3Fu);
        r.push_back(ponto);
    }
    return r;
}

}  // namespace tavro::cli
