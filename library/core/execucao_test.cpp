// The run's lifecycle: start checks in their order, notices, end, version.
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "ambiente.h"
#include "estado.h"
#include "tavrolib/tavrolib.h"
#include "text/cp1252.h"

using namespace tavro;
using namespace tavro::teste;
namespace fs = std::filesystem;

// Every test here works in the fixture's folders under raiz, through Saida() and Entrada(), and
// reads what was reported from mensagens; all of these come from Ambiente.
class Execucao_ : public Ambiente {};

// The version is read in all three states: before any start, inside a run and after its end.
TEST_F(Execucao_, VersionIsAlways101) {
    EXPECT_EQ(101, Info_Versao());
    Inicia();
    EXPECT_EQ(101, Info_Versao());
    Finaliza_NF_Paulista();
    EXPECT_EQ(101, Info_Versao());
}

// Each case fails one check and passes those before it. With both folders missing, only the
// output-folder message appears, so the output folder is checked first. After that come the input
// folder, then CFOP.RES, then NCM.RES once CFOP.RES is present. Folder messages end with a slash,
// and file messages end with the lower-case file name.
TEST_F(Execucao_, StartChecksInOrderWithTheirMessages) {
    const std::string ausente = (raiz / "nao_existe").string();
    fs::create_directories(raiz / "vazia");
    fs::create_directories(raiz / "so_cfop");
    fs::copy_file(raiz / "entrada" / "cfop.res", raiz / "so_cfop" / "cfop.res");
    const std::string vazia = (raiz / "vazia").string(), soCfop = (raiz / "so_cfop").string();
    struct {
        std::string saida, entrada, mensagem;
    } casos[] = {
        {ausente, ausente, std::string("Erro. Diretório de saída informado inexistente. "_w) + ausente + "/"},
        {Saida(), ausente, std::string("Erro. Diretório de entrada informado inexistente. "_w) + ausente + "/"},
        {Saida(), vazia,
         std::string("Erro. O arquivo de entrada CFOP.RES não foi encontrado em "_w) + vazia + "/cfop.res"},
        {Saida(), soCfop,
         std::string("Erro. O arquivo de entrada NCM.RES não foi encontrado em "_w) + soCfop + "/ncm.res"},
    };
    for (const auto& c : casos) {
        // Cleared for each case so the comparison sees only that case's one message.
        mensagens.clear();
        EXPECT_EQ(-1, Inicia_NF_Paulista(c.saida.c_str(), c.entrada.c_str()));
        EXPECT_EQ(std::vector<std::string>{c.mensagem}, mensagens);
        // A failed start leaves the default run not started, so every case begins from the same
        // state.
        EXPECT_FALSE(tavro::teste::ExecucaoPadrao().Iniciado);
    }
}

TEST_F(Execucao_, SecondStartIsRefusedSilentlyAndTheRunGoesOn) {
    Inicia();
    fs::create_directories(raiz / "outra");
    // The second start returns -1 and reports nothing. Records still go to the first run's folder,
    // as the checks on both folders show.
    EXPECT_EQ(-1, Inicia_NF_Paulista((raiz / "outra").c_str(), Entrada().c_str()));
    EXPECT_TRUE(mensagens.empty());
    EXPECT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    EXPECT_TRUE(Existe("VIZorudude.txt"));
    EXPECT_FALSE(fs::exists(raiz / "outra" / "VIZorudude.txt"));
}

TEST_F(Execucao_, EmptyRunWritesTheLogByteForByte) {
    Inicia();
    EXPECT_FALSE(Existe("erro_VIZorudude.txt"));
    Finaliza_NF_Paulista();
    // The log is written even for a run with no records: headings, two rule lines with no rows
    // between them, and a total of 0,00%. Every line ends in CRLF.
    const std::string esperado = std::string("Estastísticas dos Registros:\r\n"_w) +
                                 "\r\n"
                                 "REGISTROS\tOK\tOBS\tERROS\t%ERRO\tTOTAL\r\n"
                                 "-----------------------------------------------------\r\n"
                                 "-----------------------------------------------------\r\n"
                                 "Total\t\t0\t0\t0\t0,00%\t0\r\n";
    EXPECT_EQ(esperado, ArquivoLog());
    // Ending an empty run leaves only the log, with no output or error file.
    EXPECT_FALSE(Existe("VIZorudude.txt"));
    EXPECT_FALSE(Existe("erro_VIZorudude.txt"));
}

TEST_F(Execucao_, RestartReplacesTheThreeFilesWithNotices) {
    Inicia();
    EXPECT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    // The same record 10 sent a second time is refused, so the first run ends with all three files
    // present.
    EXPECT_EQ(-1, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    Finaliza_NF_Paulista();
    ASSERT_TRUE(Existe("VIZorudude.txt") && Existe("erro_VIZorudude.txt") && Existe("log_VIZorudude.txt"));

    // Restarting deletes the old output and log files. The new error file opens with one
    // observation block naming each of the three replaced files.
    Inicia();
    EXPECT_FALSE(Existe("VIZorudude.txt"));
    EXPECT_FALSE(Existe("log_VIZorudude.txt"));
    const std::string esperado =
        std::string("\r\n\r\n\tObservação do Registro:\r\n"_w) +
        std::string(
            "\t  \tO arquivo VIZorudude.txt previamente existente foi substituído pelo novo arquivo gerado.\r\n"_w) +
        std::string(
            "\t  \tO arquivo de erro_VIZorudude.txt previamente existente foi substituído pelo novo arquivo gerado.\r\n"_w) +
        std::string(
            "\t  \tO arquivo de log_VIZorudude.txt previamente existente foi substituído pelo novo arquivo gerado.\r\n"_w);
    EXPECT_EQ(esperado, ArquivoErro());
    // The notices are written but not counted: every record type's counters stay at zero and
    // ListaObs stays empty.
    for (const auto& r : tavro::teste::ExecucaoPadrao().TabRegistros) EXPECT_EQ(0, r.OK + r.Erros + r.Obs);
    EXPECT_TRUE(tavro::teste::ExecucaoPadrao().ListaObs.empty());
}

TEST_F(Execucao_, RecordCallsOutsideARun) {
    // After a run ended: a block of message -0 in that run's error file.
    Inicia();
    Finaliza_NF_Paulista();
    // Both a record and the trailer are refused once the run has ended. Each appends the same
    // message -0 block to the ended run's error file, and nothing reaches ListaRelatorio or the
    // counters.
    EXPECT_EQ(-1, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    EXPECT_EQ(-1, Registro90_CAT9807());
    const std::string bloco =
        std::string("\r\n\tErro(s) do Registro:\r\n\t  -0   Função Inicia_NF_Paulista não chamada\r\n"_w);
    EXPECT_EQ(bloco + bloco, ArquivoErro());
    EXPECT_TRUE(tavro::teste::ExecucaoPadrao().ListaRelatorio.empty());
    for (const auto& r : tavro::teste::ExecucaoPadrao().TabRegistros) EXPECT_EQ(0, r.OK + r.Erros + r.Obs);
}

TEST_F(Execucao_, RecordBeforeAnyStartUsesTheFallbackFile) {
    const fs::path antes = fs::current_path();
    // With no start in this process, the block goes to Erro_VIZorudude.txt in the current
    // directory, so the test moves into the output folder and moves back at the end.
    fs::current_path(raiz / "saida");
    EscreveArquivo("Erro_VIZorudude.txt", "antigo");
    EXPECT_EQ(-1, Envia60({{1, "a"}, {2, "b"}, {3, "c"}}));
    EXPECT_EQ(-1, Envia60({{1, "a"}, {2, "b"}, {3, "c"}}));
    const std::string bloco =
        std::string("\r\n\tErro(s) do Registro:\r\n\t  -0   Função Inicia_NF_Paulista não chamada\r\n"_w);
    // The old content "antigo" does not survive: the file holds exactly the two blocks.
    EXPECT_EQ(bloco + bloco, LeArquivo("Erro_VIZorudude.txt"));
    fs::current_path(antes);
}

TEST_F(Execucao_, FailedStartKeepsPathsAndResetsTheSum) {
    // The sum is set to 1500 beforehand so the check can see that a failed start resets it to 0.
    tavro::teste::ExecucaoPadrao().SomaNFVCCentavos = 1500;
    const std::string ausente = (raiz / "nao_existe").string();
    EXPECT_EQ(-1, Inicia_NF_Paulista(ausente.c_str(), Entrada().c_str()));
    EXPECT_EQ(0, tavro::teste::ExecucaoPadrao().SomaNFVCCentavos);
    // A start that fails on the output folder still takes the error file's path from that folder.
    EXPECT_EQ(ausente + "/erro_VIZorudude.txt", tavro::teste::ExecucaoPadrao().ArqErro);
    // A record now tries the missing folder and reports the failed write.
    mensagens.clear();
    // The record's block cannot be written into the missing folder, so the only message is the
    // failed write naming that path.
    EXPECT_EQ(-1, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    EXPECT_EQ(std::vector<std::string>{"Erro ao tentar escrever no arquivo " + ausente + "/erro_VIZorudude.txt"},
              mensagens);
}

// An old output file that cannot be deleted would get the new run appended
// to it: the run does not start. Root deletes whatever it likes, so the start
// is made in a child process that drops to an unprivileged user.
TEST_F(Execucao_, OldFileThatCannotBeDeletedStopsTheStart) {
    EscreveArquivo(raiz / "saida" / "VIZorudude.txt", "antigo");
    // Read and execute only, for every class of user, so a non-root process cannot delete the old
    // VIZorudude.txt inside.
    fs::permissions(raiz / "saida", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int tubo[2];
    ASSERT_EQ(0, ::pipe(tubo));
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        ::close(tubo[0]);
        std::string relato;
        // Under root, the group is set before the user, since setgid needs the privilege that
        // setuid gives up. A failure puts its own text in the report, which then fails the
        // comparison.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) relato = "could not drop root";
        if (relato.empty()) {
            mensagens.clear();
            const auto r = Inicia_NF_Paulista(Saida().c_str(), Entrada().c_str());
            // The report joins the return value, the started flag, the first message and the old
            // file's content with "|", for example "-1|not started|<message>|antigo".
            relato = std::to_string(r) + "|" + (tavro::teste::ExecucaoPadrao().Iniciado ? "started" : "not started") +
                     "|" + (mensagens.empty() ? std::string() : mensagens[0]) + "|" +
                     LeArquivo(raiz / "saida" / "VIZorudude.txt");
        }
        (void)!::write(tubo[1], relato.data(), relato.size());
        ::_exit(0);
    }
    ::close(tubo[1]);
    std::string relato;
    char buf[512];
    // The loop ends when read returns 0 after the child exits. This needs the parent's own write
    // end closed above; otherwise end of file never comes.
    for (ssize_t n; (n = ::read(tubo[0], buf, sizeof buf)) > 0;) relato.append(buf, static_cast<std::size_t>(n));
    ::close(tubo[0]);
    // The child's exit status is not checked, because the report carries the outcome.
    int status = 0;
    ::waitpid(filho, &status, 0);
    EXPECT_EQ("-1|not started|" + std::string("Erro. Não foi possível apagar o arquivo de uma execução anterior: "_w) +
                  Saida() + "/VIZorudude.txt|antigo",
              relato);
}

TEST_F(Execucao_, EndWithoutRunDoesNothing) {
    // With no run, ending writes no log and reports nothing.
    Finaliza_NF_Paulista();
    EXPECT_FALSE(Existe("log_VIZorudude.txt"));
    EXPECT_TRUE(mensagens.empty());
}
