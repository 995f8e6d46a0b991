// Record 10: the file header, shared by both layouts.
#include "registro10.h"

#include <iterator>

#include "core/vocabulario.h"
#include "core/pipeline.h"
#include "exportacoes.h"
#include "text/cp1252.h"
#include "text/filtros.h"
#include "text/texto.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

// The order of these fields is the order of the arguments; the k indices below rely on it.
constexpr Campo kCampos[] = {
    CampoNumero("Versão do Leiaute: "_w, 19, 4, 2,
                "-2   O Registro10 campo \"Versão do leiaute\" não foi preenchido, verifique"_w),
    CampoIdentificador("CNPJ do emitente:  "_w, 19, 14,
                       "-3   O Registro10 campo \"CNPJ do emitente\" não foi preenchido, verifique"_w),
    CampoData("Data de início:    "_w, 19, 19,
              "-4   O Registro10 campo \"Data de início\" não foi preenchido, verifique"_w),
    CampoData("Data de fim:       "_w, 19, 19,
              "-5   O Registro10 campo \"Data de fim\" não foi preenchido, verifique"_w),
};

// Counting starts at 1, following kCampos: v(1) is the layout version and v(4) the end date.
// Reordering kCampos requires renumbering these.
enum { kVersao = 1, kCNPJ, kInicio, kFim };

// Each predicate returns true when the record is wrong. The first rule fires once the context has
// already accepted a record "10", so a second one is rejected. The CNPJ rule skips a blank value,
// which is left to the unfilled-field message. DataValida is false on blank, so the date rules
// also fire for a blank date.
constexpr Verificacao kVerificacoes[] = {
    Regra("-1   Só deve haver 1(um) Registro10 no arquivo da NF :: Função Registro10 chamada mais de 1(uma) vez"_w,
          [](const Valores& v) { return v.Ctx().Aceitos("10") > 0; }),
    kNaoPreenchidos,
    Regra(
        "-6   CNPJ Inválido :: "_w,
        [](const Valores& v) { return !EmBranco(v(kCNPJ)) && !IdentificadorValido(v(kCNPJ), Identificador::CNPJ); },
        kCNPJ),
    Regra(
        "-7   Data Inicial Inválida (DD/MM/AAAA) :: "_w, [](const Valores& v) { return !DataValida(v(kInicio)); },
        kInicio),
    Regra(
        "-8   Data Final Inválida (DD/MM/AAAA) :: "_w, [](const Valores& v) { return !DataValida(v(kFim)); }, kFim),
    Regra(
        "-9   Código da versão do leiaute Inválido :: "_w, [](const Valores& v) { return !LeiauteValido(v(kVersao)); },
        kVersao),
    Regra("-92   Data Inicial posterior à Data Final"_w,
          [](const Valores& v) {
              // The dates are compared only when both parse; an invalid date is already reported
              // by -7 or -8. Equal dates pass.
              const auto inicio = LeData(v(kInicio)), fim = LeData(v(kFim));
              return inicio && fim && *fim < *inicio;
          }),
};

// The period the file's invoices are issued in.
void GuardaPeriodoDoArquivo(const Valores& v) noexcept { GuardaPeriodo(v, kInicio, kFim); }

}  // namespace

// The build fails when UmArgumentoPorCampo rejects this name with the field count, 4.
static_assert(UmArgumentoPorCampo("Registro10_CAT10207", std::size(kCampos)));  // one argument per field

// GuardaPeriodoDoArquivo is registered as aoAceitar, so the period stored comes from this record's
// start and end fields.
const DefRegistro kRegistro10_CAT10207{
    .tipo = "10", .campos = kCampos, .verificacoes = kVerificacoes, .aoAceitar = GuardaPeriodoDoArquivo};

}  // namespace tavro
