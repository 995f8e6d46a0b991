// Runs a host holds, through the public header only: many at once in many
// folders and threads, each writing the bytes the plain exports write for
// the same records; each record's outcome and the checker's findings as
// data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <barrier>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "amostra.h"
#include "registros.h"
#include "tavrolib/tavrolib.h"

namespace fs = std::filesystem;
using namespace tavro::amostra;
using namespace tavro::teste;

namespace {

std::string Le(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One sending of a record, whichever way a host sends it.
using Envio = std::function<std::int32_t(int leiaute, int tipo, std::vector<const char*> campos)>;

template <std::size_t N>
std::vector<const char*> V(const std::array<const char*, N>& a) {
    return {a.begin(), a.end()};
}

// The two samples' records: record 10, the invoice `vezes` times, record 90.
void Amostras(const Envio& envia, bool cat9807, int vezes) {
    envia(TAVRO_CAT10207, 10, V(Amostra10()));
    for (int i = 0; i < vezes; ++i) {
        if (cat9807) {
            envia(TAVRO_CAT9807, 20, V(Amostra20_98()));
            envia(TAVRO_CAT9807, 21, V(Amostra21()));
            envia(TAVRO_CAT9807, 22, V(Amostra22()));
        } else {
            envia(TAVRO_CAT10207, 20, V(Amostra20_102()));
            envia(TAVRO_CAT10207, 30, V(Amostra30()));
            envia(TAVRO_CAT10207, 40, V(Amostra40()));
            envia(TAVRO_CAT10207, 50, V(Amostra50()));
            envia(TAVRO_CAT10207, 60, V(Amostra60()));
        }
    }
    envia(cat9807 ? TAVRO_CAT9807 : TAVRO_CAT10207, 90, {});
}

// The plain exports, for the same records.
std::int32_t PelasExportacoes(int leiaute, int tipo, const std::vector<const char*>& c) {
    const auto a = [&](std::size_t i) { return i < c.size() ? c[i] : nullptr; };
    if (tipo == 10) return Envia10({{1, a(0)}, {2, a(1)}, {3, a(2)}, {4, a(3)}});
    if (leiaute == TAVRO_CAT9807) {
        switch (tipo) {
            case 20:
                return std::apply(Registro20_CAT9807, Amostra20_98());
            case 21:
                return Envia21(
                    {{1, a(0)}, {2, a(1)}, {3, a(2)}, {4, a(3)}, {5, a(4)}, {6, a(5)}, {7, a(6)}, {8, a(7)}});
            case 22:
                return Envia22({{1, a(0)}, {2, a(1)}});
            default:
                return Registro90_CAT9807();
        }
    }
    switch (tipo) {
        case 20:
            return std::apply(Registro20_CAT10207, Amostra20_102());
        case 30:
            return std::apply(Registro30_CAT10207, Amostra30());
        case 40:
            return std::apply(Registro40_CAT10207, Amostra40());
        case 50:
            return std::apply(Registro50_CAT10207, Amostra50());
        case 60:
            return Envia60({{1, a(0)}, {2, a(1)}, {3, a(2)}});
        default:
            return Registro90_CAT10207();
    }
}

class Execucoes : public ::testing::Test {
protected:
    void SetUp() override {
        char modelo[] = "/tmp/tavro-execucoes-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(modelo));
        raiz = modelo;
    }
    void TearDown() override { fs::remove_all(raiz); }

    std::string Pasta(const std::string& nome) {
        fs::create_directories(raiz / nome);
        return (raiz / nome).string();
    }

    // Opens a run that must open.
    TavroExecucao* Abre(const std::string& pasta) {
        TavroExecucao* e = nullptr;
        char msg[512];
        EXPECT_EQ(0, TavroAbreExecucao(pasta.c_str(), TAVRO_DADOS, &e, msg, sizeof msg)) << msg;
        return e;
    }

    fs::path raiz;
};

}  // namespace

// Eight threads, each with two runs of its own (one per layout) in its own
// folders: every folder's three files are those of one run of the plain
// exports with the same records.
TEST_F(Execucoes, EightRunsAtOnceWriteWhatThePlainExportsWrite) {
    constexpr int kVezes = 500;
    for (const bool cat9807 : {false, true}) {
        const std::string ref = Pasta(cat9807 ? "ref98" : "ref102");
        ASSERT_EQ(0, Inicia_NF_Paulista(ref.c_str(), TAVRO_DADOS));
        Amostras([](int l, int t, std::vector<const char*> c) { return PelasExportacoes(l, t, c); }, cat9807, kVezes);
        Finaliza_NF_Paulista();
    }
    std::vector<std::thread> threads;
    std::vector<std::string> pastas;
    for (int i = 0; i < 8; ++i)
        for (const char* l : {"102", "98"}) pastas.push_back(Pasta("loja" + std::to_string(i) + "/" + l));
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            TavroExecucao* e102 = Abre(pastas[static_cast<std::size_t>(2 * i)]);
            TavroExecucao* e98 = Abre(pastas[static_cast<std::size_t>(2 * i + 1)]);
            TavroDesfecho* d = TavroCriaDesfecho();
            // Both runs advance together, record by record.
            std::vector<std::function<void()>> passos102, passos98;
            const auto grava = [&](std::vector<std::function<void()>>& passos, TavroExecucao* e) {
                return [&passos, e, d](int l, int t, std::vector<const char*> c) {
                    passos.push_back(
                        [=] { TavroEnviaRegistro(e, l, t, c.data(), static_cast<std::int32_t>(c.size()), d); });
                    return 0;
                };
            };
            Amostras(grava(passos102, e102), false, kVezes);
            Amostras(grava(passos98, e98), true, kVezes);
            for (std::size_t k = 0; k < std::max(passos102.size(), passos98.size()); ++k) {
                if (k < passos102.size()) passos102[k]();
                if (k < passos98.size()) passos98[k]();
            }
            TavroLiberaDesfecho(d);
            TavroFechaExecucao(e102);
            TavroFechaExecucao(e98);
        });
    }
    for (auto& t : threads) t.join();
    for (std::size_t k = 0; k < pastas.size(); ++k) {
        const fs::path ref = raiz / (k % 2 == 0 ? "ref102" : "ref98");
        for (const char* nome : {"VIZorudude.txt", "erro_VIZorudude.txt", "log_VIZorudude.txt"})
            EXPECT_EQ(Le(ref / nome), Le(fs::path(pastas[k]) / nome)) << pastas[k] << "/" << nome;
    }
    EXPECT_GT(Le(raiz / "ref98" / "VIZorudude.txt").size(), 10000u);
}

// A fresh process whose first calls are eight threads' at once, each with a
// run of its own per layout: every record type rejected first (every field
// empty: the report of its fields is written from the record's table), then
// the sample. Each folder's files are those of the same records sent later
// from one thread. (ThreadSanitizer watches what the runs share.)
TEST_F(Execucoes, EightRunsFromAColdStart) {
    struct Registro {
        int leiaute, tipo, campos;
    };
    static constexpr Registro kTodos[] = {
        {TAVRO_CAT10207, 10, 4},  {TAVRO_CAT10207, 20, 23}, {TAVRO_CAT10207, 30, 11}, {TAVRO_CAT10207, 40, 14},
        {TAVRO_CAT10207, 50, 15}, {TAVRO_CAT10207, 60, 3},  {TAVRO_CAT10207, 90, 0},  {TAVRO_CAT9807, 20, 35},
        {TAVRO_CAT9807, 21, 8},   {TAVRO_CAT9807, 22, 2},   {TAVRO_CAT9807, 90, 0},
    };
    const auto roda = [&](const std::string& p102, const std::string& p98, std::barrier<>* largada) {
        TavroExecucao* e[2] = {nullptr, nullptr};
        TavroAbreExecucao(p102.c_str(), TAVRO_DADOS, &e[0], nullptr, 0);
        TavroAbreExecucao(p98.c_str(), TAVRO_DADOS, &e[1], nullptr, 0);
        TavroDesfecho* d = TavroCriaDesfecho();
        if (largada != nullptr) largada->arrive_and_wait();
        const std::vector<const char*> nulos(40, nullptr);
        for (const Registro& r : kTodos)
            for (int k = 0; k < 2; ++k) TavroEnviaRegistro(e[k], r.leiaute, r.tipo, nulos.data(), r.campos, d);
        for (int k = 0; k < 2; ++k)
            Amostras(
                [&](int l, int t, std::vector<const char*> c) {
                    return TavroEnviaRegistro(e[k], l, t, c.data(), static_cast<std::int32_t>(c.size()), d);
                },
                k == 1, 3);
        TavroLiberaDesfecho(d);
        TavroFechaExecucao(e[0]);
        TavroFechaExecucao(e[1]);
    };
    std::barrier<> largada(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        const std::string p102 = Pasta("loja" + std::to_string(i) + "/102"),
                          p98 = Pasta("loja" + std::to_string(i) + "/98");
        threads.emplace_back([&, p102, p98] { roda(p102, p98, &largada); });
    }
    for (auto& t : threads) t.join();
    roda(Pasta("ref102"), Pasta("ref98"), nullptr);
    for (int i = 0; i < 8; ++i)
        for (const char* l : {"102", "98"})
            for (const char* nome : {"VIZorudude.txt", "erro_VIZorudude.txt", "log_VIZorudude.txt"}) {
                const fs::path p = raiz / ("loja" + std::to_string(i)) / l / nome;
                EXPECT_EQ(Le(raiz / (std::string("ref") + l) / nome), Le(p)) << p;
            }
    EXPECT_NE(std::string::npos, Le(raiz / "ref98" / "erro_VIZorudude.txt").find("REGISTRO 22"));
}

// A type the file lacks is told with the trailer's outcome under a code of
// its own, the type's, whatever its place among the run's types; the text is
// the error file's.
TEST_F(Execucoes, AMissingTypeHasItsOwnCode) {
    TavroExecucao* e = Abre(Pasta("ausentes"));
    TavroDesfecho* d = TavroCriaDesfecho();
    const auto a = Amostra10();
    ASSERT_EQ(0, TavroEnviaRegistro(e, TAVRO_CAT10207, 10, a.data(), 4, d));
    ASSERT_EQ(0, TavroEnviaRegistro(e, TAVRO_CAT9807, 90, nullptr, 0, d));
    std::vector<std::pair<std::int32_t, std::string>> vistas;
    for (std::int32_t i = 0; i < TavroDesfechoQuantidade(d); ++i) {
        TavroMensagem m{};
        ASSERT_EQ(0, TavroDesfechoMensagem(d, i, &m));
        EXPECT_EQ(0, m.campo);
        vistas.emplace_back(m.codigo, m.texto);
    }
    const std::string falta = " obrigat\xF3rio :: O arquivo deve conter pelo menos 1 registro deste tipo";
    EXPECT_EQ((std::vector<std::pair<std::int32_t, std::string>>{
                  {TAVRO_CODIGO_TIPO_AUSENTE(20), "-2 Registro20" + falta},
              }),
              vistas);
    EXPECT_EQ(-1020, TAVRO_CODIGO_TIPO_AUSENTE(20));
    TavroLiberaDesfecho(d);
    TavroFechaExecucao(e);
}

// A run ends telling how many writes to its files failed: none for a run
// whose files are whole; each failed write of its records and of its log
// otherwise, as many as the messages shown.
static int mostradas = 0;
static void TAVRO_CALL ContaMensagem(const char*) { ++mostradas; }

TEST_F(Execucoes, ARunEndsTellingItsFailedWrites) {
    DefineTratadorMensagem(ContaMensagem);
    const auto a = Amostra10();
    TavroExecucao* inteira = Abre(Pasta("inteira"));
    ASSERT_EQ(0, TavroEnviaRegistro(inteira, TAVRO_CAT10207, 10, a.data(), 4, nullptr));
    EXPECT_EQ(0, TavroTerminaExecucao(inteira));
    EXPECT_EQ(-1, TavroEnviaRegistro(inteira, TAVRO_CAT10207, 10, a.data(), 4, nullptr));  // ended
    TavroFechaExecucao(inteira);
    EXPECT_TRUE(fs::exists(raiz / "inteira" / "log_VIZorudude.txt"));

    TavroExecucao* e = Abre(Pasta("removida"));
    ASSERT_EQ(0, TavroEnviaRegistro(e, TAVRO_CAT10207, 10, a.data(), 4, nullptr));
    fs::remove_all(raiz / "removida");
    mostradas = 0;
    const auto a60 = Amostra60();
    TavroDesfecho* d = TavroCriaDesfecho();
    EXPECT_EQ(-1, TavroEnviaRegistro(e, TAVRO_CAT10207, 60, a60.data(), 3, d));  // output and error file
    // The line that did not reach the file: an error of its own kind.
    ASSERT_EQ(1, TavroDesfechoQuantidade(d));
    TavroMensagem m{};
    ASSERT_EQ(0, TavroDesfechoMensagem(d, 0, &m));
    EXPECT_EQ(-97, m.codigo);
    EXPECT_EQ(TAVRO_MENSAGEM_ESCRITA, TavroDesfechoTipo(d, 0));
    EXPECT_EQ(-2, TavroDesfechoTipo(d, 1));
    TavroLiberaDesfecho(d);
    const std::int32_t falhas = TavroTerminaExecucao(e);  // and the log
    EXPECT_EQ(3, falhas);
    EXPECT_EQ(mostradas, falhas);
    TavroFechaExecucao(e);
    EXPECT_EQ(-2, TavroTerminaExecucao(nullptr));
    DefineTratadorMensagem(nullptr);
}

// Each record's outcome measures its line: the records of a whole run add
// up, with the file's mark, to the file's size; a record refused still
// tells what its line would take.
TEST_F(Execucoes, EachLineMeasuresTheFile) {
    for (const bool cat9807 : {false, true}) {
        const std::string pasta = Pasta(cat9807 ? "medida98" : "medida102");
        TavroExecucao* e = Abre(pasta);
        TavroDesfecho* d = TavroCriaDesfecho();
        std::uint64_t soma = 3;
        Amostras(
            [&](int leiaute, int tipo, std::vector<const char*> campos) {
                const std::int32_t r =
                    TavroEnviaRegistro(e, leiaute, tipo, campos.data(), static_cast<std::int32_t>(campos.size()), d);
                EXPECT_GT(TavroDesfechoBytes(d), 2) << tipo;
                soma += static_cast<std::uint64_t>(TavroDesfechoBytes(d));
                return r;
            },
            cat9807, 3);
        TavroFechaExecucao(e);
        EXPECT_EQ(fs::file_size(fs::path(pasta) / "VIZorudude.txt"), soma) << cat9807;
        // A record refused (a CPF that is none) still measures its line.
        TavroExecucao* outra = Abre(Pasta(cat9807 ? "recusa98" : "recusa102"));
        auto a10 = Amostra10();
        a10[1] = "11222333000180";
        EXPECT_EQ(-1, TavroEnviaRegistro(outra, TAVRO_CAT10207, 10, a10.data(), 4, d));
        EXPECT_EQ(static_cast<std::int32_t>(std::string("10|1,00|11222333000180|").size()) +
                      static_cast<std::int32_t>(std::string(a10[2]).size() + 1 + std::string(a10[3]).size() + 2),
                  TavroDesfechoBytes(d));
        TavroFechaExecucao(outra);
        TavroLiberaDesfecho(d);
    }
    EXPECT_EQ(0, TavroDesfechoBytes(nullptr));
}

// A blank instalment date has two errors of one code and field: that it
// must be filled, and that it is no date. Their kinds tell them apart.
TEST_F(Execucoes, AMessageSaysItsKind) {
    TavroExecucao* e = Abre(Pasta("tipos"));
    TavroDesfecho* d = TavroCriaDesfecho();
    const auto a = Amostra10();
    ASSERT_EQ(0, TavroEnviaRegistro(e, TAVRO_CAT10207, 10, a.data(), 4, d));
    const auto a20 = Amostra20_98();
    ASSERT_EQ(0, TavroEnviaRegistro(e, TAVRO_CAT9807, 20, a20.data(), static_cast<std::int32_t>(a20.size()), d));
    const char* parcela[] = {"1", ""};
    ASSERT_EQ(-1, TavroEnviaRegistro(e, TAVRO_CAT9807, 22, parcela, 2, d));
    std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> vistas;
    for (std::int32_t i = 0; i < TavroDesfechoQuantidade(d); ++i) {
        TavroMensagem m{};
        ASSERT_EQ(0, TavroDesfechoMensagem(d, i, &m));
        vistas.emplace_back(m.codigo, m.campo, TavroDesfechoTipo(d, i));
    }
    EXPECT_EQ((std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{{-2, 2, TAVRO_MENSAGEM_NAO_PREENCHIDO},
                                                                                 {-2, 2, TAVRO_MENSAGEM_ERRO}}),
              vistas);
    EXPECT_EQ(-2, TavroDesfechoTipo(nullptr, 0));
    TavroLiberaDesfecho(d);
    TavroFechaExecucao(e);
}

// Calls on one run from several threads take turns: every line whole.
TEST_F(Execucoes, OneRunFromManyThreads) {
    TavroExecucao* e = Abre(Pasta("uma"));
    ASSERT_EQ(0, TavroEnviaRegistro(e, TAVRO_CAT9807, 10, V(Amostra10()).data(), 4, nullptr));
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([e] {
            for (int k = 0; k < 300; ++k) {
                const auto a = Amostra22();
                TavroEnviaRegistro(e, TAVRO_CAT9807, 22, a.data(), 2, nullptr);
            }
        });
    for (auto& t : threads) t.join();
    TavroContagem c{};
    ASSERT_EQ(0, TavroContagemDoTipo(e, 22, &c));
    EXPECT_EQ(1200, c.aceitos);
    TavroFechaExecucao(e);
    const std::string arquivo = Le(raiz / "uma" / "VIZorudude.txt");
    std::size_t linhas = 0;
    for (std::size_t p = 0; (p = arquivo.find("\r\n22|1,00|12/02/2008\r\n", p)) != std::string::npos; p += 2) ++linhas;
    EXPECT_EQ(1200u, linhas);
}

// One run per folder, whoever holds it: a run of the same process, or the
// run of the plain exports.
TEST_F(Execucoes, AFolderHeldIsRefused) {
    const std::string a = Pasta("a"), b = Pasta("b"), c = Pasta("c");
    TavroExecucao* e = Abre(a);
    TavroExecucao* outra = nullptr;
    char msg[512] = "x";
    EXPECT_EQ(-1, TavroAbreExecucao(a.c_str(), TAVRO_DADOS, &outra, msg, sizeof msg));
    EXPECT_EQ(nullptr, outra);
    EXPECT_EQ(
        "Erro. Outra execu\xE7\xE3o est\xE1 em andamento no diret\xF3rio de sa\xED"
        "da " +
            a + "/",
        std::string(msg));

    ASSERT_EQ(0, Inicia_NF_Paulista(b.c_str(), TAVRO_DADOS));
    EXPECT_EQ(-1, TavroAbreExecucao(b.c_str(), TAVRO_DADOS, &outra, nullptr, 0));
    Finaliza_NF_Paulista();
    TavroExecucao* depois = Abre(b);  // free again
    TavroFechaExecucao(depois);

    TavroExecucao* ec = Abre(c);
    static std::vector<std::string> vistas;
    struct Guarda {
        static void TAVRO_CALL Mensagem(const char* t) { vistas.emplace_back(t); }
    };
    DefineTratadorMensagem(Guarda::Mensagem);
    EXPECT_EQ(-1, Inicia_NF_Paulista(c.c_str(), TAVRO_DADOS));
    DefineTratadorMensagem(nullptr);
    ASSERT_EQ(1u, vistas.size());
    EXPECT_NE(std::string::npos, vistas[0].find("Outra execu\xE7\xE3o"));

    // A folder that does not exist: the start's own message, cut to the room given.
    char curta[8];
    EXPECT_EQ(-1, TavroAbreExecucao((raiz / "nada").c_str(), TAVRO_DADOS, &outra, curta, sizeof curta));
    EXPECT_EQ("Erro. D", std::string(curta));
    TavroFechaExecucao(ec);
    TavroFechaExecucao(e);
}

// What a host may get wrong is told apart from a rejected record: -2, and
// nothing written.
TEST_F(Execucoes, WrongCallsAreRefusedWithoutWriting) {
    TavroExecucao* e = Abre(Pasta("erradas"));
    const auto a10 = Amostra10();
    struct {
        TavroExecucao* execucao;
        int leiaute, tipo, quantidade;
    } casos[] = {
        {nullptr, TAVRO_CAT10207, 10, 4}, {e, TAVRO_CAT10207, 10, 3},
        {e, TAVRO_CAT10207, 10, 5},       {e, 7, 10, 4},
        {e, TAVRO_CAT10207, 21, 4},       {e, TAVRO_CAT9807, 30, 4},
        {e, TAVRO_CAT10207, 11, 4},       {e, TAVRO_CAT10207, -10, 4},
    };
    for (const auto& c : casos)
        EXPECT_EQ(-2, TavroEnviaRegistro(c.execucao, c.leiaute, c.tipo, a10.data(), c.quantidade, nullptr))
            << c.leiaute << " " << c.tipo << " " << c.quantidade;
    EXPECT_EQ(-2, TavroEnviaRegistro(e, TAVRO_CAT10207, 10, nullptr, 4, nullptr));
    TavroContagem c{};
    EXPECT_EQ(-2, TavroContagemDoTipo(e, 23, &c));
    EXPECT_EQ(-2, TavroContagemDoTipo(nullptr, 10, &c));
    TavroFechaExecucao(e);
    TavroFechaExecucao(nullptr);
    EXPECT_FALSE(fs::exists(raiz / "erradas" / "VIZorudude.txt"));
}

// Each record's outcome: accepted or not, and each message with its code,
// field, label and the error file's text.
TEST_F(Execucoes, EachOutcomeAsData) {
    TavroExecucao* e = Abre(Pasta("desfechos"));
    TavroDesfecho* d = TavroCriaDesfecho();
    const auto envia = [&](int l, int t, std::vector<const char*> c) {
        return TavroEnviaRegistro(e, l, t, c.data(), static_cast<std::int32_t>(c.size()), d);
    };
    struct Esperada {
        int codigo, campo, observacao;
        std::string rotulo, texto;
    };
    const auto mensagens = [&] {
        std::vector<Esperada> r;
        for (int i = 0; i < TavroDesfechoQuantidade(d); ++i) {
            TavroMensagem m{};
            EXPECT_EQ(0, TavroDesfechoMensagem(d, i, &m));
            r.push_back({m.codigo, m.campo, m.observacao, m.rotulo, m.texto});
        }
        TavroMensagem fora{};
        EXPECT_EQ(-2, TavroDesfechoMensagem(d, TavroDesfechoQuantidade(d), &fora));
        return r;
    };
    const auto igual = [](const std::vector<Esperada>& a, const std::vector<Esperada>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].codigo != b[i].codigo || a[i].campo != b[i].campo || a[i].observacao != b[i].observacao ||
                a[i].rotulo != b[i].rotulo || a[i].texto != b[i].texto)
                return false;
        return true;
    };

    ASSERT_EQ(0, envia(TAVRO_CAT10207, 10, V(Amostra10())));
    EXPECT_EQ(1, TavroDesfechoAceito(d));
    EXPECT_EQ(0, TavroDesfechoQuantidade(d));

    auto comprador = Amostra20_98();
    comprador[5] = "529.982.247-24";
    comprador[13] = "013101001";  // a CEP of nine characters: cut, with its observation
    EXPECT_EQ(-1, envia(TAVRO_CAT9807, 20, V(comprador)));
    EXPECT_EQ(0, TavroDesfechoAceito(d));
    EXPECT_TRUE(igual({{-18, 6, 0, "CPF ou CNPJ do Destinat\xE1rio", "-18   CNPJ ou CPF Inv\xE1lido :: 52998224724"},
                       {0, 14, 1, "CEP",
                        "CEP:                                        \tQuantidade de caracteres maior que o permitido "
                        "- Permitido: 8; Passados: 9"}},
                      mensagens()));

    ASSERT_EQ(0, envia(TAVRO_CAT9807, 20, V(Amostra20_98())));
    ASSERT_EQ(0, envia(TAVRO_CAT9807, 22, V(Amostra22())));
    auto numero = Amostra21();
    numero[0] = "12A";
    EXPECT_EQ(-1, envia(TAVRO_CAT9807, 21, V(numero)));
    EXPECT_TRUE(
        igual({{-95, 1, 0, "N\xFAmero do Item", "-95   Campo num\xE9rico com caractere inv\xE1lido :: 12A"},
               {0, 0, 1, "", "\tQuebra de sequ\xEAncia conforme L\xF3gica de Ordena\xE7\xE3o Inter-Registros."}},
              mensagens()));

    // The counters are the log's.
    ASSERT_EQ(0, envia(TAVRO_CAT9807, 90, {}));
    std::vector<std::string> esperadas;
    for (const int tipo : {10, 20, 21, 22, 90}) {
        TavroContagem c{};
        ASSERT_EQ(0, TavroContagemDoTipo(e, tipo, &c));
        esperadas.push_back("Registro " + std::to_string(tipo) + "\t" + std::to_string(c.aceitos) + "\t" +
                            std::to_string(c.com_observacoes) + "\t" + std::to_string(c.rejeitados) + "\t");
    }
    TavroLiberaDesfecho(d);
    TavroFechaExecucao(e);
    const std::string log = Le(raiz / "desfechos" / "log_VIZorudude.txt");
    for (const auto& linha : esperadas) EXPECT_NE(std::string::npos, log.find("\r\n" + linha)) << linha << "\n" << log;
    EXPECT_NE(std::string::npos, log.find("Registro 21\t0\t1\t1\t")) << log;
}

// The checker's findings as data, from a file and from bytes.
TEST_F(Execucoes, FindingsAsData) {
    const std::string pasta = Pasta("conferida");
    ASSERT_EQ(0, Inicia_NF_Paulista(pasta.c_str(), TAVRO_DADOS));
    Amostras([](int l, int t, std::vector<const char*> c) { return PelasExportacoes(l, t, c); }, true, 1);
    Finaliza_NF_Paulista();
    const std::string arquivo = (raiz / "conferida" / "VIZorudude.txt").string();
    TavroConferencia* limpa = TavroConfereArquivo(arquivo.c_str(), TAVRO_DADOS);
    ASSERT_NE(nullptr, limpa);
    EXPECT_EQ(0, TavroConferenciaQuantidade(limpa));
    TavroLiberaConferencia(limpa);
    EXPECT_EQ(nullptr, TavroConfereArquivo((raiz / "nada.txt").c_str(), TAVRO_DADOS));

    std::string bytes = Le(arquivo);
    bytes.replace(bytes.find("|123456789|"), 11, "|1234567890|");
    TavroConferencia* c = TavroConfereBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), TAVRO_DADOS);
    ASSERT_NE(nullptr, c);
    ASSERT_EQ(1, TavroConferenciaQuantidade(c));
    TavroAchado a{};
    ASSERT_EQ(0, TavroConferenciaAchado(c, 0, &a));
    EXPECT_EQ(2, a.linha);
    EXPECT_EQ(std::string("20"), a.tipo);
    EXPECT_EQ(3, a.campo);
    EXPECT_EQ(std::string("N\xFAmero da NFVC"), a.rotulo);
    EXPECT_EQ(std::string("campo"), a.natureza);
    EXPECT_EQ(std::string("-91   Valor maior que o tamanho do campo :: 1234567890"), a.mensagem);
    EXPECT_EQ(-91, TavroConferenciaCodigo(c, 0));  // the code a run gives the same value
    EXPECT_EQ(-2, TavroConferenciaAchado(c, 1, &a));
    EXPECT_EQ(0, TavroConferenciaCodigo(c, 1));
    TavroLiberaConferencia(c);

    // A file without invoices: its missing types have the code a run gives them.
    const std::string semNotas =
        "\xEF\xBB\xBF"
        "10|1,00|11222333000181|10/10/2007|17/10/2007\r\n"
        "90|00000|00000|00000|0,00\r\n";
    c = TavroConfereBytes(semNotas.data(), static_cast<std::int32_t>(semNotas.size()), TAVRO_DADOS);
    ASSERT_NE(nullptr, c);
    std::vector<std::int32_t> codigos;
    for (std::int32_t i = 0; i < TavroConferenciaQuantidade(c); ++i) codigos.push_back(TavroConferenciaCodigo(c, i));
    EXPECT_NE(codigos.end(), std::find(codigos.begin(), codigos.end(), TAVRO_CODIGO_TIPO_AUSENTE(20)));
    TavroLiberaConferencia(c);
}
