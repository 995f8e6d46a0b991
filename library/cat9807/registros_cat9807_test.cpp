// CAT 98/07 records 20, 21, 22 and 90 and the sum of invoice totals.
#include <gtest/gtest.h>

#include "ambiente.h"
#include "amostra.h"
#include "core/estado.h"
#include "core/numero.h"
#include "tavrolib/tavrolib.h"
#include "text/cp1252.h"

using namespace tavro;
using namespace tavro::teste;
using namespace tavro::amostra;

// Drives the CAT 98/07 records through the pipeline and checks each written line, the error and
// observation text, and the trailer. Every test begins a fresh run that has already accepted the
// sample record 10. Nota sends the sample record 20 with only its invoice total replaced, and Soma
// reads the run's running sum in cents. Several tests seed the run's counters directly so they can
// reach the trailer's limits without sending that many records.
class Cat9807 : public Ambiente {
protected:
    // The base environment comes first, then the run starts, then record 10 is sent; an assertion
    // failure here stops the test before its body runs.
    void SetUp() override {
        Ambiente::SetUp();
        Inicia();
        ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
    }
    // The sample array is zero-based, so a[21] is field 22, the invoice total. The result is the
    // record's return code: 0 accepted, -1 rejected.
    std::int32_t Nota(const char* total) {
        auto a = Amostra20_98();
        a[21] = total;
        return Chama(Registro20_CAT9807, a);
    }
    std::int64_t Soma() const { return ExecucaoPadrao().SomaNFVCCentavos; }
};

TEST_F(Cat9807, Record20SampleLine) {
    ASSERT_EQ(0, Chama(Registro20_CAT9807, Amostra20_98()));
    // 35 fields plus the type "20" give 36 pipe-separated columns.
    const std::string linha = UltimaLinha();
    EXPECT_EQ(
        "20|1|123456|123456789|10/10/2007|10/10/2007|11222333000181|Empresa Exemplo Ltda|Rua das Flores|123|Loja|"
        "Centro|S\xC3\xA3o Paulo|SP|01310100|55501234|15,00|0,00|0,00|0,00|0,00|Texto Livre|15,00|Texto Livre|"
        "Texto Livre|2|||||||2|15,00|15,00|0",
        linha);
    EXPECT_EQ(36, std::count(linha.begin(), linha.end(), '|') + 1);
}

TEST_F(Cat9807, Record20AllBlank) {
    // Nothing is accepted, so the sum stays at zero.
    Args20_98 vazio{};
    EXPECT_EQ(W({"-1   O Registro20 campo \"Série da NFVC\" não foi preenchido, verifique"_w,
                 "-2   O Registro20 campo \"Número da NFVC\" não foi preenchido, verifique"_w,
                 "-3   O Registro20 campo \"Data de Emissão\" não foi preenchido, verifique"_w,
                 "-4   O Registro20 campo \"Valor total dos produtos\" não foi preenchido, verifique"_w,
                 "-5   O Registro20 campo \"Valor total do desconto\" não foi preenchido, verifique"_w,
                 "-6   O Registro20 campo \"Valor total do frete\" não foi preenchido, verifique"_w,
                 "-7   O Registro20 campo \"Valor total do seguro\" não foi preenchido, verifique"_w,
                 "-8   O Registro20 campo \"Outras despesas acessórias\" não foi preenchido, verifique"_w,
                 "-9   O Registro20 campo \"Valor Total da NFVC\" não foi preenchido, verifique"_w,
                 "-10   O Registro20 campo \"Realiza entrega em domicílio\" não foi preenchido, verifique"_w,
                 "-11   O Registro20 campo \"Realiza venda a prazo\" não foi preenchido, verifique"_w,
                 "-12   Série da NFVC Inválida :: "_w, "-13   Valor de \"Realiza entrega em domicílio\" Inválido :: "_w,
                 "-14   Valor de \"Realiza venda a prazo\" Inválido :: "_w,
                 "-16   Data de emissão Inválida (DD/MM/AAAA) :: "_w}),
              ErrosDe(-1, [&] { return Chama(Registro20_CAT9807, vazio); }));
    EXPECT_EQ(0, Soma());
}

TEST_F(Cat9807, Record20Messages) {
    // Each entry is a 1-based field, its replacement value (nullptr for blank) and the exact
    // messages expected. A non-numeric "A" in the series is reported by -95, is then treated as
    // blank, and so also fails -1 and -12.
    VerificaCampos(
        Registro20_CAT9807, Amostra20_98(),
        {
            {1, "A",
             W({"-1   O Registro20 campo \"Série da NFVC\" não foi preenchido, verifique"_w,
                "-12   Série da NFVC Inválida :: "_w, "-95   Campo numérico com caractere inválido :: A"_w})},
            {1, "4", W({"-12   Série da NFVC Inválida :: 4"_w})},
            {25, "3", W({"-13   Valor de \"Realiza entrega em domicílio\" Inválido :: 3"_w})},
            {32, "0", W({"-14   Valor de \"Realiza venda a prazo\" Inválido :: 0"_w})},
            {13, "XX",
             W({"-15   Unidade da Federação Inválida :: XX"_w,
                "-19   Código de Endereçamento Postal Inválida: 01310100"_w})},
            {13, nullptr, W({"-19   Código de Endereçamento Postal Inválida: 01310100"_w})},
            {4, "30/02/1984", W({"-16   Data de emissão Inválida (DD/MM/AAAA) :: 30/02/1984"_w})},
            {5, "1984-13-01", W({"-17   Data da Saída Inválida (DD/MM/AAAA) :: 1984-13-01"_w})},
            {5, nullptr, {}},
            {6, "11.222.333/0001-81", {}},
            {6, "5299822472", W({"-18   CNPJ ou CPF Inválido :: 5299822472"_w})},
            {6, "529.982.247-25", {}},
            {6, nullptr, {}},
            {14, "20000000", W({"-19   Código de Endereçamento Postal Inválida: 20000000"_w})},
            {14, nullptr, {}},
            {10, "Loja 5", {}},
        });
}

TEST_F(Cat9807, Record20ComplementIsTextAndTotalLosesItsGrouping) {
    auto a = Amostra20_98();
    // Field 10 is text: the pipe is removed so it cannot split the line, leaving two spaces. The
    // grouping point in the total is dropped, so 1.234,56 is written as 1234,56 and adds 123456
    // cents.
    a[9] = "Sala 12 | fundos";
    a[21] = "1.234,56";
    ASSERT_EQ(0, Chama(Registro20_CAT9807, a));
    const std::string linha = UltimaLinha();
    EXPECT_NE(std::string::npos, linha.find("|123|Sala 12  fundos|Centro|"));
    EXPECT_NE(std::string::npos, linha.find("|Texto Livre|1234,56|Texto Livre|"));
    EXPECT_EQ(123456, Soma());
    // Marks the error file's size so that only what the next call writes is compared.
    const std::size_t antes = TamanhoErro();
    const std::string longo(61, 'x');
    a[9] = longo.c_str();
    ASSERT_EQ(0, Chama(Registro20_CAT9807, a));
    // An over-long text is still accepted with return 0; only an observation is written, with the
    // 12-character label padded by 32 spaces to 44.
    EXPECT_EQ(W({"Complemento:" + std::string(32, ' ') +
                 "\tQuantidade de caracteres maior que o permitido - Permitido: 60; Passados: 61"}),
              Observacoes(ErroDesde(antes)));
}

// 15,00 and 0,50 add 1500 and 50 cents for 1550. The series-9 record and the unreadable "15/00"
// are both rejected and add nothing.
TEST_F(Cat9807, SumOfAcceptedTotals) {
    ASSERT_EQ(0, Nota("15,00"));
    ASSERT_EQ(0, Nota("0,50"));
    auto ruim = Amostra20_98();
    ruim[21] = "99,00";
    ruim[0] = "9";
    ASSERT_EQ(-1, Chama(Registro20_CAT9807, ruim));
    EXPECT_EQ(1550, Soma());
    ASSERT_EQ(-1, Nota("15/00"));  // not an amount: rejected, adds nothing
    EXPECT_EQ(1550, Soma());
}

TEST_F(Cat9807, SumOfManyCentValuesDoesNotDrift) {
    // 10,25 + 0,30, then 0,01 to 9,99 cent by cent.
    ASSERT_EQ(0, Nota("10,25"));
    ASSERT_EQ(0, Nota("0,30"));
    // 1055 cents is 10,25 plus 0,30. The loop sends c = 1, 8, ..., 995: 143 values summing to
    // 71214 cents, so the trailer must end in 722,69 (72269 cents). snprintf turns c = 8 into
    // "0,08".
    long long centavos = 1055;
    for (int c = 1; c < 1000; c += 7) {
        char valor[16];
        std::snprintf(valor, sizeof valor, "%d,%02d", c / 100, c % 100);
        ASSERT_EQ(0, Nota(valor));
        centavos += c;
    }
    ASSERT_EQ(0, Registro90_CAT9807());
    char esperado[32];
    std::snprintf(esperado, sizeof esperado, "%lld,%02lld", centavos / 100, centavos % 100);
    const std::string linha = UltimaLinha();
    // The trailer's last column is the sum.
    EXPECT_EQ(esperado, linha.substr(linha.rfind('|') + 1));
}

TEST_F(Cat9807, Records21And22) {
    ASSERT_EQ(0, Chama(Registro21_CAT9807, Amostra21()));
    EXPECT_EQ("21|1|123456|1|Descricao da mercadoria|Kg|1,000|1,00|1,00", UltimaLinha());
    auto a21 = Amostra21();
    a21[2] = "x";
    EXPECT_EQ(W({"-2   O Registro21 campo \"Tipo de receita\" não foi preenchido, verifique"_w,
                 "-7   Tipo de receita Inválido. Os valores esperados são: \"1\", \"2\" ou \"3\" :: "_w,
                 "-95   Campo numérico com caractere inválido :: x"_w}),
              ErrosDe(-1, [&] { return Chama(Registro21_CAT9807, a21); }));
    a21[2] = "4";
    EXPECT_EQ(W({"-7   Tipo de receita Inválido. Os valores esperados são: \"1\", \"2\" ou \"3\" :: 4"_w}),
              ErrosDe(-1, [&] { return Chama(Registro21_CAT9807, a21); }));
    Args21 vazio{};
    EXPECT_EQ(W({"-1   O Registro21 campo \"Número do Item\" não foi preenchido, verifique"_w,
                 "-2   O Registro21 campo \"Tipo de receita\" não foi preenchido, verifique"_w,
                 "-3   O Registro21 campo \"Descrição da mercadoria\" não foi preenchido, verifique"_w,
                 "-4   O Registro21 campo \"Quantidade\" não foi preenchido, verifique"_w,
                 "-5   O Registro21 campo \"Valor Unitário\" não foi preenchido, verifique"_w,
                 "-6   O Registro21 campo \"Valor Total\" não foi preenchido, verifique"_w,
                 "-7   Tipo de receita Inválido. Os valores esperados são: \"1\", \"2\" ou \"3\" :: "_w}),
              ErrosDe(-1, [&] { return Chama(Registro21_CAT9807, vazio); }));
    a21 = Amostra21();
    // Zero-based indices 1 and 4 are fields 2 and 5, the optional product code and unit.
    a21[1] = a21[4] = nullptr;
    EXPECT_EQ(0, Chama(Registro21_CAT9807, a21));

    ASSERT_EQ(0, Chama(Registro22_CAT9807, Amostra22()));
    EXPECT_EQ("22|1,00|12/02/2008", UltimaLinha());
    EXPECT_EQ(W({"-2   O Registro22 campo \"Data de vencimento da parcela\" não foi preenchido, verifique"_w,
                 "-2   Data de vencimento da parcela Inválida :: "_w}),
              ErrosDe(-1, [] {
                  // Envia22 takes (1-based field, value) pairs; an empty string counts as blank,
                  // like nullptr.
                  return Envia22({{1, "1"}, {2, nullptr}});
              }));
    EXPECT_EQ(W({"-1   O Registro22 campo \"Valor da parcela\" não foi preenchido, verifique"_w}), ErrosDe(-1, [] {
                  return Envia22({{1, ""}, {2, "12/02/2008"}});
              }));
}

// Items and instalments that follow a record 20 in order add nothing. An item after an instalment
// writes the kQuebra observation, and so does the next record 20. Index 1 of the table counts
// records 20 and index 2 records 21.
TEST_F(Cat9807, OrderObservations) {
    ASSERT_EQ(0, Chama(Registro20_CAT9807, Amostra20_98()));
    // No record 22 accepted yet: items carry nothing.
    std::size_t antes = TamanhoErro();
    ASSERT_EQ(0, Chama(Registro21_CAT9807, Amostra21()));
    ASSERT_EQ(0, Chama(Registro22_CAT9807, Amostra22()));
    EXPECT_EQ(antes, TamanhoErro());
    antes = TamanhoErro();
    ASSERT_EQ(0, Chama(Registro21_CAT9807, Amostra21()));
    EXPECT_EQ(W({kQuebra}), Observacoes(ErroDesde(antes)));
    antes = TamanhoErro();
    ASSERT_EQ(0, Chama(Registro20_CAT9807, Amostra20_98()));
    EXPECT_EQ(W({kQuebra}), Observacoes(ErroDesde(antes)));
    EXPECT_EQ(1, ExecucaoPadrao().TabRegistros[1].Obs);
    EXPECT_EQ(1, ExecucaoPadrao().TabRegistros[2].Obs);
}

TEST_F(Cat9807, TrailerOfTheSampleRun) {
    ASSERT_EQ(0, Chama(Registro20_CAT9807, Amostra20_98()));
    ASSERT_EQ(0, Chama(Registro21_CAT9807, Amostra21()));
    ASSERT_EQ(0, Chama(Registro22_CAT9807, Amostra22()));
    // Counts are zero-padded to five digits. A second trailer is refused. No mandatory-record
    // message appears, since a record 20 was sent. Finaliza_NF_Paulista resets the sum to zero.
    EXPECT_EQ(0, Registro90_CAT9807());
    EXPECT_EQ("90|00001|00001|00001|15,00", UltimaLinha());
    EXPECT_EQ(
        W({"-1   Só deve haver 1(um) Registro90 no arquivo da NF :: Função Registro90 chamada mais de 1(uma) vez"_w}),
        ErrosDe(-1, [] { return Registro90_CAT9807(); }));
    EXPECT_EQ(std::string::npos, ArquivoErro().find("obrigat"));
    EXPECT_NE(
        std::string::npos,
        ArquivoErro().find("\tSomatória do valores totais das NFVC informadas no arquivo:\t15,00 -> 15,00\r\n"_w));
    Finaliza_NF_Paulista();
    EXPECT_EQ(0, ExecucaoPadrao().SomaNFVCCentavos);
}

TEST_F(Cat9807, TrailerWithoutInvoices) {
    const std::size_t antes = TamanhoErro();
    // The trailer is still written with zero counts and returns 0, but VerificaObrigatorios adds
    // the -2 message for the missing record 20.
    EXPECT_EQ(0, Registro90_CAT9807());
    EXPECT_EQ("90|00000|00000|00000|0,00", UltimaLinha());
    EXPECT_EQ(W({"-2 Registro20 obrigatório :: O arquivo deve conter pelo menos 1 registro deste tipo"_w}),
              Erros(ErroDesde(antes)));
}

namespace {
// k99 is added to records that fall under a rejected record 20; k98 is added to records the
// trailer's limits cannot hold.
constexpr std::string_view k99 = "-99   Registro20 da NF rejeitado: este registro n\xE3o foi gravado";
constexpr std::string_view k98 = "-98   Limite do Registro90 excedido: este registro n\xE3o foi gravado";
}  // namespace

// The records after a rejected record 20 would land under the previous
// invoice: they are rejected until a record 20 is accepted again.
TEST_F(Cat9807, RecordsOfARejectedInvoiceAreRejected) {
    ASSERT_EQ(0, Nota("10,00"));
    ASSERT_EQ(0, Chama(Registro21_CAT9807, Amostra21()));
    auto ruim = Amostra20_98();
    ruim[0] = "9";
    ASSERT_EQ(-1, Chama(Registro20_CAT9807, ruim));
    // Both records are refused on the invoice's account alone; a record with its own error lists
    // that first and k99 after it.
    EXPECT_EQ(W({k99}), ErrosDe(-1, [] { return Chama(Registro21_CAT9807, Amostra21()); }));
    EXPECT_EQ(W({k99}), ErrosDe(-1, [] { return Chama(Registro22_CAT9807, Amostra22()); }));
    auto a21 = Amostra21();
    a21[2] = "4";  // its own error first, then the invoice's
    EXPECT_EQ(W({"-7   Tipo de receita Inv\xE1lido. Os valores esperados s\xE3o: \"1\", \"2\" ou \"3\" :: 4", k99}),
              ErrosDe(-1, [&] { return Chama(Registro21_CAT9807, a21); }));
    // A record of the other layout belongs to no invoice of this file.
    EXPECT_EQ(W({"-96   Registro de outro leiaute: o arquivo é do leiaute CAT 98/07"_w}), ErrosDe(-1, [] {
                  // A record of the other layout gets -96 instead of k99.
                  return Envia60({{1, "x"}, {2, nullptr}, {3, nullptr}});
              }));

    ASSERT_EQ(0, Nota("20,00"));
    EXPECT_EQ(0, Chama(Registro21_CAT9807, Amostra21()));
    EXPECT_EQ(0, Chama(Registro22_CAT9807, Amostra22()));
    ASSERT_EQ(0, Registro90_CAT9807());
    // The two accepted invoices of 10,00 and 20,00 give 30,00; the two refused items raise the
    // item error count to 2.
    EXPECT_EQ("90|00002|00002|00001|30,00", UltimaLinha());
    const auto& tab = ExecucaoPadrao().TabRegistros;
    EXPECT_EQ(2, tab[2].OK);
    EXPECT_EQ(2, tab[2].Erros);

    // A new run forgets the rejected invoice.
    ASSERT_EQ(-1, Chama(Registro20_CAT9807, ruim));
    // After the run ends and a new one starts, a record 21 is accepted with no record 20 before
    // it.
    Finaliza_NF_Paulista();
    Inicia();
    EXPECT_EQ(0, Chama(Registro21_CAT9807, Amostra21()));
}

// No trailer value may be written cut: five digits per count, and the sum's
// 17 characters.
TEST_F(Cat9807, RecordsBeyondWhatTheTrailerHoldsAreRejected) {
    // 99,998 invoices of 1,00 (far more than 500 KB hold: counted, not written).
    auto& tab = ExecucaoPadrao().TabRegistros;
    // Seeds 99998 accepted invoices and their 9999800 cents (99998 × 1,00) without sending them.
    // The 99999th fits the five-digit count; the next is refused with k98, and the count stays at
    // 99999.
    tab[1].OK = 99998;
    ExecucaoPadrao().SomaNFVCCentavos = 9999800;
    EXPECT_EQ(0, Nota("1,00"));  // the 99,999th
    EXPECT_EQ(W({k98}), ErrosDe(-1, [&] { return Nota("1,00"); }));
    EXPECT_EQ(99999, tab[1].OK);
    // Items and instalments have their own counts; these also belong to the
    // invoice that was just refused, so they carry both reasons.
    tab[2].OK = tab[3].OK = 99999;
    // With the item and instalment counts full, these records get k99 for the refused invoice and
    // k98 for their own count.
    EXPECT_EQ(W({k99, k98}), ErrosDe(-1, [] { return Chama(Registro21_CAT9807, Amostra21()); }));
    EXPECT_EQ(W({k99, k98}), ErrosDe(-1, [] { return Chama(Registro22_CAT9807, Amostra22()); }));
    // Reset so that the trailer below shows zero items and instalments.
    tab[2].OK = tab[3].OK = 0;
    ASSERT_EQ(0, Registro90_CAT9807());
    EXPECT_EQ("90|99999|00000|00000|99999,00", UltimaLinha());
}

TEST_F(Cat9807, SumBeyondTheTrailerIsRejected) {
    // 99999999999999,98 leaves one cent under the 17-character sum. 0,02 is refused and 0,01 is
    // accepted. After that, 0,01 is refused, while 0,00 adds nothing and is accepted. Three
    // invoices are counted.
    ASSERT_EQ(0, Nota("99999999999999,98"));
    EXPECT_EQ(W({k98}), ErrosDe(-1, [&] { return Nota("0,02"); }));
    EXPECT_EQ(0, Nota("0,01"));
    EXPECT_EQ(W({k98}), ErrosDe(-1, [&] { return Nota("0,01"); }));
    EXPECT_EQ(0, Nota("0,00"));
    // Both reasons: the invoice's own, then the limit's.
    auto ruim = Amostra20_98();
    ruim[0] = "9";
    ruim[21] = "1,00";
    // An invalid record that would also exceed the limit gets both messages, its own first.
    EXPECT_EQ(W({"-12   S\xE9rie da NFVC Inv\xE1lida :: 9", k98}),
              ErrosDe(-1, [&] { return Chama(Registro20_CAT9807, ruim); }));
    ASSERT_EQ(0, Registro90_CAT9807());
    EXPECT_EQ("90|00003|00000|00000|99999999999999,99", UltimaLinha());
}

TEST_F(Cat9807, HugeTotalsNeverWrapTheSum) {
    // Twenty-five nines do not fit the field, and are far beyond the limit.
    const std::string noves(25, '9');
    // Twenty-five nines are too long for the field (-91) and also exceed the limit (-98). Fifteen
    // nines fit the field but not the sum, so the sum stays at zero.
    EXPECT_EQ(W({std::string("-91   Valor maior que o tamanho do campo :: "_w) + noves, k98}),
              ErrosDe(-1, [&] { return Nota(noves.c_str()); }));
    const std::string quinze(15, '9');
    EXPECT_EQ(W({k98}), ErrosDe(-1, [&] { return Nota(quinze.c_str()); }));
    EXPECT_EQ(0, Soma());
}

// Typed amounts keep every digit as typed: 2,675 is 2,68, and the sum adds
// the cents that were written.
TEST_F(Cat9807, TypedTotalsRoundOnTheirDigits) {
    // 2,675 rounds to 2,68 (268 cents) and 1,005 to 1,01 (101 cents), so the trailer shows 3,69.
    ASSERT_EQ(0, Nota("2,675"));
    EXPECT_NE(std::string::npos, UltimaLinha().find("|Texto Livre|2,68|Texto Livre|"));
    ASSERT_EQ(0, Nota("1,005"));
    ASSERT_EQ(0, Registro90_CAT9807());
    EXPECT_EQ("90|00002|00000|00000|3,69", UltimaLinha());
}

// A decimal point as the regional separator (Windows set to English): the
// host's amounts are read with it, and the file gets the decimal comma.
TEST_F(Cat9807, DecimalPointSettingsWriteTheDecimalComma) {
    // Decimal point with comma grouping. The lambda swaps the sample's 15,00 and 0,00 amounts for
    // point forms before setting the total.
    plataforma::Separadores eua{'.', ','};
    ForcaSeparadoresParaTeste(&eua);
    // The sample as such a host types it: its amounts with a point.
    const auto comPonto = [](const char* total) {
        auto a = Amostra20_98();
        for (const char*& v : a)
            if (v != nullptr && std::string_view(v) == "15,00")
                v = "15.00";
            else if (v != nullptr && std::string_view(v) == "0,00")
                v = "0.00";
        a[21] = total;
        return a;
    };
    ASSERT_EQ(0, Chama(Registro20_CAT9807, comPonto("15.00")));
    EXPECT_NE(std::string::npos, UltimaLinha().find("|55501234|15,00|0,00|0,00|0,00|0,00|Texto Livre|15,00|"))
        << UltimaLinha();
    // 1,015.50 reads as 1015,50, and the trailer sums 1500 + 101550 cents into 1030,50.
    ASSERT_EQ(0, Chama(Registro20_CAT9807, comPonto("1,015.50")));
    EXPECT_NE(std::string::npos, UltimaLinha().find("|Texto Livre|1015,50|Texto Livre|")) << UltimaLinha();
    // A comma there can only group thousands: "15,00" is no amount.
    EXPECT_EQ(W({"-94   Valor numérico inválido :: 15,00"_w}),
              ErrosDe(-1, [&] { return Chama(Registro20_CAT9807, comPonto("15,00")); }));
    ASSERT_EQ(0, Registro90_CAT9807());
    EXPECT_EQ("90|00002|00000|00000|1030,50", UltimaLinha());
}

// A host whose data has a fixed form says so: its run reads the Brazilian
// amounts under a decimal point, where a run that keeps the regional
// settings refuses them.
TEST_F(Cat9807, ARunTakesTheNumberFormItsHostSends) {
    plataforma::Separadores eua{'.', ','};
    ForcaSeparadoresParaTeste(&eua);
    // forma -1 skips TavroDefineNumeros and so keeps the regional settings. Each call opens its
    // own run in its own folder and returns that run's record-20 result. The Brazilian form reads
    // "15,00" and returns 0; a null run returns -2.
    const auto total = [&](int forma) {
        const std::filesystem::path pasta = raiz / ("forma" + std::to_string(forma));
        std::filesystem::create_directories(pasta);
        TavroExecucao* e = nullptr;
        EXPECT_EQ(0, TavroAbreExecucao(pasta.string().c_str(), TAVRO_DADOS, &e, nullptr, 0));
        if (forma >= 0) {
            EXPECT_EQ(0, TavroDefineNumeros(e, forma));
        }
        const auto a = Amostra10();
        TavroEnviaRegistro(e, TAVRO_CAT10207, 10, a.data(), static_cast<std::int32_t>(a.size()), nullptr);
        const auto n = Amostra20_98();
        const std::int32_t r =
            TavroEnviaRegistro(e, TAVRO_CAT9807, 20, n.data(), static_cast<std::int32_t>(n.size()), nullptr);
        TavroFechaExecucao(e);
        return r;
    };
    EXPECT_EQ(-1, total(-1));  // "15,00" under a decimal point: -94
    EXPECT_EQ(-1, total(TAVRO_NUMEROS_REGIONAIS));
    EXPECT_EQ(0, total(TAVRO_NUMEROS_BRASILEIROS));
    EXPECT_EQ(-2, TavroDefineNumeros(nullptr, TAVRO_NUMEROS_BRASILEIROS));
}

// A server whose environment names an English locale, with a host that
// adopted it: the files still carry the decimal comma.
TEST_F(Cat9807, EnglishServerLocaleStillWritesTheDecimalComma) {
    // The environment locale is en_US, yet 15,00 plus 15,50 (3050 cents) is still written with a
    // comma as 30,50.
    ASSERT_TRUE(GaranteLocale("en_US.UTF-8")) << "localedef could not build en_US.UTF-8 (package locales)";
    LocaleDoAmbiente ingles("en_US.UTF-8");
    ASSERT_EQ(0, Nota("15,00"));
    ASSERT_EQ(0, Nota("15,50"));
    EXPECT_NE(std::string::npos, UltimaLinha().find("|Texto Livre|15,50|Texto Livre|"));
    ASSERT_EQ(0, Registro90_CAT9807());
    EXPECT_EQ("90|00002|00000|00000|30,50", UltimaLinha());
}
