// CAT 98/07 records 21 (item) and 22 (instalment).
#include "registros_cat9807.h"

#include <iterator>

#include "core/pipeline.h"
#include "exportacoes.h"
#include "text/cp1252.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

// Defines CAT 98/07 records 21 (invoice item, eight fields) and 22 (instalment, two fields) as
// field tables with their checks. Both are built positionally and marked NaNota::Dentro, which
// ties them to the invoice the last record 20 opened, so they are refused with -99 while that
// header stands rejected. Neither record sets a trailer hook, yet the pipeline still counts them
// for record 90.
constexpr int L = 44;
constexpr Campo kCampos21[] = {
    CampoNumero("Número do Item:"_w, L, 3, 0,
                "-1   O Registro21 campo \"Número do Item\" não foi preenchido, verifique"_w),
    CampoTexto("Código do produto:"_w, L, 60),
    CampoNumero("Tipo de receita:"_w, L, 1, 0,
                "-2   O Registro21 campo \"Tipo de receita\" não foi preenchido, verifique"_w),
    CampoTexto("Descrição da mercadoria:"_w, L, 120,
               "-3   O Registro21 campo \"Descrição da mercadoria\" não foi preenchido, verifique"_w),
    CampoTexto("Unidade de comercialização:"_w, L, 6),
    CampoNumero("Quantidade:"_w, L, 14, 3, "-4   O Registro21 campo \"Quantidade\" não foi preenchido, verifique"_w),
    CampoNumero("Valor Unitário:"_w, L, 17, 2,
                "-5   O Registro21 campo \"Valor Unitário\" não foi preenchido, verifique"_w),
    CampoNumero("Valor Total:"_w, L, 17, 2, "-6   O Registro21 campo \"Valor Total\" não foi preenchido, verifique"_w),
};

// Field 3 has no blank guard: a blank or non-numeric "Tipo de receita" reports both -2 and -7, the
// latter with an empty value.
constexpr Verificacao kVerificacoes21[] = {
    kNaoPreenchidos,
    Regra(
        "-7   Tipo de receita Inválido. Os valores esperados são: \"1\", \"2\" ou \"3\" :: "_w,
        [](const Valores& v) { return !TipoReceitaValido(v(3)); }, 3),
};

constexpr Campo kCampos22[] = {
    CampoNumero("Valor da parcela:"_w, L, 17, 2,
                "-1   O Registro22 campo \"Valor da parcela\" não foi preenchido, verifique"_w),
    CampoData("Data de vencimento da parcela:"_w, L, 10,
              "-2   O Registro22 campo \"Data de vencimento da parcela\" não foi preenchido, verifique"_w),
};

// This rule shares the code -2 with the blank message for the same field, so a blank due date
// yields two -2 lines.
constexpr Verificacao kVerificacoes22[] = {
    kNaoPreenchidos,
    Regra(
        "-2   Data de vencimento da parcela Inválida :: "_w, [](const Valores& v) { return !DataValida(v(2)); }, 2),
};

}  // namespace

static_assert(UmArgumentoPorCampo("Registro21_CAT9807", std::size(kCampos21)));  // one argument per field
static_assert(UmArgumentoPorCampo("Registro22_CAT9807", std::size(kCampos22)));

// Positional initialisation fills only the first five members; all later hooks keep their
// defaults.
const DefRegistro kRegistro21_CAT9807{"21", kCampos21, kVerificacoes21, Leiaute::CAT9807, NaNota::Dentro};
const DefRegistro kRegistro22_CAT9807{"22", kCampos22, kVerificacoes22, Leiaute::CAT9807, NaNota::Dentro};

}  // namespace tavro
