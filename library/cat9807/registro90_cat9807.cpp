// CAT 98/07 record 90: the trailer, with the counts of records 20 to 22 and
// the sum of the accepted invoice totals.
#include "registros_cat9807.h"

#include <iterator>

#include "core/vocabulario.h"
#include "core/numero.h"
#include "core/pipeline.h"
#include "core/trailer.h"
#include "exportacoes.h"
#include "text/cp1252.h"

namespace tavro {
namespace {

constexpr Campo kCampos[] = {
    CampoNumero("Quantidade de registros tipo 20:", 44, 5, 0),
    CampoNumero("Quantidade de registros tipo 21:", 44, 5, 0),
    CampoNumero("Quantidade de registros tipo 22:", 44, 5, 0),
    // "Somatória do valores": kept byte for byte, as the reports have always read.
    CampoNumero("Somatória do valores totais das NFVC informadas no arquivo:"_w, 59, 17, 2),
};

const Verificacao kVerificacoes[] = {kUmTrailerPorArquivo};

std::vector<std::string> Valores90(const Contexto& ctx) {
    return {ContagemAceitos(ctx, "20"), ContagemAceitos(ctx, "21"), ContagemAceitos(ctx, "22"),
            FormataFixo(ctx.somaNFVCCentavos, 2, 2, false, kSeparadoresDoArquivo)};
}

}  // namespace

static_assert(ArgumentosDe("Registro90_CAT9807") == 0);  // the trailer computes its fields

const DefRegistro kRegistro90_CAT9807{.tipo = "90",
                                      .campos = kCampos,
                                      .verificacoes = kVerificacoes,
                                      .leiaute = Leiaute::CAT9807,
                                      .calculaValores = Valores90,
                                      .aoFinal = VerificaObrigatorios};

}  // namespace tavro
