// Reliability, through the shared library as a host sees it: failing disks,
// a host killed mid-run, hostile arguments.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hospedeiro.h"
#include "le_arquivo.h"
#include "tavrolib/tavrolib.h"

using namespace tavro::teste;  // Hospedeiro, the record senders, LeArquivo, LinhasInteiras
namespace fs = std::filesystem;

namespace {

const char* const kCNPJ = "11222333000181";

std::int32_t Nota22(int i) {
    const std::string v = std::to_string(i) + ",00";
    return Envia22({{1, v.c_str()}, {2, "12/02/2008"}});
}

class Confiabilidade : public Hospedeiro {
protected:
    void TearDown() override {
        Finaliza_NF_Paulista();
        if (montado) ::umount2(Saida().c_str(), MNT_DETACH);
        Hospedeiro::TearDown();
    }
    std::string ArqSaida() const { return Arquivo("VIZorudude.txt"); }

    // A small tmpfs over the output folder, when this process may mount one.
    bool Monta(const char* opcoes) {
        if (::geteuid() != 0 || ::mount("tavro", Saida().c_str(), "tmpfs", 0, opcoes) != 0) return false;
        montado = true;
        return true;
    }

    bool montado = false;
};

}  // namespace

// The run's folder removed mid-run: its records are not accepted, and a
// folder made again at its path is another one, which gets nothing.
TEST_F(Confiabilidade, OutputFolderVanishesAndComesBack) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, kCNPJ}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    fs::remove_all(raiz / "saida");
    EXPECT_EQ(-1, Nota22(1));  // not in the file, so not accepted
    EXPECT_EQ((std::vector<std::string>{"Erro ao tentar escrever no arquivo " + ArqSaida(),
                                        "Erro ao tentar escrever no arquivo " + Saida() + "/erro_VIZorudude.txt"}),
              mensagens);
    fs::create_directories(raiz / "saida");
    mensagens.clear();
    EXPECT_EQ(-1, Nota22(2));
    EXPECT_EQ("Erro ao tentar escrever no arquivo " + ArqSaida(), mensagens.at(0));
    Finaliza_NF_Paulista();
    EXPECT_TRUE(fs::is_empty(raiz / "saida"));
}

TEST_F(Confiabilidade, ReadOnlyOutputThenWritableAgain) {
    if (!Monta("size=1m")) GTEST_SKIP() << "needs root to mount a tmpfs over the output folder";
    // Read-only before the run's first line (once the run holds its file
    // open for writing, the system refuses to make it read-only).
    Inicia();
    ASSERT_EQ(0, ::mount(nullptr, Saida().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr));
    EXPECT_EQ(-1, Envia10({{1, "1,00"}, {2, kCNPJ}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    ASSERT_FALSE(mensagens.empty());
    EXPECT_EQ("Erro ao tentar escrever no arquivo " + ArqSaida(), mensagens[0]);
    EXPECT_FALSE(fs::exists(ArqSaida()));
    ASSERT_EQ(0, ::mount(nullptr, Saida().c_str(), nullptr, MS_REMOUNT, "size=1m"));
    mensagens.clear();
    EXPECT_EQ(0, Envia10({{1, "1,00"}, {2, kCNPJ}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    EXPECT_EQ(0, Nota22(3));
    const auto linhas = LinhasInteiras(LeArquivo(ArqSaida()));
    ASSERT_EQ(2u, linhas.size());
    EXPECT_EQ("22|3,00|12/02/2008", linhas[1]);
}

TEST_F(Confiabilidade, FullDiskLeavesNoHalfLine) {
    if (!Monta("size=64k")) GTEST_SKIP() << "needs root to mount a small tmpfs over the output folder";
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, kCNPJ}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    // Fill the disk up to a few hundred bytes.
    {
        std::ofstream enche(Saida() + "/enche", std::ios::binary);
        const std::string bloco(1024, 'x');
        while (enche.write(bloco.data(), 1024)) {
        }
    }
    int aceitos = 1, i = 0;
    for (; i < 2000 && Nota22(i) == 0; ++i) ++aceitos;
    ASSERT_LT(i, 2000) << "the disk never filled";
    ASSERT_FALSE(mensagens.empty());
    EXPECT_EQ("Erro ao tentar escrever no arquivo " + ArqSaida(), mensagens[0]);
    const auto linhas = LinhasInteiras(LeArquivo(ArqSaida()));    // every line whole
    EXPECT_EQ(static_cast<std::size_t>(aceitos), linhas.size());  // and exactly the accepted ones
    // Space again: the next record is written normally, after the whole lines.
    fs::remove(Saida() + "/enche");
    mensagens.clear();
    EXPECT_EQ(0, Nota22(7777));
    EXPECT_TRUE(mensagens.empty());
    const auto depois = LinhasInteiras(LeArquivo(ArqSaida()));
    ASSERT_EQ(linhas.size() + 1, depois.size());
    EXPECT_EQ("22|7777,00|12/02/2008", depois.back());
}

TEST_F(Confiabilidade, CodeListRemovedOrUnreadableAfterTheStart) {
    Inicia();
    EXPECT_EQ(1, vCOD_NCM("22060090"));
    fs::remove(raiz / "entrada" / "ncm.res");
    EXPECT_EQ(0, vCOD_NCM("22060090"));
    fs::create_directory(raiz / "entrada" / "ncm.res");  // there, but cannot be read
    EXPECT_EQ(0, vCOD_NCM("22060090"));
    EXPECT_EQ(-1, Envia30({{1, "P"},
                           {2, "Produto"},
                           {3, "22060090"},
                           {4, "un"},
                           {5, "1"},
                           {6, "1"},
                           {7, "1"},
                           {8, "010"},
                           {9, "18"},
                           {10, ""},
                           {11, ""}}));
    const std::string erro = LeArquivo(Saida() + "/erro_VIZorudude.txt");
    EXPECT_NE(std::string::npos, erro.find("-9   Nomenclatura Comum do Mercosul (NCM) inv\xE1lida :: 22060090"));
    fs::remove(raiz / "entrada" / "ncm.res");
    fs::copy_file(TAVRO_DADOS "/ncm.res", raiz / "entrada" / "ncm.res");
    EXPECT_EQ(1, vCOD_NCM("22060090"));
}

TEST_F(Confiabilidade, KilledHostKeepsEveryAcceptedLine) {
    int canal[2];
    ASSERT_EQ(0, ::pipe(canal));
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        ::close(canal[0]);
        if (Inicia_NF_Paulista(Saida().c_str(), Entrada().c_str()) != 0) ::_exit(3);
        for (int i = 0;; ++i)
            if (Nota22(i) == 0 && ::write(canal[1], "x", 1) != 1) ::_exit(4);
    }
    ::close(canal[1]);
    constexpr int N = 200;
    char c;
    for (int recebidos = 0; recebidos < N; ++recebidos) ASSERT_EQ(1, ::read(canal[0], &c, 1));
    ::kill(filho, SIGKILL);
    int status = 0;
    ::waitpid(filho, &status, 0);
    ::close(canal[0]);
    EXPECT_TRUE(WIFSIGNALED(status));
    const auto linhas = LinhasInteiras(LeArquivo(ArqSaida()));
    EXPECT_GE(linhas.size(), static_cast<std::size_t>(N));
    for (std::size_t i = 0; i < linhas.size(); ++i) ASSERT_EQ("22|" + std::to_string(i) + ",00|12/02/2008", linhas[i]);
}

// The invoice state outlives runs: open a fresh invoice so that records 40
// to 60 start from it whatever ran before in this process.
void AbreNota() {
    ASSERT_EQ(
        0, Envia20_102(
               {{1, "I"},       {2, nullptr},  {3, "Venda"},  {4, "1"},      {5, "1"},       {6, "10/10/2007 10:00:00"},
                {7, nullptr},   {8, "1"},      {9, "5102"},   {10, nullptr}, {11, nullptr},  {12, nullptr},
                {13, "Casa F"}, {14, "Rua"},   {15, "1"},     {16, nullptr}, {17, "Centro"}, {18, "Cidade"},
                {19, "SP"},     {20, nullptr}, {21, nullptr}, {22, nullptr}, {23, nullptr}}));
}

TEST_F(Confiabilidade, NullForEveryArgumentOfEveryExport) {
    Inicia();
    AbreNota();
    EXPECT_EQ(0, Envia60(kTodosNulos));  // nothing in it is required
    EXPECT_EQ(-1, Envia10(kTodosNulos));
    EXPECT_EQ(-1, Envia20_102(kTodosNulos));
    EXPECT_EQ(-1, Envia30(kTodosNulos));
    EXPECT_EQ(-1, Envia40(kTodosNulos));
    EXPECT_EQ(-1, Envia50(kTodosNulos));
    EXPECT_EQ(-1, Envia20_98(kTodosNulos));
    EXPECT_EQ(-1, Envia21(kTodosNulos));
    EXPECT_EQ(-1, Envia22(kTodosNulos));
    EXPECT_EQ(-1, Registro90_CAT9807());  // the run is a CAT 102/07 one
    EXPECT_EQ(0, Registro90_CAT10207());
    for (auto v : {IsVIZorududeDate, vCPF, vCNPJ, vUF, vLeiaute, vCST, vCOD_CFOP, vCOD_NCM, vInd_tipo_frete, vFunc_Reg,
                   vtpNF, vSerie_NFVC, vEntrega_Domicilio, vRealiza_Venda_Prazo, vTipo_Receita})
        EXPECT_EQ(0, v(nullptr));
    EXPECT_EQ(0, vCEP_UF(nullptr, nullptr));
    EXPECT_EQ(1, vxJust(nullptr, nullptr));
    EXPECT_EQ(1, vItemNF(nullptr));
    char* r = nullptr;
    RemoveAlfaInvalid(&r, nullptr);
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ("", r);
    RemoveNumInvalid(&r, nullptr);
    EXPECT_STREQ("", r);
    std::free(r);
    RemoveNumInvalid(nullptr, nullptr);
    DefineTratadorMensagem(nullptr);
    DefineTratadorMensagem(Captura);
    EXPECT_EQ(-1, Inicia_NF_Paulista(nullptr, nullptr));  // a run is going on
}

TEST_F(Confiabilidade, HostileTexts) {
    // A folder named in Windows-1252 with a space, as a host passes it.
    const std::string estranha1252 = (raiz /
                                      "sa\xED"
                                      "da com espa\xE7o")
                                         .string();
    fs::create_directories(estranha1252);
    ASSERT_EQ(0, Inicia_NF_Paulista(estranha1252.c_str(), Entrada().c_str()));
    AbreNota();
    std::string todos;
    for (int b = 1; b < 256; ++b) todos.push_back(static_cast<char>(b));
    const std::string mega(1 << 20, '9'), formato = "%s%n%x%p%s%n";
    EXPECT_EQ(0, Envia60({{1, formato.c_str()}, {2, todos.c_str()}, {3, mega.c_str()}}));
    EXPECT_EQ(-1, Envia10({{1, mega.c_str()}, {2, mega.c_str()}, {3, todos.c_str()}, {4, formato.c_str()}}));
    EXPECT_EQ(-1, Envia21({{1, todos.c_str()},
                           {2, todos.c_str()},
                           {3, todos.c_str()},
                           {4, todos.c_str()},
                           {5, todos.c_str()},
                           {6, mega.c_str()},
                           {7, mega.c_str()},
                           {8, mega.c_str()}}));
    for (auto v : {IsVIZorududeDate, vCPF, vCNPJ, vUF, vLeiaute, vCST, vCOD_CFOP, vCOD_NCM, vInd_tipo_frete, vFunc_Reg,
                   vtpNF, vSerie_NFVC, vEntrega_Domicilio, vRealiza_Venda_Prazo, vTipo_Receita})
        EXPECT_EQ(0, v(todos.c_str()));
    // A text without digits is eleven zeros to the CPF check, which pass.
    EXPECT_EQ(1, vCPF(formato.c_str()));
    EXPECT_EQ(1, vCPF(std::string(1 << 20, 'x').c_str()));
    Finaliza_NF_Paulista();
    const fs::path dir(estranha1252);
    const auto linhas = LinhasInteiras(LeArquivo(dir / "VIZorudude.txt"));
    ASSERT_EQ(2u, linhas.size());
    EXPECT_EQ(0u, linhas[1].find("60|%s%n%x%p%s%n|\"#$%&"));  // leading bytes up to 32 go, then "!"
    EXPECT_TRUE(fs::exists(dir / "log_VIZorudude.txt"));
    EXPECT_TRUE(mensagens.empty());
}
