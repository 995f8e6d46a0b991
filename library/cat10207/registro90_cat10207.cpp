// CAT 102/07 record 90: the trailer, with the counts of records 20 to 60.
#include "registros_cat10207.h"

#include <iterator>

#include "core/vocabulario.h"
#include "core/pipeline.h"
#include "core/trailer.h"
#include "exportacoes.h"
#include "text/cp1252.h"

namespace tavro {
namespace {

// Five counts, each five digits wide with no decimals, are written zero-padded, such as 00002. A
// count that does not fit is refused with -91 rather than cut.
constexpr Campo kCampos[] = {
    CampoNumero("Quantidade de registros tipo 20: ", 33, 5, 0),
    CampoNumero("Quantidade de registros tipo 30: ", 33, 5, 0),
    CampoNumero("Quantidade de registros tipo 40: ", 33, 5, 0),
    CampoNumero("Quantidade de registros tipo 50: ", 33, 5, 0),
    CampoNumero("Quantidade de registros tipo 60: ", 33, 5, 0),
};

// The only check is one trailer per file: a second call is rejected and counted as an error of
// type 90.
const Verificacao kVerificacoes[] = {kUmTrailerPorArquivo};

// Builds the field values in kCampos order from the accepted-record counts held in the context.
// Rejected records are not counted: two accepted and one refused record 30 give 00002.
std::vector<std::string> Contagens(const Contexto& ctx) {
    return {ContagemAceitos(ctx, "20"), ContagemAceitos(ctx, "30"), ContagemAceitos(ctx, "40"),
            ContagemAceitos(ctx, "50"), ContagemAceitos(ctx, "60")};
}

}  // namespace

// The exported trailer takes no arguments, because Contagens supplies every field.
static_assert(ArgumentosDe("Registro90_CAT10207") == 0);  // the trailer computes its fields

// calculaValores fills the fields before the checks run. aoFinal runs VerificaObrigatorios, which
// in the tests reports each mandatory type with no accepted record (10 and 20 in a run without
// them) on every trailer call made during a run.
const DefRegistro kRegistro90_CAT10207{.tipo = "90",
                                       .campos = kCampos,
                                       .verificacoes = kVerificacoes,
                                       .leiaute = Leiaute::CAT10207,
                                       .calculaValores = Contagens,
                                       .aoFinal = VerificaObrigatorios};

}  // namespace tavro
