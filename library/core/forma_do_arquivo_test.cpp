// Every value reaches the file in the one form the tax authority reads, or
// the record is rejected: amounts, digits, identifiers, dates, one layout per
// file, the 500,000 bytes of a CAT 98/07 file, texts that start with a
// character. Each table goes through the exports, as a host calls them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "ambiente.h"
#include "amostra.h"
#include "estado.h"
#include "numero.h"
#include "pipeline.h"
#include "tavrolib/tavrolib.h"
#include "text/cp1252.h"

using namespace tavro;
using namespace tavro::teste;
using namespace tavro::amostra;

namespace {

constexpr std::string_view k94 = "-94   Valor numérico inválido :: "_w;
constexpr std::string_view k95 = "-95   Campo numérico com caractere inválido :: "_w;
constexpr std::string_view k91 = "-91   Valor maior que o tamanho do campo :: "_w;
constexpr std::string_view k90 = "-90   Data de emissão fora do período do arquivo: 10/10/2007 a 17/10/2007"_w;

// A value sent in one field of a sample record: written as `escrito`
// (found in the record's line between its "|"), or rejected with `erros`.
struct Caso {
    const char* valor;
    std::optional<std::string> escrito;
    std::vector<std::string> erros = {};
};

// The field `campo` (from 1) of the last line of the output file.
std::string CampoDaLinha(const std::string& linha, int campo) {
    std::size_t inicio = 0;
    for (int i = 0; i < campo; ++i) inicio = linha.find('|', inicio) + 1;
    return linha.substr(inicio, linha.find('|', inicio) - inicio);
}

}  // namespace

class FormaDoArquivo : public Ambiente {
protected:
    void SetUp() override {
        Ambiente::SetUp();
        Inicia();
    }
    void Decimal(char decimal) {
        plataforma::Separadores s{decimal, decimal == '.' ? ',' : '.'};
        ForcaSeparadoresParaTeste(&s);
    }
    // Each case in field `campo` of the sample record, in a run of its own
    // that `abre` opens (by default with a record 10 read under any settings).
    template <class F, std::size_t N>
    void Verifica(F exportacao, std::array<const char*, N> amostra, int campo, const std::vector<Caso>& casos,
                  const std::function<void()>& abre = {}) {
        for (const Caso& c : casos) {
            Finaliza_NF_Paulista();
            Inicia();
            if (abre)
                abre();
            else
                ASSERT_EQ(0, Envia10({{1, "1"}, {2, kCNPJAmostra}, {3, "10/10/2007"}, {4, "17/10/2007"}}));
            auto a = amostra;
            a[static_cast<std::size_t>(campo - 1)] = c.valor;
            const auto erros = ErrosDe(c.escrito ? 0 : -1, [&] { return std::apply(exportacao, a); });
            if (c.escrito) {
                EXPECT_EQ(*c.escrito, CampoDaLinha(UltimaLinha(), campo)) << '"' << c.valor << '"';
            } else {
                EXPECT_EQ(c.erros, erros) << '"' << c.valor << '"';
            }
        }
    }
};

// A host that formats amounts with a point ("15.00", Python's f"{x:.2f}") gets
// a rejection, not an amount a hundred times too large.
TEST_F(FormaDoArquivo, AmountsUnderTheDecimalComma) {
    const auto erro = [](const char* v) { return Caso{v, std::nullopt, W({std::string(k94) + v})}; };
    Verifica(
        Registro22_CAT9807, Amostra22(), 1,
        {
            {"15,00", "15,00"},
            {"1.234,56", "1234,56"},
            {"1.234.567", "1234567,00"},
            {"R$ 7,5", "7,50"},
            erro("15.00"),
            erro("1.500"),
            erro("1.23,45"),
            erro("-15,00"),
            erro("12/5"),
            erro("15/00"),
            erro("1,2,3"),
            erro("12:30"),
            {"", std::nullopt, W({"-1   O Registro22 campo \"Valor da parcela\" não foi preenchido, verifique"_w})},
        });
}

// Windows set to a decimal point: the host's amounts are read with it, and
// the file, its trailer and the log get the decimal comma all the same.
TEST_F(FormaDoArquivo, AmountsUnderTheDecimalPoint) {
    Decimal('.');
    const auto erro = [](const char* v) { return Caso{v, std::nullopt, W({std::string(k94) + v})}; };
    Verifica(Registro22_CAT9807, Amostra22(), 1,
             {{"15.00", "15,00"}, {"1,234.5", "1234,50"}, {"7", "7,00"}, erro("1,00"), erro("1,500"), erro("-1.00")});
    // The version of record 10 under the same settings, and its validator alike.
    EXPECT_EQ(1, vLeiaute("1.00"));
    EXPECT_EQ(0, vLeiaute("1,00"));
    Decimal(',');
    EXPECT_EQ(1, vLeiaute("1,00"));
    EXPECT_EQ(0, vLeiaute("1.00"));
    Decimal('.');
    Finaliza_NF_Paulista();
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1.00"}, {2, kCNPJAmostra}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    ASSERT_EQ(0, Envia22({{1, "0.5"}, {2, "12/02/2008"}}));
    ASSERT_EQ(-1, Envia22({{1, "1,00"}, {2, "12/02/2008"}}));
    ASSERT_EQ(0, Registro90_CAT9807());
    Finaliza_NF_Paulista();
    EXPECT_EQ(
        "\xEF\xBB\xBF"
        "10|1,00|11222333000181|01/01/2008|31/01/2008\r\n22|0,50|12/02/2008\r\n"
        "90|00000|00000|00001|0,00\r\n",
        ArquivoSaida());
    EXPECT_NE(std::string::npos, ArquivoLog().find("Registro 22\t1\t0\t1\t50,00%\t2\r\n")) << ArquivoLog();
}

// Digits fields hold digits: what keeps a separator is no number.
TEST_F(FormaDoArquivo, DigitsFieldsHoldDigits) {
    const auto erro = [](const char* v) { return Caso{v, std::nullopt, W({std::string(k95) + v})}; };
    Verifica(Registro20_CAT9807, Amostra20_98(), 3,
             {{"123456789", "123456789"},
              {"123.456", "123456"},
              {"(12) 3-4+5", "12345"},
              erro("N\xBA 42"),
              erro("12A"),
              erro("123/4"),
              erro("12:30"),
              erro("1,5")});
    Verifica(Registro20_CAT9807, Amostra20_98(), 1, {erro("D-1")});
    Verifica(Registro20_CAT9807, Amostra20_98(), 15, {{"(11) 5555-0723", "1155550723"}});
    Verifica(Registro20_CAT10207, Amostra20_102(), 20, {{"01310-100", "01310100"}});
    Verifica(Registro20_CAT10207, Amostra20_102(), 5, {{"20956", "20956"}, erro("209/56")});
}

// A number that does not fit its field is refused whole, never cut into
// another number; the record's own checks judge the whole value.
TEST_F(FormaDoArquivo, NumbersThatDoNotFitAreRefused) {
    const auto longo = [](const char* v, std::vector<std::string> antes = {}) {
        antes.push_back(std::string(k91) + v);
        return Caso{v, std::nullopt, antes};
    };
    Verifica(Registro20_CAT9807, Amostra20_98(), 3, {{"123456789", "123456789"}, longo("1234567890")});
    Verifica(Registro20_CAT10207, Amostra20_102(), 4, {{"123", "123"}, longo("1234")});
    Verifica(Registro20_CAT10207, Amostra20_102(), 9, {longo("51020", W({"-22   CFOP Inválido Inválida :: 51020"_w}))});
    Verifica(Registro20_CAT9807, Amostra20_98(), 16,
             {longo("1234567890123456,00"),
              longo("99999999999999999,99"),
              {"12345678,5", "12345678,50"},
              {"R$ 15,00", "15,00"},
              {"123456789012345,00", "123456789012345,00"}});
}

// A record's date has a year of four digits, from 1900 on; the exported
// IsVIZorududeDate keeps its own rule.
TEST_F(FormaDoArquivo, YearsHaveFourDigits) {
    for (const std::string v : {"10/10/07", "10/10/0007", "10/10/1899"}) {
        const auto erro = [&v](std::string_view mensagem, std::string valor = {}) {
            if (valor.empty()) valor = v;
            return std::vector<Caso>{{valor.c_str(), std::nullopt, {std::string(mensagem) + valor}}};
        };
        Verifica(Registro10_CAT10207, Amostra10(), 3, erro("-7   Data Inicial Inválida (DD/MM/AAAA) :: "_w), [] {});
        Verifica(Registro20_CAT9807, Amostra20_98(), 4, erro("-16   Data de emissão Inválida (DD/MM/AAAA) :: "_w));
        Verifica(Registro20_CAT9807, Amostra20_98(), 5, erro("-17   Data da Saída Inválida (DD/MM/AAAA) :: "_w));
        Verifica(Registro22_CAT9807, Amostra22(), 2, erro("-2   Data de vencimento da parcela Inválida :: "_w));
        Verifica(Registro20_CAT10207, Amostra20_102(), 6,
                 erro("-17   Data de Emissão Inválida (DD/MM/AAAA HH:MM:SS) :: "_w, v + " 10:00:00"));
    }
    Verifica(Registro22_CAT9807, Amostra22(), 2, {{"01/01/1900", "01/01/1900"}});
    EXPECT_EQ(1, IsVIZorududeDate("10/10/07"));
    EXPECT_EQ(1, IsVIZorududeDate("10/10/0007"));
}

// A date longer than its field gets the over-long observation, judged on
// the value as the filter left it; the file still gets DD/MM/AAAA.
TEST_F(FormaDoArquivo, OverLongDatesKeepTheirObservation) {
    struct {
        const char* valor;
        const char* observacao;
    } casos[] = {
        {"17/10/2007 00:00:00 x", "Quantidade de caracteres maior que o permitido - Permitido: 10; Passados: 21"},
        {"01/12/1997 ", "Quantidade de caracteres maior que o permitido - Permitido: 10; Passados: 11"},
    };
    for (const auto& c : casos) {
        const std::size_t antes = TamanhoErro();
        auto a = Amostra22();
        a[1] = c.valor;
        ASSERT_EQ(0, Chama(Registro22_CAT9807, a)) << c.valor;
        EXPECT_EQ(std::string(c.valor, 10), CampoDaLinha(UltimaLinha(), 2));
        const auto obs = Observacoes(ErroDesde(antes));
        ASSERT_EQ(1u, obs.size()) << c.valor;
        EXPECT_TRUE(obs[0].starts_with("Data de vencimento da parcela: ")) << obs[0];
        EXPECT_TRUE(obs[0].ends_with(std::string(" \t") + c.observacao)) << obs[0];
    }
}

// The invoices of a file are issued in its record 10's period, both bounds
// included: outside it a CAT 98/07 one is refused, a CAT 102/07 one told.
TEST_F(FormaDoArquivo, InvoicesOfTheFilesPeriod) {
    const auto fora = [](const char* v) { return Caso{v, std::nullopt, W({std::string(k90)})}; };
    Verifica(Registro20_CAT9807, Amostra20_98(), 4,
             {fora("09/10/2007"),
              {"10/10/2007", "10/10/2007"},
              {"17/10/2007", "17/10/2007"},
              fora("18/10/2007"),
              fora("01/01/2020")},
             [] { ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10())); });
    // No record 10, no period; the exit date is not looked at.
    Verifica(Registro20_CAT9807, Amostra20_98(), 4, {{"01/01/2020", "01/01/2020"}}, [] {});
    Verifica(Registro20_CAT9807, Amostra20_98(), 5, {{"01/01/2020", "01/01/2020"}},
             [] { ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10())); });

    struct {
        const char* emissao;
        bool fora;
    } casos102[] = {{"09/10/2007 23:59:59", true},
                    {"10/10/2007 00:00:00", false},
                    {"17/10/2007 23:59:59", false},
                    {"18/10/2007 00:00:00", true}};
    for (const auto& c : casos102) {
        Finaliza_NF_Paulista();
        Inicia();
        ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
        auto a = Amostra20_102();
        a[5] = c.emissao;
        const std::size_t antes = TamanhoErro();
        ASSERT_EQ(0, Chama(Registro20_CAT10207, a)) << c.emissao;
        const auto obs = Observacoes(ErroDesde(antes));
        ASSERT_EQ(c.fora ? 1u : 0u, obs.size()) << c.emissao;
        if (c.fora) {
            EXPECT_TRUE(obs[0].starts_with("Data de emissão da Nota Fiscal: "_w)) << obs[0];
            EXPECT_TRUE(obs[0].ends_with(" \tData de emissão fora do período do arquivo"_w)) << obs[0];
        }
    }
}

// An identifier is 11 digits of a valid CPF or 14 of a valid CNPJ, written
// as those digits; anything else non-blank gets the record's message.
TEST_F(FormaDoArquivo, IdentifiersAreTheirDigits) {
    const auto erro = [](std::string_view mensagem) {
        return [mensagem](const char* v, const char* ajustado) {
            return Caso{v, std::nullopt, W({std::string(mensagem) + ajustado})};
        };
    };
    const auto e18 = erro("-18   CNPJ ou CPF Inválido :: "_w);
    Verifica(Registro20_CAT9807, Amostra20_98(), 6,
             {
                 {"52998224725", "52998224725"},
                 {"529.982.247-25", "52998224725"},
                 {"11.222.333/0001-81", "11222333000181"},
                 {" 529 982 247 25 ", "52998224725"},
                 {"", ""},
                 {"   ", ""},
                 e18("5299822472", "5299822472"),  // a CPF kept as a number lost its leading zero
                 e18("0529982247", "0529982247"),
                 e18("529982247250", "529982247250"),
                 e18("ISENTO", "ISENTO"),
                 e18("11111111111", "11111111111"),
                 e18("00000000000000", "00000000000000"),
                 e18("52998224726", "52998224726"),
             });
    Verifica(Registro10_CAT10207, Amostra10(), 2,
             {{"11.222.333/0001-81", "11222333000181"},
              erro("-6   CNPJ Inválido :: "_w)("52998224725", "52998224725"),
              erro("-6   CNPJ Inválido :: "_w)("ISENTO", "ISENTO")},
             [] {});
    Verifica(Registro20_CAT10207, Amostra20_102(), 12,
             {{"529.982.247-25", "52998224725"},
              {"", ""},
              erro("-19   CNPJ ou CPF Inválido :: "_w)("00000000000", "00000000000")});
    Verifica(Registro50_CAT10207, Amostra50(), 2,
             {{"529.982.247-25", "52998224725"}, erro("-4   CNPJ ou CPF Inválido :: "_w)("ISENTO", "ISENTO")}, [] {
                 ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
                 ASSERT_EQ(0, Chama(Registro20_CAT10207, Amostra20_102()));
             });
}

// A date that passes its check is written from the pieces it read.
TEST_F(FormaDoArquivo, DatesInTheLayoutsForm) {
    Verifica(Registro22_CAT9807, Amostra22(), 2,
             {{"12/02/2008", "12/02/2008"},
              {"12-02-2008", "12/02/2008"},
              {"12/02/2008 lixo", "12/02/2008"},
              {"$C/02/2008", "12/02/2008"},
              {" 12.02.2008", "12/02/2008"},
              {"30/02/2008", std::nullopt, W({"-2   Data de vencimento da parcela Inválida :: 30/02/2008"_w})}});
    Verifica(Registro10_CAT10207, Amostra10(), 3, {{"12-10-2007", "12/10/2007"}, {"12/10/2007 10:00:00", "12/10/2007"}},
             [] {});
    Verifica(Registro20_CAT10207, Amostra20_102(), 6,
             {{"10/10/2007T10:00:00", "10/10/2007 10:00:00"},
              {"10/10/2007 10:00:00.123", "10/10/2007 10:00:00"},
              {"10-10-2007 24:00:00", "10/10/2007 24:00:00"}});
}

TEST_F(FormaDoArquivo, APeriodEndingBeforeItStartsIsRejected) {
    const std::string k92("-92   Data Inicial posterior à Data Final"_w);
    EXPECT_EQ(W({k92}), ErrosDe(-1, [] {
                  return Envia10({{1, "1,00"}, {2, kCNPJAmostra}, {3, "01/02/2008"}, {4, "31/01/2008"}});
              }));
    EXPECT_EQ(W({k92}), ErrosDe(-1, [] {
                  return Envia10({{1, "1,00"}, {2, kCNPJAmostra}, {3, "01/01/2009"}, {4, "31/12/2008"}});
              }));
    // Invalid dates get their own messages only.
    EXPECT_EQ(W({"-8   Data Final Inválida (DD/MM/AAAA) :: 00/01/2008"_w}), ErrosDe(-1, [] {
                  return Envia10({{1, "1,00"}, {2, kCNPJAmostra}, {3, "01/02/2008"}, {4, "00/01/2008"}});
              }));
    EXPECT_EQ(0, Envia10({{1, "1,00"}, {2, kCNPJAmostra}, {3, "31/01/2008"}, {4, "31/01/2008"}}));
}

// The first record of one layout's own types fixes the run's layout.
TEST_F(FormaDoArquivo, OneLayoutPerRun) {
    ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
    ASSERT_EQ(0, Chama(Registro20_CAT10207, Amostra20_102()));
    const std::vector<std::string> k96 = W({"-96   Registro de outro leiaute: o arquivo é do leiaute CAT 102/07"_w});
    EXPECT_EQ(k96, ErrosDe(-1, [] { return Chama(Registro21_CAT9807, Amostra21()); }));
    EXPECT_EQ(k96, ErrosDe(-1, [] { return Chama(Registro20_CAT9807, Amostra20_98()); }));
    EXPECT_EQ(k96, ErrosDe(-1, [] { return Registro90_CAT9807(); }));
    ASSERT_EQ(0, Registro90_CAT10207());
    EXPECT_EQ("90|00001|00000|00000|00000|00000", UltimaLinha());  // the CAT 98/07 record 20 is not counted

    // A rejected record fixes nothing; record 10 belongs to both.
    Finaliza_NF_Paulista();
    Inicia();
    auto ruim = Amostra20_102();
    ruim[0] = "X";
    ASSERT_EQ(-1, Chama(Registro20_CAT10207, ruim));
    ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
    ASSERT_EQ(0, Chama(Registro22_CAT9807, Amostra22()));
    EXPECT_EQ(W({"-96   Registro de outro leiaute: o arquivo é do leiaute CAT 98/07"_w,
                 "-99   Registro20 da NF rejeitado: este registro não foi gravado"_w}),
              ErrosDe(-1, [] { return Chama(Registro30_CAT10207, Amostra30()); }));
    // A new run is free again.
    Finaliza_NF_Paulista();
    Inicia();
    EXPECT_EQ(0, Chama(Registro30_CAT10207, Amostra30()));
}

// A CAT 98/07 file holds at most 500,000 bytes: the records that would take
// it past them, less 40 for the trailer, are rejected, and the trailer fits.
TEST_F(FormaDoArquivo, ACat9807FileStaysWithinFiveHundredThousandBytes) {
    ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
    auto nota = Amostra20_98();
    const std::string longo(4000, 'x');
    nota[22] = longo.c_str();
    const std::string k93(kMensagemLimiteArquivo.texto);
    const auto tamanho = [&] { return std::filesystem::file_size(raiz / "saida" / "VIZorudude.txt"); };
    for (int aceitas = 0;; ++aceitas) {
        ASSERT_LT(aceitas, 200);
        const auto antes = tamanho();
        const std::size_t erroAntes = TamanhoErro();
        if (Chama(Registro20_CAT9807, nota) == 0) continue;
        EXPECT_EQ(W({k93}), Erros(ErroDesde(erroAntes)));
        EXPECT_EQ(antes, tamanho());  // nothing written
        EXPECT_LE(antes, 500000u - 40u);
        EXPECT_GT(antes + 4000, 500000u - 40u);
        break;
    }
    // Smaller records still fit, up to the last bytes left.
    int pequenas = 0;
    while (Chama(Registro20_CAT9807, Amostra20_98()) == 0) ++pequenas;
    const auto cheio = tamanho();
    EXPECT_LE(cheio, 500000u - 40u);
    EXPECT_GT(cheio + 200, 500000u - 40u);
    EXPECT_GT(pequenas, 0);
    ASSERT_EQ(0, Registro90_CAT9807());
    EXPECT_LE(tamanho(), 500000u);
    // A CAT 102/07 file has no such limit.
    Finaliza_NF_Paulista();
    Inicia();
    ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
    for (int i = 0; i < 130; ++i) {
        ASSERT_EQ(0, Chama(Registro20_CAT10207, Amostra20_102()));
        ASSERT_EQ(0, Envia60({{1, nullptr}, {2, nullptr}, {3, longo.c_str()}})) << i;
    }
    EXPECT_GT(tamanho(), 500000u);
}

// A text starts with a character and holds none without one.
TEST_F(FormaDoArquivo, TextsStartWithACharacter) {
    Verifica(Registro21_CAT9807, Amostra21(), 4,
             {{"! Venda", "Venda"},
              {"|\t Venda", "Venda"},
              {"\x7F\x81 Venda \x8D\x8F\x90\x9D", "Venda "},
              {"Venda\x01 \x1F"
               "a",
               "Venda a"},
              {"Caf\xE9 \x80 5", "Caf\xC3\xA9 \xE2\x82\xAC 5"},
              {"! ", std::nullopt,
               W({"-3   O Registro21 campo \"Descrição da mercadoria\" não foi preenchido, verifique"_w})}});
}

// After the record's own checks: -95, -94 and -91 in field order, -90, -96, -99.
TEST_F(FormaDoArquivo, OrderOfTheMessages) {
    ASSERT_EQ(0, Chama(Registro10_CAT10207, Amostra10()));
    ASSERT_EQ(0, Chama(Registro20_CAT10207, Amostra20_102()));
    ASSERT_EQ(-1, Chama(Registro20_CAT9807, Amostra20_98()));  // rejected: its invoice's records are too
    EXPECT_EQ(
        W({"-7   Tipo de receita Inválido. Os valores esperados são: \"1\", \"2\" ou \"3\" :: 4"_w,
           std::string(k95) + "1/2", std::string(k94) + "-1", std::string(k94) + "1.5",
           "-96   Registro de outro leiaute: o arquivo é do leiaute CAT 102/07"_w,
           "-99   Registro20 da NF rejeitado: este registro não foi gravado"_w}),
        ErrosDe(-1, [] {
            return Envia21({{1, "1/2"}, {2, ""}, {3, "4"}, {4, "desc"}, {5, ""}, {6, "-1"}, {7, "1,00"}, {8, "1.5"}});
        }));
    auto a = Amostra20_98();
    a[2] = "12A";
    a[3] = "01/01/2020";
    a[14] = "12345678901";
    EXPECT_EQ(W({std::string(k95) + "12A", std::string(k91) + "12345678901", std::string(k90),
                 "-96   Registro de outro leiaute: o arquivo é do leiaute CAT 102/07"_w}),
              ErrosDe(-1, [&] { return Chama(Registro20_CAT9807, a); }));
}
