// Invoices from a spreadsheet, as data: the records of the invoices read
// whole, the problems of the others, and the template. Nothing is written
// and no run is needed.
#include <cstdint>
#include <string>

#include "fronteira.h"
#include "planilha/planilha.h"
#include "tavrolib/tavrolib.h"

// The parsed spreadsheet, owned by the host from TavroLePlanilha to TavroLiberaPlanilha; every
// accessor only reads it, and the strings they hand out point into it.
struct TavroPlanilha {
    tavro::Planilha lida;
};

namespace {

constexpr std::int32_t kChamadaErrada = -2;

// Null for a negative or past-the-end index, so each accessor folds its range and null checks into
// one test.
template <class T>
const T* Item(const std::vector<T>& v, std::int32_t indice) {
    return indice >= 0 && static_cast<std::size_t>(indice) < v.size() ? &v[static_cast<std::size_t>(indice)] : nullptr;
}

}  // namespace

extern "C" {

TAVRO_API TavroPlanilha* TAVRO_CALL TavroLePlanilha(const char* bytes, std::int32_t tamanho) {
    return tavro::Protegido(static_cast<TavroPlanilha*>(nullptr), [&]() -> TavroPlanilha* {
        // A negative size, or null bytes with a positive size, gives nullptr; null with size 0
        // parses an empty input, and a parse that throws also ends in the guard's nullptr.
        if (tamanho < 0 || (tamanho > 0 && bytes == nullptr)) return nullptr;
        return new TavroPlanilha{
            tavro::LePlanilha(std::string_view(bytes == nullptr ? "" : bytes, static_cast<std::size_t>(tamanho)))};
    });
}

TAVRO_API std::int32_t TAVRO_CALL TavroPlanilhaResumo(const TavroPlanilha* planilha, TavroPlanilhaLida* lida) {
    // notas and recusadas as read, then the sizes of the record and problem lists, so a host can
    // walk TavroPlanilhaRegistro and TavroPlanilhaProblema over 0 to n-1.
    if (planilha == nullptr || lida == nullptr) return kChamadaErrada;
    const tavro::Planilha& p = planilha->lida;
    *lida = TavroPlanilhaLida{p.notas,
                              p.recusadas,
                              tavro::AteInt32(p.registros.size()),
                              tavro::AteInt32(p.problemas.size()),
                              p.cnpj.c_str(),
                              p.inicio.c_str(),
                              p.fim.c_str()};
    return 0;
}

TAVRO_API std::int32_t TAVRO_CALL TavroPlanilhaRegistro(const TavroPlanilha* planilha, std::int32_t indice,
                                                        TavroRegistroLido* registro) {
    const tavro::RegistroDaPlanilha* r = planilha == nullptr ? nullptr : Item(planilha->lida.registros, indice);
    if (r == nullptr || registro == nullptr) return kChamadaErrada;
    *registro = TavroRegistroLido{r->nota, tavro::AteInt32(r->linha), (r->tipo[0] - '0') * 10 + (r->tipo[1] - '0'),
                                  tavro::AteInt32(r->campos.size())};
    return 0;
}

TAVRO_API std::int32_t TAVRO_CALL TavroPlanilhaValor(const TavroPlanilha* planilha, std::int32_t registro,
                                                     std::int32_t campo, char* destino, std::int32_t capacidade) {
    const tavro::RegistroDaPlanilha* r = planilha == nullptr ? nullptr : Item(planilha->lida.registros, registro);
    // Fields are numbered from 1: campo 1 reads campos[0], and 0 or below reaches Item as a
    // negative index and is refused.
    const std::string* valor = r == nullptr ? nullptr : Item(r->campos, campo - 1);
    if (valor == nullptr || capacidade < 0) return kChamadaErrada;
    return tavro::CopiaTexto(*valor, destino, capacidade);
}

TAVRO_API std::int32_t TAVRO_CALL TavroPlanilhaProblema(const TavroPlanilha* planilha, std::int32_t indice,
                                                        TavroProblema* problema) {
    // rotulo, nota and mensagem point into the planilha and stay valid until TavroLiberaPlanilha.
    const tavro::ProblemaDaPlanilha* p = planilha == nullptr ? nullptr : Item(planilha->lida.problemas, indice);
    if (p == nullptr || problema == nullptr) return kChamadaErrada;
    *problema =
        TavroProblema{tavro::AteInt32(p->linha), p->coluna, p->rotulo.c_str(), p->nota.c_str(), p->mensagem.c_str()};
    return 0;
}

TAVRO_API void TAVRO_CALL TavroLiberaPlanilha(TavroPlanilha* planilha) { delete planilha; }

// Needs no spreadsheet; a negative capacity is refused before CopiaTexto is reached.
TAVRO_API std::int32_t TAVRO_CALL TavroModeloPlanilha(char* destino, std::int32_t capacidade) {
    return tavro::Protegido(kChamadaErrada, [&] {
        if (capacidade < 0) return kChamadaErrada;
        return tavro::CopiaTexto(tavro::ModeloDePlanilha(), destino, capacidade);
    });
}

}  // extern "C"
