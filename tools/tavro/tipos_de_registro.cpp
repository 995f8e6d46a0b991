#include "tipos_de_registro.h"

#include <array>
#include <tuple>

#include "biblioteca.h"
#include "tavrolib/tavrolib.h"

namespace tavro::cli {
namespace {

template <std::size_t N, class F>
std::int32_t Envia(F funcao, const std::vector<const char*>& v) {
    std::array<const char*, N> a{};
    for (std::size_t i = 0; i < N && i < v.size(); ++i) a[i] = v[i];
    return std::apply(funcao, a);
}

constexpr auto D = Leiaute::Ambos, A = Leiaute::CAT10207, B = Leiaute::CAT9807;

// Record 10 opens a file of either layout, although its export bears the
// CAT 102/07 name.
constexpr Leiaute LeiauteDe(std::string_view tipo, int cat) { return tipo == "10" ? D : cat == 10207 ? A : B; }

// One row per record export, from the export list.
const TipoRegistro kExportacoes[] = {
#define TAVRO_REGISTRO(nome, tipo, cat, n) \
    {#tipo, LeiauteDe(#tipo, cat), n, [](const auto& v) { return Envia<n>(nome, v); }},
#include "registros.inc"
#undef TAVRO_REGISTRO
};

// A record 90 line may also carry the trailer's own fields (an output file
// fed back): the library computes them either way; the catalogue tells how
// many a line of it has.
int CamposDoTrailer(Leiaute l) {
    for (const RegistroDoCatalogo& r : Catalogo())
        if (r.tipo == 90 && LeiauteDoNumero(r.leiaute) == l) return static_cast<int>(r.campos.size());
    return -1;
}
const TipoRegistro kTrailersDeVolta[] = {
    {"90", A, CamposDoTrailer(A), [](const auto&) { return Registro90_CAT10207(); }},
    {"90", B, CamposDoTrailer(B), [](const auto&) { return Registro90_CAT9807(); }},
};

// Every row, exports first.
template <class F>
const TipoRegistro* PrimeiroQue(F&& criterio) {
    for (const auto& t : kExportacoes)
        if (criterio(t)) return &t;
    for (const auto& t : kTrailersDeVolta)
        if (criterio(t)) return &t;
    return nullptr;
}

}  // namespace

const TipoRegistro* Procura(std::string_view tipo, Leiaute leiaute, int campos) {
    return PrimeiroQue([&](const TipoRegistro& t) {
        return t.tipo == tipo && (t.leiaute == D || t.leiaute == leiaute) && t.campos == campos;
    });
}

bool TipoExiste(std::string_view tipo, Leiaute leiaute) {
    return PrimeiroQue([&](const TipoRegistro& t) {
               return t.tipo == tipo && (t.leiaute == D || t.leiaute == leiaute);
           }) != nullptr;
}

std::string CamposEsperados(std::string_view tipo, Leiaute leiaute) {
    std::string r;
    PrimeiroQue([&](const TipoRegistro& t) {
        if (t.tipo == tipo && (t.leiaute == D || t.leiaute == leiaute))
            r += (r.empty() ? "" : " ou ") + std::to_string(t.campos);
        return false;
    });
    return r;
}

Leiaute LeiauteDoNumero(int numero) { return numero == TAVRO_CAT10207 ? A : numero == TAVRO_CAT9807 ? B : D; }

Leiaute LeiauteImplicito(std::string_view tipo, int campos) {
    // The library's rule for one line.
    return LeiauteDoNumero(TavroLeiauteDaLinha(std::string(tipo).c_str(), campos));
}

std::string_view Nome(Leiaute l) {
    switch (l) {
        case A:
            return "CAT 102/07";
        case B:
            return "CAT 98/07";
        default:
            return "?";
    }
}

}  // namespace tavro::cli
