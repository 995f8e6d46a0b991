// CAT 102/07 record 60: additional data, at most one per invoice.
#include "registros_cat10207.h"

#include <iterator>

#include "core/vocabulario.h"
#include "core/pipeline.h"
#include "exportacoes.h"
#include "text/cp1252.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

// L is the label width for observations. The longest label here, 56 characters, is padded to 57
// before the tab.
constexpr int L = 57;
// No field carries a required message, so a record of three blanks is accepted as "60|||". Longer
// text is cut to the maximum with an observation: 6000 characters become 5000, while 3000 are
// written whole.
constexpr Campo kCampos[] = {
    CampoTexto("Dados da Fatura:"_w, L, 256),
    CampoTexto("Informações Adicionais de Interesse do Fisco:"_w, L, 256),
    CampoTexto("Informações Complementares de interesse do Contribuinte:"_w, L, 5000),
};

// There is no kNaoPreenchidos entry, since nothing is required. The flag rule comes first, so a
// second record 60 in a cancelled invoice would report both messages.
constexpr Verificacao kVerificacoes[] = {
    Regra("-1   Só deve haver 1(um) Registro60 por NF :: Função Registro60 chamada mais de 1(uma) vez"_w,
          [](const Valores& v) { return v.Ctx().nota.TemRegistro60; }),
    Regra("-2   NFs de Cancelamento não podem possuir registros 30, 40, 50 e 60"_w,
          [](const Valores& v) { return !ItemPermitidoNaNF(v.Ctx().nota.FuncaoNFAtual); }),
};

}  // namespace

// Compile-time guard tying the exported function's argument count to the three fields.
static_assert(UmArgumentoPorCampo("Registro60_CAT10207", std::size(kCampos)));  // one argument per field

// Accepting a record 60 sets TemRegistro60, so the invoice's next record 60 fails -1.
const DefRegistro kRegistro60_CAT10207{
    .tipo = "60",
    .campos = kCampos,
    .verificacoes = kVerificacoes,
    .leiaute = Leiaute::CAT10207,
    .naNota = NaNota::Dentro,
    .aoAceitar = [](const Valores& v) noexcept { v.Ctx().nota.TemRegistro60 = true; }};

}  // namespace tavro
