// The library's facts for hosts: its records, their fields and their
// checks' messages as the catalogue holds them, the layout a line implies,
// a code looked up in a folder's lists, and the conversion between the
// files' two encodings. A host (tavro, the
// packages) reads them here instead of keeping copies of its own.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "catalogo/catalogo.h"
#include "fronteira.h"
#include "platform/plataforma.h"
#include "validation/validadores.h"
#include "tavrolib/tavrolib.h"
#include "text/texto.h"
#include "text/utf8.h"

namespace {

// The result for a call the library cannot answer, such as an index out of range, a null output
// pointer or an unknown list name; it is also handed to Protegido as its first argument.
constexpr std::int32_t kChamadaErrada = -2;

// Checks both ends before indexing, so a negative index and one equal to the catalogue's size both
// give nullptr. With five entries, 0 to 4 resolve and 5 does not.
const tavro::EntradaDoCatalogo* Entrada(std::int32_t indice) {
    const auto catalogo = tavro::Catalogo();
    if (indice < 0 || static_cast<std::size_t>(indice) >= catalogo.size()) return nullptr;
    return &catalogo[static_cast<std::size_t>(indice)];
}

// Only the two concrete layouts have a public number; Ambos, which covers records 10 and 90, is
// reported as 0.
std::int32_t NumeroDoLeiaute(tavro::Leiaute l) {
    return l == tavro::Leiaute::CAT9807 ? TAVRO_CAT9807 : l == tavro::Leiaute::CAT10207 ? TAVRO_CAT10207 : 0;
}

// The texts the structures point to live as long as the library: the
// catalogue's are constants; a label or a description is kept, with its
// terminator, in a list made once.
struct TextosDoCatalogo {
    // These lists run parallel to Catalogo(): entry i of each belongs to catalogue entry i. A
    // label is indexed by field minus one, and a description by the message's index from 0.
    std::vector<std::vector<std::string>> rotulos, descricoes;
    std::vector<std::vector<tavro::MensagemDescrita>> mensagens;
    std::vector<std::string> exportacoes;
    // The lists are filled once in catalogue order and then left alone, because the object is
    // const. That keeps every c_str() handed to a host valid for the library's lifetime.
    TextosDoCatalogo() {
        for (const auto& e : tavro::Catalogo()) {
            exportacoes.emplace_back(e.exportacao);
            auto& r = rotulos.emplace_back();
            for (const auto& c : e.def->campos) r.emplace_back(c.RotuloLimpo());
            // The messages are kept as well as their descriptions, so that the count given by
            // TavroCatalogoRegistro matches what TavroCatalogoMensagem can index.
            auto& m = mensagens.emplace_back(tavro::MensagensDe(e));
            auto& d = descricoes.emplace_back();
            for (const auto& x : m) d.emplace_back(x.descricao);
        }
    }
};
const TextosDoCatalogo& Textos() {
    static const TextosDoCatalogo t;  // constant once made; C++ makes it once for every thread
    return t;
}

}  // namespace

extern "C" {

// Valid indices for the other catalogue calls run from 0 to this count minus one.
TAVRO_API std::int32_t TAVRO_CALL TavroCatalogoQuantidade(void) {
    return static_cast<std::int32_t>(tavro::Catalogo().size());
}

// Returns 0 after filling the caller's structure, or kChamadaErrada. The type's two characters
// become a number: "90" gives 9*10+0 = 90.
TAVRO_API std::int32_t TAVRO_CALL TavroCatalogoRegistro(std::int32_t indice, TavroRegistroDescrito* registro) {
    return tavro::Protegido(kChamadaErrada, [&] {
        const tavro::EntradaDoCatalogo* e = Entrada(indice);
        if (e == nullptr || registro == nullptr) return kChamadaErrada;
        const auto& t = Textos();
        // The conversion cannot go wrong here, since Entrada has already rejected negative and
        // out-of-range indices.
        const std::size_t i = static_cast<std::size_t>(indice);
        *registro = TavroRegistroDescrito{t.exportacoes[i].c_str(),
                                          NumeroDoLeiaute(e->leiaute),
                                          (e->tipo[0] - '0') * 10 + (e->tipo[1] - '0'),
                                          e->argumentos,
                                          static_cast<std::int32_t>(e->def->campos.size()),
                                          static_cast<std::int32_t>(t.mensagens[i].size())};
        return std::int32_t{0};
    });
}

// Fields count from 1, as elsewhere in the library. Field 0, or a number above the record's field
// count, gets kChamadaErrada.
TAVRO_API std::int32_t TAVRO_CALL TavroCatalogoCampo(std::int32_t indice, std::int32_t campo,
                                                     TavroCampoDescrito* descrito) {
    return tavro::Protegido(kChamadaErrada, [&] {
        const tavro::EntradaDoCatalogo* e = Entrada(indice);
        if (e == nullptr || descrito == nullptr || campo < 1 || static_cast<std::size_t>(campo) > e->def->campos.size())
            return kChamadaErrada;
        // The kind's name is picked by the enum's numeric value. The last member is 1 when the
        // field carries a text for not being filled, and 0 when it does not.
        static constexpr const char* kEspecies[] = {"texto", "numero", "identificador", "data", "data e hora"};
        const tavro::Campo& c = e->def->campos[static_cast<std::size_t>(campo - 1)];
        *descrito = TavroCampoDescrito{
            Textos().rotulos[static_cast<std::size_t>(indice)][static_cast<std::size_t>(campo - 1)].c_str(),
            kEspecies[static_cast<int>(c.especie)], c.maximo, c.decimais, c.naoPreenchido.empty() ? 0 : 1};
        return std::int32_t{0};
    });
}

// Unlike fields, messages count from 0, up to the count that TavroCatalogoRegistro reports.
TAVRO_API std::int32_t TAVRO_CALL TavroCatalogoMensagem(std::int32_t indice, std::int32_t mensagem,
                                                        TavroMensagemDescrita* descrita) {
    return tavro::Protegido(kChamadaErrada, [&] {
        if (Entrada(indice) == nullptr || descrita == nullptr) return kChamadaErrada;
        const auto& t = Textos();
        const auto& ms = t.mensagens[static_cast<std::size_t>(indice)];
        if (mensagem < 0 || static_cast<std::size_t>(mensagem) >= ms.size()) return kChamadaErrada;
        const auto& m = ms[static_cast<std::size_t>(mensagem)];
        *descrita = TavroMensagemDescrita{
            m.codigo, m.campo, m.naoPreenchido ? 1 : 0,
            t.descricoes[static_cast<std::size_t>(indice)][static_cast<std::size_t>(mensagem)].c_str()};
        return std::int32_t{0};
    });
}

// A negative field count gets 0 without any lookup. 0 is also the answer when the line implies no
// single layout.
TAVRO_API std::int32_t TAVRO_CALL TavroLeiauteDaLinha(const char* tipo, std::int32_t campos) {
    return tavro::Protegido(std::int32_t{0}, [&] {
        if (campos < 0) return std::int32_t{0};
        return NumeroDoLeiaute(tavro::LeiauteDaLinha(tavro::Texto(tipo), static_cast<std::size_t>(campos)));
    });
}

// Only the lists "cfop" and "ncm" are known. The file read is <folder>/<list>.res. Results are -1
// when that file does not exist, 1 when the code is in the list and 0 when it is not.
TAVRO_API std::int32_t TAVRO_CALL TavroCodigoNaLista(const char* diretorio_listas, const char* lista,
                                                     const char* codigo) {
    return tavro::Protegido(kChamadaErrada, [&] {
        const std::string_view qual = tavro::Texto(lista);
        if (qual != "cfop" && qual != "ncm") return kChamadaErrada;
        tavro::plataforma::Plataforma& so = tavro::plataforma::DoSistema();
        const std::string caminho =
            tavro::plataforma::Junta(tavro::Texto(diretorio_listas), std::string(qual) + ".res");
        if (!so.ArquivoExiste(caminho)) return std::int32_t{-1};
        // The storage is local to this call, so nothing read from the list outlives it.
        tavro::ListaGuardada guardada;
        const tavro::FonteLista fonte{caminho, so, guardada};
        const bool achado = qual == "cfop" ? tavro::CFOPValido(tavro::Texto(codigo), fonte)
                                           : tavro::NCMValido(tavro::Texto(codigo), fonte);
        return std::int32_t{achado ? 1 : 0};
    });
}

// This call is not wrapped in Protegido. A null text is accepted only with length 0 and is read as
// empty, and a negative length gets kChamadaErrada.
TAVRO_API std::int32_t TAVRO_CALL TavroUtf8Valido(const char* texto, std::int32_t tamanho) {
    if (tamanho < 0 || (tamanho > 0 && texto == nullptr)) return kChamadaErrada;
    return tavro::EhUtf8Valido(std::string_view(texto == nullptr ? "" : texto, static_cast<std::size_t>(tamanho))) ? 1
                                                                                                                   : 0;
}

TAVRO_API std::int32_t TAVRO_CALL TavroParaUtf8(const char* texto, std::int32_t tamanho, char* destino,
                                                std::int32_t capacidade) {
    return tavro::Protegido(kChamadaErrada, [&] {
        // The same argument rules as TavroUtf8Valido, plus a capacity that must not be negative.
        // The converted text is then handed to CopiaTexto, whose result is returned.
        if (tamanho < 0 || (tamanho > 0 && texto == nullptr) || capacidade < 0) return kChamadaErrada;
        return tavro::CopiaTexto(
            tavro::ConverteParaUtf8(std::string_view(texto == nullptr ? "" : texto, static_cast<std::size_t>(tamanho))),
            destino, capacidade);
    });
}

TAVRO_API std::int32_t TAVRO_CALL TavroDeUtf8(const char* texto, std::int32_t tamanho, char* destino,
                                              std::int32_t capacidade) {
    return tavro::Protegido(kChamadaErrada, [&] {
        if (tamanho < 0 || (tamanho > 0 && texto == nullptr) || capacidade < 0) return kChamadaErrada;
        std::string r;
        std::size_t posicao = 0;
        // When conversion fails, the failing byte position is encoded as -3 minus that position:
        // position 0 gives -3 and position 5 gives -8. The position is capped at INT32_MAX-3 so
        // that the result still fits in 32 bits.
        if (!tavro::ConverteDeUtf8(std::string_view(texto == nullptr ? "" : texto, static_cast<std::size_t>(tamanho)),
                                   r, &posicao))
            return static_cast<std::int32_t>(-3 -
                                             static_cast<std::int64_t>(std::min<std::size_t>(posicao, INT32_MAX - 3)));
        return tavro::CopiaTexto(r, destino, capacidade);
    });
}

}  // extern "C"
