/*
 * Builds, at compile time, one catalogue row per record export listed in registros.inc, leaving
 * out the export named by TAVRO_SEM_REGISTRO when that is defined. Two static_asserts check that
 * the catalogue's types and the run's type list kTipos match both ways. Every lookup walks that
 * fixed array in list order. LeiauteDoTipo, LeiauteDaLinha and LeiauteDoArquivo work out a layout
 * in three widening steps: from a line's type alone, then from its field count, then over a whole
 * file's lines.
 */
#include "catalogo.h"

#include "cat10207/registros_cat10207.h"
#include "cat9807/registros_cat9807.h"
#include "registro10/registro10.h"

namespace tavro {
namespace {

// The build of the test that a missing record fails the build leaves one
// out by its export's name.
#ifdef TAVRO_SEM_REGISTRO
constexpr std::string_view kDeixadoDeFora = TAVRO_SEM_REGISTRO;
#else
constexpr std::string_view kDeixadoDeFora = {};
#endif

// Type "10" is the record both layouts share, so it is Ambos. Any other type takes its layout from
// the category: ("30", 10207) gives CAT10207, and ("21", 9807) or any other number gives CAT9807.
constexpr Leiaute LeiauteDe(std::string_view tipo, int cat) {
    return tipo == "10" ? Leiaute::Ambos : cat == 10207 ? Leiaute::CAT10207 : Leiaute::CAT9807;
}

// One row per record export of the list; each names its record, so an
// export without one does not compile.
constexpr EntradaDoCatalogo kTodas[] = {
#define TAVRO_REGISTRO(nome, tipo, cat, n) {#nome, #tipo, LeiauteDe(#tipo, cat), n, &k##nome},
#include "registros.inc"
#undef TAVRO_REGISTRO
};

// Counts the rows kept, so that the catalogue's array can be sized at compile time; each
// comparison adds 0 or 1.
constexpr std::size_t kQuantas = [] {
    std::size_t n = 0;
    for (const auto& e : kTodas) n += e.exportacao != kDeixadoDeFora;
    return n;
}();

// Copies the kept rows in list order; `r{}` value-initialises the array, which it must be to be
// built in a constant expression.
constexpr std::array<EntradaDoCatalogo, kQuantas> kCatalogo = [] {
    std::array<EntradaDoCatalogo, kQuantas> r{};
    std::size_t i = 0;
    for (const auto& e : kTodas)
        if (e.exportacao != kDeixadoDeFora) r[i++] = e;
    return r;
}();

// Constexpr so that the static_asserts below can call it.
constexpr bool TemRegistro(std::string_view tipo) {
    for (const auto& e : kCatalogo)
        if (e.tipo == tipo) return true;
    return false;
}

// Every type the run counts has its record here, and every record's type
// is one the run counts.
static_assert(
    [] {
        for (const char* t : kTipos)
            if (!TemRegistro(t)) return false;
        return true;
    }(),
    "um tipo de registro da execução está sem registro no catálogo");
static_assert(
    [] {
        for (const auto& e : kCatalogo)
            if (IndiceRegistro(e.tipo) < 0) return false;
        return true;
    }(),
    "um registro do catálogo tem um tipo que a execução não conta");

// A type only one layout has: that layout; Ambos otherwise.
Leiaute LeiauteDoTipo(std::string_view tipo) {
    // Gives a layout only when every row of the type agrees. "21", whose rows are all CAT9807,
    // gives CAT9807. "20", with a row in each layout, returns Ambos at the second row. An unknown
    // type, never seen, stays Ambos, and so does "10", whose row is Ambos.
    Leiaute achado = Leiaute::Ambos;
    bool visto = false;
    for (const auto& e : kCatalogo) {
        if (e.tipo != tipo) continue;
        if (visto && e.leiaute != achado) return Leiaute::Ambos;
        achado = e.leiaute;
        visto = true;
    }
    return achado;
}

}  // namespace

// A view of the static array, valid for the whole run.
std::span<const EntradaDoCatalogo> Catalogo() { return kCatalogo; }

// A row marked Ambos matches any layout asked for. Otherwise the first row, in list order, with
// both the type and the layout wins.
const DefRegistro* DefDe(std::string_view tipo, Leiaute leiaute) {
    for (const auto& e : kCatalogo)
        if (e.tipo == tipo && (e.leiaute == Leiaute::Ambos || e.leiaute == leiaute)) return e.def;
    return nullptr;
}

std::array<bool, kNumTipos> TiposObrigatorios() {
    std::array<bool, kNumTipos> r{};
    // The cast assumes IndiceRegistro gives a non-negative index for each of the three types.
    for (const char* t : {"10", "20", "90"}) r[static_cast<std::size_t>(IndiceRegistro(t))] = true;
    return r;
}

std::vector<CampoDescrito> CamposDe(const EntradaDoCatalogo& e) {
    // Indexed by the numeric value of `c.especie`, so its order must follow that enum's order.
    static constexpr std::string_view kEspecies[] = {"texto", "numero", "identificador", "data", "data e hora"};
    std::vector<CampoDescrito> r;
    // A trailer takes no arguments, so it lists no fields even though its record has them.
    if (e.argumentos == 0) return r;
    for (const Campo& c : e.def->campos)
        r.push_back(
            {c.RotuloLimpo(), kEspecies[static_cast<int>(c.especie)], c.maximo, c.decimais, !c.naoPreenchido.empty()});
    return r;
}

namespace {

// "-16   Data de emissão Inválida (DD/MM/AAAA) :: " says "Data de emissão
// Inválida (DD/MM/AAAA)".
std::string_view Descricao(std::string_view texto) {
    // Skips a leading "-N" code up to its first space, then any spaces. It cuts at the first " ::"
    // and trims trailing spaces and colons. A text that does not start with '-' only loses its
    // leading spaces.
    std::size_t i = 0;
    if (texto.starts_with('-'))
        while (i < texto.size() && texto[i] != ' ') ++i;
    while (i < texto.size() && texto[i] == ' ') ++i;
    texto.remove_prefix(i);
    if (const std::size_t fim = texto.find(" ::"); fim != std::string_view::npos) texto = texto.substr(0, fim);
    while (!texto.empty() && (texto.back() == ' ' || texto.back() == ':')) texto.remove_suffix(1);
    return texto;
}

}  // namespace

// Lists blank-field messages first, each with its 1-based field number. Then come the checks of
// kind Regra, with the field each names. Checks of any other kind give no entry.
std::vector<MensagemDescrita> MensagensDe(const EntradaDoCatalogo& e) {
    std::vector<MensagemDescrita> r;
    for (std::size_t i = 0; i < e.def->campos.size(); ++i)
        if (const Mensagem& m = e.def->campos[i].naoPreenchido; !m.empty())
            r.push_back({m.codigo, static_cast<int>(i + 1), true, Descricao(m.texto)});
    for (const Verificacao& v : e.def->verificacoes)
        if (v.tipo == Verificacao::Tipo::Regra)
            r.push_back({v.mensagem.codigo, v.campoValor, false, Descricao(v.mensagem.texto)});
    return r;
}

// Field counts are tried only when the type alone does not tell. ("20", 23) matches only the
// CAT10207 record 20 and gives CAT10207. Rows marked Ambos are skipped, so "10" stays Ambos. Two
// rows of different layouts with that count also give Ambos.
Leiaute LeiauteDaLinha(std::string_view tipo, std::size_t campos) {
    if (const Leiaute l = LeiauteDoTipo(tipo); l != Leiaute::Ambos) return l;
    Leiaute achado = Leiaute::Ambos;
    for (const auto& e : kCatalogo) {
        if (e.tipo != tipo || e.leiaute == Leiaute::Ambos || e.def->campos.size() != campos) continue;
        if (achado != Leiaute::Ambos && achado != e.leiaute) return Leiaute::Ambos;
        achado = e.leiaute;
    }
    return achado;
}

// Once a type has told the layout, later lines change nothing. por20_ and por90_ stay Ambos while
// their lines' counts do not tell, so the next "20" or "90" is tried again.
void LeiauteDoArquivo::Linha(std::string_view tipo, std::size_t campos) {
    if (porTipo_ != Leiaute::Ambos) return;
    if (const Leiaute l = LeiauteDoTipo(tipo); l != Leiaute::Ambos) {
        porTipo_ = l;
    } else if (tipo == "20" || tipo == "90") {
        Leiaute& pelosCampos = tipo == "20" ? por20_ : por90_;
        if (pelosCampos == Leiaute::Ambos) pelosCampos = LeiauteDaLinha(tipo, campos);
    }
}

// Priority is type, then record 20, then record 90. When none told, the result is CAT10207.
Leiaute LeiauteDoArquivo::Resultado() const {
    for (const Leiaute l : {porTipo_, por20_, por90_})
        if (l != Leiaute::Ambos) return l;
    return Leiaute::CAT10207;
}

// Tells the real default apart from a CAT10207 that some line implied.
bool LeiauteDoArquivo::Decidido() const {
    return porTipo_ != Leiaute::Ambos || por20_ != Leiaute::Ambos || por90_ != Leiaute::Ambos;
}

}  // namespace tavro
