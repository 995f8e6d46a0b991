// CAT 98/07 record 20: the consumer-sale invoice header. An accepted one adds
// its invoice total to the sum that the trailer writes.
#include "core/cp1252.h"
#include "core/estado.h"
#include "core/numero.h"
#include "core/pipeline.h"
#include "core/texto.h"
#include "tavrolib/tavrolib.h"
#include "validation/validadores.h"

namespace tavro {
namespace {

// L pads the labels of the invoice and address block, and L2 pads those of the delivery and
// instalment block. The two complementary-information fields pass their own widths of 56 and 49.
constexpr int L = 44, L2 = 45;
// 35 fields in argument order. A field with a trailing message is required: series, number, issue
// date, the six money totals, and the delivery and instalment flags. Money fields are 18
// characters with 2 decimals, and the other numeric fields have none. The destination identifier
// is read as a plain number here, and the -18 rule below checks it.
constexpr Campo kCampos[] = {
    CampoNumero("Série da NFVC:"_w, L, 1, 0, "-1   O Registro20 campo \"Série da NFVC\" não foi preenchido, verifique"_w),
    CampoNumero("Subsérie da NFVC:"_w, L, 6, 0),
    CampoNumero("Número da NFVC:"_w, L, 9, 0, "-2   O Registro20 campo \"Número da NFVC\" não foi preenchido, verifique"_w),
    CampoTexto("Data de emissão:"_w, L, 10, "-3   O Registro20 campo \"Data de Emissão\" não foi preenchido, verifique"_w),
    CampoTexto("Data da saída:"_w, L, 10),
    CampoNumero("CPF ou CNPJ do Destinatário"_w, L, 14, 0),
    CampoTexto("Nome do destinatário:"_w, L, 60),
    CampoTexto("Logradouro:"_w, L, 60),
    CampoTexto("Número:"_w, L, 60),
    CampoTexto("Complemento:"_w, L, 60),
    CampoTexto("Bairro/Distrito:"_w, L, 60),
    CampoTexto("Município:"_w, L, 60),
    CampoTexto("UF:"_w, L, 2),
    CampoTexto("CEP:"_w, L, 8),
    CampoNumero("Telefone:"_w, L, 10, 0),
    CampoNumero("Valor total dos produtos:"_w, L, 18, 2,
                "-4   O Registro20 campo \"Valor total dos produtos\" não foi preenchido, verifique"_w),
    CampoNumero("Valor total do desconto:"_w, L, 18, 2,
                "-5   O Registro20 campo \"Valor total do desconto\" não foi preenchido, verifique"_w),
    CampoNumero("Valor total do frete:"_w, L, 18, 2,
                "-6   O Registro20 campo \"Valor total do frete\" não foi preenchido, verifique"_w),
    CampoNumero("Valor total do seguro:"_w, L, 18, 2,
                "-7   O Registro20 campo \"Valor total do seguro\" não foi preenchido, verifique"_w),
    CampoNumero("Outras despesas acessórias:"_w, L, 18, 2,
                "-8   O Registro20 campo \"Outras despesas acessórias\" não foi preenchido, verifique"_w),
    CampoTexto("Descrição das outras despesas acessórias:"_w, L, 60),
    CampoNumero("Valor Total da NFVC:"_w, L, 18, 2,
                "-9   O Registro20 campo \"Valor Total da NFVC\" não foi preenchido, verifique"_w),
    CampoTexto("Informações complementares do interesse do contribuinte:"_w, 56, 5000),
    CampoTexto("Informações complementares de interesse do fisco:"_w, 49, 256),
    CampoNumero("Realiza entrega em domicílio:"_w, L2, 1, 0,
                "-10   O Registro20 campo \"Realiza entrega em domicílio\" não foi preenchido, verifique"_w),
    CampoTexto("Logradouro do local de entrega:"_w, L2, 60),
    CampoTexto("Número do local de entrega:"_w, L2, 60),
    CampoTexto("Complemento do local de entrega:"_w, L2, 60),
    CampoTexto("Bairro/Distrito do local de entrega:"_w, L2, 60),
    CampoTexto("Município do local de entrega:"_w, L2, 60),
    CampoTexto("UF do local de entrega:"_w, L2, 2),
    CampoNumero("Realiza venda a prazo:"_w, L2, 1, 0,
                "-11   O Registro20 campo \"Realiza venda a prazo\" não foi preenchido, verifique"_w),
    CampoNumero("Preço à vista:"_w, L2, 18, 2),
    CampoNumero("Preço final:"_w, L2, 18, 2),
    CampoNumero("Quantidade de parcelas nas vendas a prazo:"_w, L2, 2, 0),
};

// One-based positions into kCampos. For example, kTotal = 22 is "Valor Total da NFVC", counted
// from Série as 1. kEntrega = 25 and kPrazo = 32 are the two yes/no flags that open the delivery
// and instalment groups.
enum {
    kSerie = 1, kEmissao = 4, kSaida = 5, kComprador = 6, kUF = 13, kCEP = 14, kTotal = 22, kEntrega = 25,
    kPrazo = 32,
};

// Checks run in order after the blank-field messages. Series, delivery flag, instalment flag and
// issue date are validated even when blank, so a blank value there reports both its required
// message and its rule. UF, exit date and CEP are checked only when not blank. The CEP must match
// the UF given at kUF.
constexpr Verificacao kVerificacoes[] = {
    kNaoPreenchidos,
    Regra("-12   Série da NFVC Inválida :: "_w, [](const Valores& v) { return !SerieNFVCValida(v(kSerie)); }, kSerie),
    Regra("-13   Valor de \"Realiza entrega em domicílio\" Inválido :: "_w,
          [](const Valores& v) { return !EntregaDomicilioValida(v(kEntrega)); }, kEntrega),
    Regra("-14   Valor de \"Realiza venda a prazo\" Inválido :: "_w,
          [](const Valores& v) { return !VendaPrazoValida(v(kPrazo)); }, kPrazo),
    Regra("-15   Unidade da Federação Inválida :: "_w,
          [](const Valores& v) { return !EmBranco(v(kUF)) && !UFValida(v(kUF)); }, kUF),
    Regra("-16   Data de emissão Inválida (DD/MM/AAAA) :: "_w, [](const Valores& v) { return !DataValida(v(kEmissao)); },
          kEmissao),
    Regra("-17   Data da Saída Inválida (DD/MM/AAAA) :: "_w,
          [](const Valores& v) { return !EmBranco(v(kSaida)) && !DataValida(v(kSaida)); }, kSaida),
    Regra("-18   CNPJ ou CPF Inválido :: "_w,
          [](const Valores& v) {
              // The destination identifier is read once for both tests.
              const auto& d = v(kComprador);
              // An empty identifier passes. Any other value fails only when it is neither a valid
              // CNPJ nor a valid CPF.
              return !d.empty() && !CNPJValido(d) && !CPFValido(d);
          },
          kComprador),
    Regra("-19   Código de Endereçamento Postal Inválida: "_w,
          [](const Valores& v) { return !EmBranco(v(kCEP)) && !CEPValidoParaUF(v(kCEP), v(kUF)); }, kCEP),
};

// The invoice total in whole cents, exactly as typed; a total that does not
// read as a number (such as 15/00) adds nothing.
std::int64_t Centavos(const Valores& v) { return LeCentavos(v(kTotal)).value_or(0); }
// The comparison subtracts from the cap instead of adding to the sum, so it cannot overflow. For
// example, with a cap of 100 cents and 90 already summed, a total of 11 exceeds it and a total of
// 10 does not. A total that does not read as a number counts as 0, so it never exceeds.
bool ExcedeSoma(const Valores& v) { return Centavos(v) > kSomaNFVCMaximaCentavos - Execucao().SomaNFVCCentavos; }
// The sum is kept in the run state, Execucao(). It grows only through aoAceitar, so rejected
// headers add nothing.
void SomaTotal(const Valores& v) { Execucao().SomaNFVCCentavos += Centavos(v); }

// NaNota::Abre makes this record start an invoice. excedeTrailer is ExcedeSoma, which tells
// whether accepting this header would push the trailer's sum past its cap. aoAceitar adds the
// total only after the record is accepted.
constexpr DefRegistro kRegistro20{.tipo = "20",
                                  .campos = kCampos,
                                  .verificacoes = kVerificacoes,
                                  .leiaute = Leiaute::CAT9807,
                                  .naNota = NaNota::Abre,
                                  .excedeTrailer = ExcedeSoma,
                                  .aoAceitar = SomaTotal};

}  // namespace
}  // namespace tavro

// The C entry point takes one string per kCampos entry, in field order, and returns the pipeline's
// result code.
extern "C" TAVRO_API std::int32_t TAVRO_CALL Registro20_CAT9807(
    const char* a1, const char* a2, const char* a3, const char* a4, const char* a5, const char* a6, const char* a7,
    const char* a8, const char* a9, const char* a10, const char* a11, const char* a12, const char* a13,
    const char* a14, const char* a15, const char* a16, const char* a17, const char* a18, const char* a19,
    const char* a20, const char* a21, const char* a22, const char* a23, const char* a24, const char* a25,
    const char* a26, const char* a27, const char* a28, const char* a29, const char* a30, const char* a31,
    const char* a32, const char* a33, const char* a34, const char* a35) {
    // The braced list keeps a1 to a35 in order, so argument n reaches field n of kCampos.
    return tavro::ExportaRegistro(tavro::kRegistro20,
                                  {a1,  a2,  a3,  a4,  a5,  a6,  a7,  a8,  a9,  a10, a11, a12,
                                   a13, a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24,
                                   a25, a26, a27, a28, a29, a30, a31, a32, a33, a34, a35});
}
