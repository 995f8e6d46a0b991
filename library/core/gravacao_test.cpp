// The three files byte for byte, the log's figures and failed writes.
#include "gravacao.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ambiente.h"
#include "disco_limitado.h"
#include "estado.h"
#include "platform/plataforma.h"
#include "tavrolib/tavrolib.h"
#include "text/cp1252.h"

using namespace tavro;
using namespace tavro::teste;
namespace fs = std::filesystem;

namespace {

// The system's platform, but the run's file named `falha` cannot even be
// made in its folder.
class PlataformaFalha : public plataforma::PlataformaEncaminhada {
public:
    PlataformaFalha() : PlataformaEncaminhada(plataforma::DoSistema()) {}
    std::string falha;
    plataforma::Arquivo CriaNaPasta(plataforma::Arquivo pasta, const std::string& nome) override {
        if (nome == falha) return plataforma::kSemArquivo;
        return PlataformaEncaminhada::CriaNaPasta(pasta, nome);
    }
};

const char* kCNPJ = "11222333000181";

}  // namespace

class Gravacao : public Ambiente {};

TEST_F(Gravacao, OutputFileHasMarkAndUtf8Lines) {
    Inicia();
    ASSERT_EQ(0, Envia20_98({{1, "1"},  {2, ""},      {3, "1"},  {4, "10/10/2008"}, {5, ""},   {6, ""},   {7, ""},
                             {8, ""},   {9, ""},      {10, ""},  {11, ""},          {12, ""},  {13, ""},  {14, ""},
                             {15, ""},  {16, "1,00"}, {17, "0"}, {18, "0"},         {19, "0"}, {20, "0"}, {21, ""},
                             {22, "1"}, {23, ""},     {24, ""},  {25, "1"},         {26, ""},  {27, ""},  {28, ""},
                             {29, ""},  {30, ""},     {31, ""},  {32, "1"},         {33, ""},  {34, ""},  {35, ""}}));
    ASSERT_EQ(0,
              Envia21({{1, "1"}, {2, "S\xE3o Paulo"}, {3, "1"}, {4, "a\x80z"}, {5, ""}, {6, "1"}, {7, "1"}, {8, "1"}}));
    const std::string saida = ArquivoSaida();
    EXPECT_EQ(
        "\xEF\xBB\xBF"
        "20|1||1|10/10/2008||||||||||||1,00|0,00|0,00|0,00|0,00||1,00|||1|||||||1|||\r\n"
        "21|1|S\xC3\xA3o Paulo|1|a\xE2\x82\xACz||1,000|1,00|1,00\r\n",
        saida);
    EXPECT_FALSE(Existe("erro_VIZorudude.txt"));
}

TEST_F(Gravacao, ExistingOutputFileGetsNoNewMark) {
    Inicia();
    ASSERT_EQ(0, Envia22({{1, "1"}, {2, "10/10/2008"}}));
    ASSERT_EQ(0, Envia22({{1, "2"}, {2, "11/10/2008"}}));
    EXPECT_EQ(
        "\xEF\xBB\xBF"
        "22|1,00|10/10/2008\r\n22|2,00|11/10/2008\r\n",
        ArquivoSaida());
}

TEST_F(Gravacao, RejectedRecordBlockWithErrorsAndObservations) {
    Inicia();
    // 15 digits once the punctuation is out: the observation says so, and
    // the identifier is not cut into another one but fails its check.
    EXPECT_EQ(-1, Envia10({{1, "2,00"}, {2, "11.222.333/0001-812"}, {3, ""}, {4, "31/01/2008"}}));
    const std::string esperado = std::string(
        "\r\n"
        "REGISTRO 10\r\n"
        "\tVersão do Leiaute: \t2,00 -> 2,00\r\n"
        "\tCNPJ do emitente:  \t11.222.333/0001-812 -> 112223330001812\r\n"
        "\tData de início:    \t -> \r\n"
        "\tData de fim:       \t31/01/2008 -> 31/01/2008\r\n"
        "\r\n"
        "\tErro(s) do Registro:\r\n"
        "\t  -4   O Registro10 campo \"Data de início\" não foi preenchido, verifique\r\n"
        "\t  -6   CNPJ Inválido :: 112223330001812\r\n"
        "\t  -7   Data Inicial Inválida (DD/MM/AAAA) :: \r\n"
        "\t  -9   Código da versão do leiaute Inválido :: 2,00\r\n"
        "\r\n"
        "\tObservação do Registro:\r\n"
        "\t  CNPJ do emitente:  \tQuantidade de caracteres maior que o permitido - Permitido: 14; Passados: 15\r\n"_w);
    EXPECT_EQ(esperado, ArquivoErro());
    EXPECT_FALSE(Existe("VIZorudude.txt"));
    const auto& r = ExecucaoPadrao().TabRegistros[0];
    EXPECT_EQ(0, r.OK);
    EXPECT_EQ(1, r.Erros);
    EXPECT_EQ(1, r.Obs);
}

TEST_F(Gravacao, AcceptedRecordWithObservationsGoesToBothFiles) {
    Inicia();
    EXPECT_EQ(0, Envia10({{1, "  1"}, {2, kCNPJ}, {3, "01/01/2008"}, {4, "31/01/2008  "}}));
    // Leading blanks go; a date is written in its form, without what follows it.
    EXPECT_EQ(
        "\xEF\xBB\xBF"
        "10|1,00|11222333000181|01/01/2008|31/01/2008\r\n",
        ArquivoSaida());
    EXPECT_FALSE(Existe("erro_VIZorudude.txt"));
    EXPECT_EQ(0, Envia60({{1, nullptr}, {2, nullptr}, {3, std::string(5003, 'x').c_str()}}));
    const std::string erro = ArquivoErro();
    EXPECT_EQ(0u, erro.find("\r\nREGISTRO 60\r\n"));
    EXPECT_EQ(std::string::npos, erro.find("Erro(s) do Registro"));
    EXPECT_NE(
        std::string::npos,
        erro.find(std::string("\r\n\r\n\tObservação do Registro:\r\n\t  Informações Complementares de interesse do "
                              "Contribuinte: \tQuantidade de caracteres maior que o permitido - Permitido: "
                              "5000; Passados: 5003\r\n"_w)));
}

TEST_F(Gravacao, LogFiguresAndRounding) {
    Inicia();
    auto& tab = ExecucaoPadrao().TabRegistros;
    tab[0].OK = 1;                     // 10: 0,00%
    tab[1].OK = 2, tab[1].Erros = 1;   // 20: one error in three records
    tab[4].OK = 31, tab[4].Erros = 1;  // 30: one in 32 is 3.125 -> 3,13
    tab[4].Obs = 2;
    tab[8].OK = 1;
    Finaliza_NF_Paulista();
    const auto linhas = Linhas(ArquivoLog());
    const std::vector<std::string> esperado = {
        std::string("Estastísticas dos Registros:"_w),
        "",
        "REGISTROS\tOK\tOBS\tERROS\t%ERRO\tTOTAL",
        std::string(53, '-'),
        "Registro 10\t1\t0\t0\t0,00%\t1",
        "Registro 20\t2\t0\t1\t33,33%\t3",
        "Registro 30\t31\t2\t1\t3,13%\t32",
        "Registro 90\t1\t0\t0\t0,00%\t1",
        std::string(53, '-'),
        "Total\t\t35\t2\t2\t5,41%\t37",
    };
    EXPECT_EQ(esperado, linhas);
}

TEST_F(Gravacao, LogTotalOfTheWorkedExample) {
    Inicia();
    auto& tab = ExecucaoPadrao().TabRegistros;
    tab[0].OK = 1;
    tab[1].OK = 3, tab[1].Erros = 1, tab[1].Obs = 1;
    tab[8].OK = 1;
    Finaliza_NF_Paulista();
    const auto linhas = Linhas(ArquivoLog());
    ASSERT_EQ(9u, linhas.size());
    EXPECT_EQ("Registro 20\t3\t1\t1\t25,00%\t4", linhas[5]);
    EXPECT_EQ("Total\t\t5\t1\t1\t16,67%\t6", linhas[8]);
}

// The total is rounded to four decimals first (11,4650) and formatted from
// that exact amount; the entry line formats its own value directly.
TEST_F(Gravacao, LogTotalIsFormattedFromItsFourDecimals) {
    Inicia();
    auto& tab = ExecucaoPadrao().TabRegistros;
    tab[1].OK = 139, tab[1].Erros = 18;
    Finaliza_NF_Paulista();
    const auto linhas = Linhas(ArquivoLog());
    ASSERT_EQ(7u, linhas.size());
    EXPECT_EQ("Registro 20\t139\t0\t18\t11,46%\t157", linhas[4]);
    EXPECT_EQ("Total\t\t139\t0\t18\t11,47%\t157", linhas[6]);
}

TEST_F(Gravacao, FailedWritesAreShownAndTheRunGoesOn) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, kCNPJ}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    fs::remove_all(raiz / "saida");
    mensagens.clear();
    // Its line could not be written, so it is not accepted; its report block
    // cannot be written either: each failure shows its own message.
    EXPECT_EQ(-1, Envia60({{1, std::string(300, 'a').c_str()}, {2, ""}, {3, ""}}));
    EXPECT_EQ((std::vector<std::string>{"Erro ao tentar escrever no arquivo " + Saida() + "/VIZorudude.txt",
                                        "Erro ao tentar escrever no arquivo " + Saida() + "/erro_VIZorudude.txt"}),
              mensagens);
    EXPECT_TRUE(ExecucaoPadrao().ListaRelatorio.empty() && ExecucaoPadrao().ListaObs.empty() &&
                ExecucaoPadrao().ListaErros.empty());
    const auto& r60 = ExecucaoPadrao().TabRegistros[7];
    EXPECT_EQ(0, r60.OK);
    EXPECT_EQ(1, r60.Erros);
    EXPECT_EQ(1, r60.Obs);

    // A folder made again at its path is not the run's: nothing goes there.
    fs::create_directories(raiz / "saida");
    mensagens.clear();
    EXPECT_EQ(-1, Envia22({{1, "1"}, {2, "10/10/2008"}}));
    EXPECT_EQ("Erro ao tentar escrever no arquivo " + Saida() + "/VIZorudude.txt", mensagens.at(0));
    EXPECT_TRUE(fs::is_empty(raiz / "saida"));
}

// A record whose line did not reach the output file is reported like a
// rejected one, changes no state, and the log counts it as an error.
TEST_F(Gravacao, UnwrittenRecordIsRejectedWithItsReport) {
    Inicia();
    fs::create_directories(raiz / "saida" / "VIZorudude.txt");
    const std::string recebido = std::string(300, 'a');
    EXPECT_EQ(-1, Envia60({{1, recebido.c_str()}, {2, ""}, {3, ""}}));
    EXPECT_EQ(std::vector<std::string>{"Erro ao tentar escrever no arquivo " + Saida() + "/VIZorudude.txt"}, mensagens);
    const std::string bloco = ArquivoErro();
    EXPECT_EQ(0u, bloco.find("\r\nREGISTRO 60\r\n"));
    EXPECT_EQ(W({"-97   Registro não gravado: erro ao escrever no arquivo de saída"_w}), Erros(bloco));
    EXPECT_EQ(1u, Observacoes(bloco).size());

    // No change of state: the invoice was not opened, the sum did not grow,
    // and the invoice's records are refused.
    mensagens.clear();
    EXPECT_EQ(-1,
              Envia20_98({{1, "1"},     {2, ""},      {3, "1"},  {4, "10/10/2008"}, {5, ""},   {6, ""},   {7, ""},
                          {8, ""},      {9, ""},      {10, ""},  {11, ""},          {12, ""},  {13, ""},  {14, ""},
                          {15, ""},     {16, "7,00"}, {17, "0"}, {18, "0"},         {19, "0"}, {20, "0"}, {21, ""},
                          {22, "7,00"}, {23, ""},     {24, ""},  {25, "1"},         {26, ""},  {27, ""},  {28, ""},
                          {29, ""},     {30, ""},     {31, ""},  {32, "1"},         {33, ""},  {34, ""},  {35, ""}}));
    EXPECT_EQ(0, ExecucaoPadrao().SomaNFVCCentavos);
    fs::remove(raiz / "saida" / "VIZorudude.txt");
    EXPECT_EQ(W({"-99   Registro20 da NF rejeitado: este registro não foi gravado"_w}), ErrosDe(-1, [] {
                  return Envia22({{1, "1"}, {2, "10/10/2008"}});
              }));
    EXPECT_EQ(1u, mensagens.size());
    Finaliza_NF_Paulista();
    EXPECT_NE(std::string::npos, ArquivoLog().find("Registro 60\t0\t1\t1\t100,00%\t1\r\n"));
    EXPECT_NE(std::string::npos, ArquivoLog().find("Registro 20\t0\t0\t1\t100,00%\t1\r\n"));
    EXPECT_FALSE(Existe("VIZorudude.txt"));
}

TEST_F(Gravacao, OutputAndErrorFilesFailIndependently) {
    PlataformaFalha falha;
    SubstituiPlataforma(&falha);
    Inicia();
    falha.falha = "VIZorudude.txt";
    EXPECT_EQ(-1, Envia60({{1, std::string(300, 'a').c_str()}, {2, ""}, {3, ""}}));
    EXPECT_EQ(std::vector<std::string>{"Erro ao tentar escrever no arquivo " + Saida() + "/VIZorudude.txt"}, mensagens);
    EXPECT_EQ(W({"-97   Registro não gravado: erro ao escrever no arquivo de saída"_w}), Erros(ArquivoErro()));
    falha.falha = "log_VIZorudude.txt";
    mensagens.clear();
    Finaliza_NF_Paulista();
    EXPECT_EQ(std::vector<std::string>{"Erro ao tentar escrever no arquivo " + Saida() + "/log_VIZorudude.txt"},
              mensagens);
    EXPECT_FALSE(ExecucaoPadrao().Iniciado);
    SubstituiPlataforma(nullptr);
}

// A disk that fills up in the middle of a run: every record whose line did not
// fit is rejected and reported, the file holds whole lines only, exactly the
// accepted ones, and once there is room again the run goes on.
TEST_F(Gravacao, FullDiskLeavesOnlyTheAcceptedLinesWhole) {
    teste::DiscoLimitado disco;
    SubstituiPlataforma(&disco);
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, kCNPJ}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    disco.livres = 200;
    int aceitos = 1, i = 0;
    for (; i < 50; ++i) {
        const std::string v = std::to_string(i) + ",00";
        if (Envia22({{1, v.c_str()}, {2, "12/02/2008"}}) != 0) break;
        ++aceitos;
    }
    ASSERT_LT(i, 50) << "the disk never filled";
    EXPECT_EQ("Erro ao tentar escrever no arquivo " + Saida() + "/VIZorudude.txt", mensagens.at(0));
    auto linhas = Linhas(ArquivoSaida().substr(3));  // whole lines, each ending in CR LF
    EXPECT_EQ(static_cast<std::size_t>(aceitos), linhas.size());
    EXPECT_EQ(aceitos - 1, ExecucaoPadrao().TabRegistros[3].OK);
    EXPECT_EQ(1, ExecucaoPadrao().TabRegistros[3].Erros);

    disco.livres = 1u << 20;
    mensagens.clear();
    EXPECT_EQ(0, Envia22({{1, "7777"}, {2, "12/02/2008"}}));
    EXPECT_TRUE(mensagens.empty());
    linhas = Linhas(ArquivoSaida().substr(3));
    ASSERT_EQ(static_cast<std::size_t>(aceitos) + 1, linhas.size());
    EXPECT_EQ("22|7777,00|12/02/2008", linhas.back());
    SubstituiPlataforma(nullptr);
}
