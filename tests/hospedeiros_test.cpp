// Hosts as they really are, through the shared library: many threads, a
// message handler that calls back, a second process on the same folder,
// links and FIFOs planted in the folders.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hospedeiro.h"
#include "le_arquivo.h"
#include "tavrolib/tavrolib.h"

using namespace tavro::teste;  // Hospedeiro, the record senders, LeArquivo, LinhasInteiras
namespace fs = std::filesystem;

// Built with a sanitizer (GCC says so by its macros, clang by __has_feature).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVRO_SANEADO 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TAVRO_SANEADO 1
#endif
#endif

namespace {

class Hospedeiros : public Hospedeiro {
protected:
    void SetUp() override {
        Hospedeiro::SetUp();
        ::alarm(120);  // a host that hangs fails the test instead of the whole suite
    }
    void TearDown() override {
        ::alarm(0);
        Hospedeiro::TearDown();
    }
};

std::int32_t Nota20_98(const char* total, const char* complemento = "") {
    return Envia20_98({{1, "1"},    {2, ""},     {3, "1"},          {4, "10/01/2008"}, {5, ""},   {6, ""},   {7, ""},
                       {8, ""},     {9, ""},     {10, complemento}, {11, ""},          {12, ""},  {13, ""},  {14, ""},
                       {15, ""},    {16, total}, {17, "0"},         {18, "0"},         {19, "0"}, {20, "0"}, {21, ""},
                       {22, total}, {23, ""},    {24, ""},          {25, "1"},         {26, ""},  {27, ""},  {28, ""},
                       {29, ""},    {30, ""},    {31, ""},          {32, "1"},         {33, ""},  {34, ""},  {35, ""}});
}

// Another process that starts a run in a folder and holds it until told to
// go on; it then ends the run, or (with `morre`) exits without ending it.
class OutroProcesso {
public:
    OutroProcesso(const std::string& saida, const std::string& entrada, bool morre = false) {
        if (::pipe(pronto_) != 0 || ::pipe(vai_) != 0) return;
        pid_ = ::fork();
        if (pid_ != 0) return;
        char c = Inicia_NF_Paulista(saida.c_str(), entrada.c_str()) == 0 ? 'i' : 'x';
        if (::write(pronto_[1], &c, 1) != 1 || ::read(vai_[0], &c, 1) != 1) ::_exit(2);
        if (!morre) Finaliza_NF_Paulista();
        ::_exit(0);
    }
    ~OutroProcesso() {
        Segue();
        for (int fd : {pronto_[0], pronto_[1], vai_[0], vai_[1]}) ::close(fd);
    }
    // Whether its start succeeded (waits for it).
    bool Iniciou() {
        char c = 0;
        return ::read(pronto_[0], &c, 1) == 1 && c == 'i';
    }
    // Lets it end, and waits for it.
    void Segue() {
        if (pid_ <= 0) return;
        if (::write(vai_[1], "v", 1) != 1) ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    int pronto_[2] = {-1, -1}, vai_[2] = {-1, -1};
    pid_t pid_ = -1;
};

}  // namespace

// Threads of a point of sale sending records into one run: every record is
// accepted, its line is whole and written once, and the trailer and the log
// count exactly the lines.
TEST_F(Hospedeiros, ManyThreadsSendRecordsIntoOneRun) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    constexpr int kThreads = 8, kPorThread = 2000;
    std::atomic<int> recusados{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &recusados] {
            for (int i = 0; i < kPorThread; ++i) {
                const std::string valor = std::to_string(t * 100000 + i) + ",00";
                if (Envia22({{1, valor.c_str()}, {2, "12/02/2008"}}) != 0) ++recusados;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(0, recusados.load());
    ASSERT_EQ(0, Registro90_CAT9807());
    Finaliza_NF_Paulista();

    const auto linhas = LinhasInteiras(LeArquivo(Arquivo("VIZorudude.txt")));
    ASSERT_EQ(static_cast<std::size_t>(kThreads * kPorThread + 2), linhas.size());
    std::set<std::string> vistos;
    for (std::size_t i = 1; i + 1 < linhas.size(); ++i) {
        EXPECT_TRUE(linhas[i].starts_with("22|") && linhas[i].ends_with(",00|12/02/2008")) << linhas[i];
        EXPECT_TRUE(vistos.insert(linhas[i]).second) << "twice: " << linhas[i];
    }
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kPorThread; i += 397)
            EXPECT_EQ(1u, vistos.count("22|" + std::to_string(t * 100000 + i) + ",00|12/02/2008"));
    EXPECT_EQ("90|00000|00000|16000|0,00", linhas.back());
    EXPECT_NE(std::string::npos,
              LeArquivo(Arquivo("log_VIZorudude.txt")).find("Registro 22\t16000\t0\t0\t0,00%\t16000"));
}

// The validators and filters from many threads, while other threads send
// records: every answer is the one a single thread gets.
TEST_F(Hospedeiros, ValidatorsAndFiltersAnswerRightFromManyThreads) {
    Inicia();
    std::atomic<int> erradas{0};
    std::atomic<bool> fim{false};
    std::vector<std::thread> threads;
    threads.emplace_back([&] {  // a run going on meanwhile
        for (int i = 0; !fim; ++i) Envia22({{1, std::to_string(i).c_str()}, {2, "12/02/2008"}});
    });
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                const auto confere = [&](bool certo) {
                    if (!certo) ++erradas;
                };
                confere(vCOD_CFOP("5102") == 1);
                confere(vCOD_CFOP("5999") == 0);
                confere(vCOD_NCM("22060090") == 1);
                confere(vCOD_NCM("99999999") == 0);
                confere(vCPF("529.982.247-25") == 1 && vCPF("529.982.247-26") == 0);
                confere(vCNPJ("11222333000181") == 1 && vCNPJ("11222333000182") == 0);
                confere(IsVIZorududeDate("29/02/2008") == 1 && IsVIZorududeDate("29/02/2007") == 0);
                confere(vCEP_UF("01310100", "SP") == 1 && vUF("XX") == 0 && vItemNF("30") == 1);
                char* r = nullptr;
                RemoveNumInvalid(&r, "R$ 1.234,56");
                confere(r != nullptr && std::string(r) == "1234,56");
                RemoveAlfaInvalid(&r, "a|b!c");
                confere(r != nullptr && std::string(r) == "abc");
                std::free(r);
            }
        });
    }
    for (std::size_t i = 1; i < threads.size(); ++i) threads[i].join();
    fim = true;
    threads[0].join();
    EXPECT_EQ(0, erradas.load());
}

// A message handler that calls the library back (a window's nested event
// loop does): it is called once the record's turn is over, so every export
// answers there as anywhere, and the handler may wait for a thread that
// calls the library (a UI thread it hands the message to).
TEST_F(Hospedeiros, HandlerRunsAfterTheTurnAndMayCallAnyExport) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    ASSERT_EQ(0, Nota20_98("9,00"));
    static std::vector<std::int32_t> respostas;
    respostas.clear();
    DefineTratadorMensagem([](const char* t) {
        mensagens.emplace_back(t);
        if (mensagens.size() > 1) return;
        respostas.push_back(Nota20_98("99,00"));
        respostas.push_back(vCPF("529.982.247-25"));
        respostas.push_back(vItemNF("30"));
        // The UI thread gets the message and calls the library; the handler waits.
        std::thread ui([] { respostas.push_back(Envia22({{1, "1,00"}, {2, "12/02/2008"}})); });
        ui.join();
    });
    // The error file cannot be written: the record is accepted, and the
    // failure of its observation block is shown once its turn is over.
    fs::create_directory(raiz / "saida" / "erro_VIZorudude.txt");
    ASSERT_EQ(0, Nota20_98("100,00", std::string(61, 'x').c_str()));
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 1, 0}), respostas);
    DefineTratadorMensagem(Hospedeiro::Captura);
    ASSERT_EQ(0, Registro90_CAT9807());
    const auto linhas = LinhasInteiras(LeArquivo(Arquivo("VIZorudude.txt")));
    ASSERT_EQ(6u, linhas.size());
    EXPECT_EQ("90|00003|00000|00001|208,00", linhas.back());
}

// A handler that throws: the host's failure is ignored, and the record it
// was told about stands, written and counted.
TEST_F(Hospedeiros, HandlerThatThrowsChangesNothing) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    DefineTratadorMensagem([](const char*) { throw std::runtime_error("the host's own failure"); });
    fs::create_directory(raiz / "saida" / "erro_VIZorudude.txt");
    EXPECT_EQ(0, Nota20_98("9,00", std::string(61, 'x').c_str()));
    EXPECT_EQ(-1, Inicia_NF_Paulista("/nao/existe", Entrada().c_str()));  // a message, thrown at, of a refused start
    DefineTratadorMensagem(Hospedeiro::Captura);
    fs::remove(raiz / "saida" / "erro_VIZorudude.txt");
    ASSERT_EQ(0, Registro90_CAT9807());
    Finaliza_NF_Paulista();
    EXPECT_NE(std::string::npos, LeArquivo(Arquivo("log_VIZorudude.txt")).find("Registro 20\t1\t1\t0\t"));
}

// Two terminals on one shared folder: the second start is refused while the
// first run goes on, and works once it ended, or once its process died.
TEST_F(Hospedeiros, OneRunPerFolderAcrossProcesses) {
    for (const bool morre : {false, true}) {
        OutroProcesso outro(Saida(), Entrada(), morre);  // with `morre`, its run is never ended
        ASSERT_TRUE(outro.Iniciou());
        mensagens.clear();
        EXPECT_EQ(-1, Inicia_NF_Paulista(Saida().c_str(), Entrada().c_str()));
        EXPECT_EQ(
            std::vector<std::string>{std::string("Erro. Outra execu\xE7\xE3o est\xE1 em andamento no diret\xF3rio de "
                                                 "sa\xED"
                                                 "da ") +
                                     Saida() + "/"},
            mensagens);
        outro.Segue();
        Inicia();
        Finaliza_NF_Paulista();
    }
    // A normal end leaves nothing but the run's own files.
    std::set<std::string> nomes;
    for (const auto& e : fs::directory_iterator(raiz / "saida")) nomes.insert(e.path().filename().string());
    EXPECT_EQ((std::set<std::string>{"erro_VIZorudude.txt", "log_VIZorudude.txt"}), nomes);
}

// A link planted at one of the run's names is never followed, and a FIFO
// there never blocks: each is a failed write, reported.
TEST_F(Hospedeiros, PlantedLinksAndFifosInTheOutputFolder) {
    const fs::path alvo = raiz / "alvo.txt";
    std::ofstream(alvo) << "intocado";
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    enum Plantado { Link, Fifo, FifoComLeitor };
    for (const char* nome : {"VIZorudude.txt", "erro_VIZorudude.txt"}) {
        for (const Plantado p : {Link, Fifo, FifoComLeitor}) {
            fs::remove(raiz / "saida" / nome);
            int leitor = -1;
            if (p == Link) {
                fs::create_symlink(alvo, raiz / "saida" / nome);
            } else {
                ASSERT_EQ(0, ::mkfifo(Arquivo(nome).c_str(), 0600));
                if (p == FifoComLeitor) leitor = ::open(Arquivo(nome).c_str(), O_RDONLY | O_NONBLOCK);
            }
            mensagens.clear();
            // Rejected (its line or its report goes through the name).
            EXPECT_EQ(-1, Envia22({{1, std::string(nome) == "VIZorudude.txt" ? "1" : ""}, {2, "12/02/2008"}}));
            EXPECT_FALSE(mensagens.empty()) << nome << " " << p;
            EXPECT_EQ("intocado", LeArquivo(alvo)) << nome;
            if (leitor >= 0) {
                char c;
                EXPECT_GE(0, ::read(leitor, &c, 1)) << "the FIFO's reader got data";
                ::close(leitor);
            }
            fs::remove(raiz / "saida" / nome);
        }
    }
    fs::create_symlink(alvo, raiz / "saida" / "log_VIZorudude.txt");
    mensagens.clear();
    Finaliza_NF_Paulista();
    EXPECT_EQ(std::vector<std::string>{"Erro ao tentar escrever no arquivo " + Arquivo("log_VIZorudude.txt")},
              mensagens);
    EXPECT_EQ("intocado", LeArquivo(alvo));
}

TEST_F(Hospedeiros, FifosAsCodeListsNeverBlock) {
    Inicia();
    fs::remove(raiz / "entrada" / "cfop.res");
    ASSERT_EQ(0, ::mkfifo((raiz / "entrada" / "cfop.res").c_str(), 0600));
    EXPECT_EQ(0, vCOD_CFOP("5102"));  // not a list: nothing is valid
    Finaliza_NF_Paulista();
    mensagens.clear();
    EXPECT_EQ(-1, Inicia_NF_Paulista(Saida().c_str(), Entrada().c_str()));
    EXPECT_EQ(std::vector<std::string>{std::string("Erro. O arquivo de entrada CFOP.RES n\xE3o foi encontrado em ") +
                                       Entrada() + "/cfop.res"},
              mensagens);
}

// A child of fork() (Python's multiprocessing forks) never writes into its
// parent's run and never holds its lock; it may start a run of its own.
TEST_F(Hospedeiros, AChildOfForkNeverWritesIntoItsParentsRun) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    const std::string antes = LeArquivo(Arquivo("VIZorudude.txt"));
    fs::create_directories(raiz / "filho");
    pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        mensagens.clear();
        const bool recusado = Nota20_98("9,00") == -1 && Registro90_CAT9807() == -1;
        Finaliza_NF_Paulista();
        const std::string herdada = "Erro. Esta execu\xE7\xE3o pertence ao processo que a iniciou";
        const bool avisado = mensagens == std::vector<std::string>(3, herdada);
        const bool propria = Inicia_NF_Paulista((raiz / "filho").c_str(), Entrada().c_str()) == 0 &&
                             Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}) == 0;
        Finaliza_NF_Paulista();
        ::_exit(recusado && avisado && propria ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(filho, ::waitpid(filho, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(antes, LeArquivo(Arquivo("VIZorudude.txt")));
    EXPECT_FALSE(fs::exists(Arquivo("erro_VIZorudude.txt")));
    EXPECT_TRUE(fs::exists(raiz / "filho" / "VIZorudude.txt"));
    EXPECT_EQ(0, Nota20_98("9,00"));  // the parent goes on

    // A child that never calls the library outlives the parent's run: once
    // it runs (and has dropped what it inherited), the folder is free for
    // the parent's next start.
    int vai[2], pronto[2];
    ASSERT_EQ(0, ::pipe(vai));
    ASSERT_EQ(0, ::pipe(pronto));
    filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        char c = 'p';
        if (::write(pronto[1], &c, 1) != 1) ::_exit(2);
        ::_exit(::read(vai[0], &c, 1) == 1 ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(1, ::read(pronto[0], &c, 1));
    Finaliza_NF_Paulista();
    EXPECT_EQ(0, Inicia_NF_Paulista(Saida().c_str(), Entrada().c_str()));
    Finaliza_NF_Paulista();
    ASSERT_EQ(1, ::write(vai[1], "v", 1));
    ::waitpid(filho, &status, 0);
    for (int fd : {vai[0], vai[1], pronto[0], pronto[1]}) ::close(fd);
}

// pthread_cancel of a thread that sends records: the cancellation acts once
// the record is written, or in the host's handler, whose unwinding passes
// through the export; the run goes on with whole lines only.
TEST_F(Hospedeiros, ACancelledThreadLeavesTheRunWhole) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    fs::create_directory(raiz / "saida" / "erro_VIZorudude.txt");  // every observation is a message
    static std::atomic<long> aceitos{0};
    aceitos = 0;
    for (const bool noTratador : {false, true}) {
        DefineTratadorMensagem(noTratador ? [](const char*) { ::usleep(100); }  // a cancellation point
                                          : [](const char*) {});
        pthread_t fio;
        ASSERT_EQ(0, ::pthread_create(
                         &fio, nullptr,
                         [](void*) -> void* {
                             const std::string longo(61, 'x');
                             for (;;) {
                                 if (Envia22({{1, "1,00"}, {2, "12/02/2008"}}) == 0) ++aceitos;
                                 if (Nota20_98("1,00", longo.c_str()) == 0) ++aceitos;
                                 ::pthread_testcancel();
                             }
                         },
                         nullptr));
        ::usleep(5000);  // a few hundred records, far from the 500,000 bytes of a CAT 98/07 file
        ASSERT_EQ(0, ::pthread_cancel(fio));
        void* fim = nullptr;
        ASSERT_EQ(0, ::pthread_join(fio, &fim));
        EXPECT_EQ(PTHREAD_CANCELED, fim);
    }
    DefineTratadorMensagem(Hospedeiro::Captura);
    fs::remove(raiz / "saida" / "erro_VIZorudude.txt");
    mensagens.clear();
    EXPECT_EQ(0, Envia22({{1, "1,00"}, {2, "12/02/2008"}}));  // the lock was given back
    ASSERT_EQ(0, Registro90_CAT9807());
    // Every line whole, and the trailer counts them all; a record written
    // while its thread was cancelled in the handler has no answer the host
    // saw, so the host's count may be short by one per cancellation.
    const auto linhas = LinhasInteiras(LeArquivo(Arquivo("VIZorudude.txt")));
    std::size_t n20 = 0, n22 = 0;
    for (const auto& l : linhas) {
        n20 += l.starts_with("20|") ? 1 : 0;
        n22 += l.starts_with("22|") ? 1 : 0;
    }
    char trailer[64];
    std::snprintf(trailer, sizeof trailer, "90|%05zu|00000|%05zu|", n20, n22);
    EXPECT_TRUE(linhas.back().starts_with(trailer)) << linhas.back() << " vs " << trailer;
    EXPECT_GE(linhas.size(), static_cast<std::size_t>(aceitos.load()) + 3);
    EXPECT_LE(linhas.size(), static_cast<std::size_t>(aceitos.load()) + 5);
    EXPECT_GT(aceitos.load(), 0);
}

// A host that exits while four threads send records: no crash, and every
// line of the file is one of the records sent, whole.
TEST_F(Hospedeiros, ExitWhileThreadsSendRecords) {
    for (int tentativa = 0; tentativa < 50; ++tentativa) {
        const fs::path pasta = raiz / ("s" + std::to_string(tentativa));
        fs::create_directories(pasta);
        const pid_t filho = ::fork();
        ASSERT_GE(filho, 0);
        if (filho == 0) {
            if (Inicia_NF_Paulista(pasta.c_str(), Entrada().c_str()) != 0) ::_exit(3);
            Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}});
            for (int t = 0; t < 4; ++t)
                std::thread([] {
                    for (;;) Envia22({{1, "1,00"}, {2, "12/02/2008"}});
                }).detach();
            ::usleep(static_cast<useconds_t>(200 + 150 * tentativa));
            std::exit(0);
        }
        int status = 0;
        ASSERT_EQ(filho, ::waitpid(filho, &status, 0));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "try " << tentativa << ": " << status;
        const auto linhas = LinhasInteiras(LeArquivo(pasta / "VIZorudude.txt"));
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ("10|1,00|11222333000181|01/01/2008|31/01/2008", linhas[0]);
        for (std::size_t i = 1; i < linhas.size(); ++i) ASSERT_EQ("22|1,00|12/02/2008", linhas[i]) << tentativa;
    }
}

// A signal handler that calls a record, interrupting a thread that is
// inside the library, is refused at once instead of waiting for itself.
TEST_F(Hospedeiros, ASignalHandlerCallingARecordNeverWaitsForItself) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    static std::atomic<int> recusados{0}, aceitos{0};
    recusados = aceitos = 0;
    struct sigaction acao {};
    acao.sa_handler = [](int) { (Envia22({{1, "1,00"}, {2, "12/02/2008"}}) == 0 ? aceitos : recusados)++; };
    struct sigaction antiga {};
    ASSERT_EQ(0, ::sigaction(SIGUSR1, &acao, &antiga));
    std::atomic<bool> fim{false};
    const pthread_t principal = ::pthread_self();
    std::thread sinais([&] {
        while (!fim) {
            ::pthread_kill(principal, SIGUSR1);
            ::usleep(50);
        }
    });
    for (int i = 0; i < 3000; ++i) Nota20_98("1,00");
    fim = true;
    sinais.join();
    ::sigaction(SIGUSR1, &antiga, nullptr);
    EXPECT_GT(recusados + aceitos, 0);
    ASSERT_EQ(0, Registro90_CAT9807());
    const auto linhas = LinhasInteiras(LeArquivo(Arquivo("VIZorudude.txt")));
    EXPECT_EQ(static_cast<std::size_t>(3000 + aceitos + 2), linhas.size());
}

// Without a handler, a message to a stderr that is a closed pipe does not
// kill the host with SIGPIPE.
TEST_F(Hospedeiros, AClosedStderrNeverKillsTheHost) {
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        int tubo[2];
        if (::pipe(tubo) != 0) ::_exit(3);
        ::close(tubo[0]);
        ::dup2(tubo[1], STDERR_FILENO);
        DefineTratadorMensagem(nullptr);
        const bool recusado = Inicia_NF_Paulista("/nao/existe", "/nao/existe") == -1;
        ::_exit(recusado ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(filho, ::waitpid(filho, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << (WIFSIGNALED(status) ? WTERMSIG(status) : -1);
}

// A start refused because another process runs in the folder leaves no
// trace there: this host's later records write their -0 block to the
// fallback file of its current folder, as before any start.
TEST_F(Hospedeiros, ARefusedStartLeavesTheBusyFolderAlone) {
    OutroProcesso outro(Saida(), Entrada());
    ASSERT_TRUE(outro.Iniciou());
    const fs::path atual = fs::current_path();
    fs::create_directories(raiz / "aqui");
    fs::current_path(raiz / "aqui");
    EXPECT_EQ(-1, Inicia_NF_Paulista(Saida().c_str(), Entrada().c_str()));
    EXPECT_EQ(-1, Envia22({{1, "1,00"}, {2, "12/02/2008"}}));
    fs::current_path(atual);
    outro.Segue();
    EXPECT_NE(std::string::npos, LeArquivo(raiz / "aqui" / "Erro_VIZorudude.txt").find("-0   Fun"));
    EXPECT_EQ(std::string::npos, LeArquivo(Arquivo("erro_VIZorudude.txt")).find("-0   Fun"));
}

// A code list is kept between checks, and read again when its file changed:
// a code replaced in place (same size, its modification time put back), the
// list removed, then brought back.
TEST_F(Hospedeiros, AListChangedOrRemovedMidRunIsSeenAtOnce) {
    Inicia();
    const fs::path ncm = raiz / "entrada" / "ncm.res";
    const std::string original = LeArquivo(ncm.string());
    EXPECT_EQ(1, vCOD_NCM("22060090"));
    EXPECT_EQ(1, vCOD_NCM("22060090"));
    std::string trocado = original;
    const std::size_t pos = trocado.find("22060090");
    ASSERT_NE(std::string::npos, pos);
    trocado.replace(pos, 8, "22060099");
    struct stat antes {};
    ASSERT_EQ(0, ::stat(ncm.c_str(), &antes));
    {
        std::ofstream f(ncm, std::ios::binary | std::ios::trunc);
        f << trocado;
    }
    const timespec tempos[2] = {antes.st_atim, antes.st_mtim};
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, ncm.c_str(), tempos, 0));
    EXPECT_EQ(0, vCOD_NCM("22060090"));
    EXPECT_EQ(1, vCOD_NCM("22060099"));
    fs::remove(ncm);
    EXPECT_EQ(0, vCOD_NCM("22060099"));
    {
        std::ofstream f(ncm, std::ios::binary);
        f << original;
    }
    EXPECT_EQ(1, vCOD_NCM("22060090"));
}

// What an earlier run (or someone else) left at the run's names: a link is
// removed, never followed; a FIFO and a socket are removed; a folder stops
// the start.
TEST_F(Hospedeiros, LeftoversAtTheRunsNamesAtTheStart) {
    const fs::path alvo = raiz / "alvo.txt";
    std::ofstream(alvo) << "intocado";
    fs::create_symlink(alvo, Arquivo("VIZorudude.txt"));
    fs::create_symlink(raiz / "nada", Arquivo("erro_VIZorudude.txt"));
    ASSERT_EQ(0, ::mkfifo(Arquivo("log_VIZorudude.txt").c_str(), 0644));
    Inicia();
    EXPECT_TRUE(mensagens.empty());
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    Finaliza_NF_Paulista();
    EXPECT_EQ("intocado", LeArquivo(alvo.string()));
    for (const char* nome : {"VIZorudude.txt", "erro_VIZorudude.txt", "log_VIZorudude.txt"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Arquivo(nome)))) << nome;

    // A socket at the log's name goes too.
    fs::remove(Arquivo("log_VIZorudude.txt"));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const std::string log = Arquivo("log_VIZorudude.txt");
    if (log.size() < sizeof endereco.sun_path) {
        std::memcpy(endereco.sun_path, log.c_str(), log.size() + 1);
        ASSERT_EQ(0, ::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco));
        Inicia();
        Finaliza_NF_Paulista();
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
    }
    ::close(s);

    // A folder at the output file's name: no run there.
    fs::remove(Arquivo("VIZorudude.txt"));
    fs::create_directory(Arquivo("VIZorudude.txt"));
    mensagens.clear();
    EXPECT_EQ(-1, Inicia_NF_Paulista(Saida().c_str(), Entrada().c_str()));
    EXPECT_EQ(
        std::vector<std::string>{"Erro. N\xE3o foi poss\xEDvel apagar o arquivo de uma execu\xE7\xE3o anterior: " +
                                 Arquivo("VIZorudude.txt")},
        mensagens);
}

// A folder the host may write but not read is locked all the same: a second
// process is kept out while the first runs.
TEST_F(Hospedeiros, AFolderWritableButNotReadableIsLockedToo) {
    const fs::path pasta = raiz / "so-escrita";
    fs::create_directory(pasta);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(0, ::chown(pasta.c_str(), 65534, 65534));
    }
    fs::permissions(pasta, fs::perms::owner_write | fs::perms::owner_exec);
    // Each process as the folder's owner (root reads any folder: it runs as nobody).
    const auto processo = [&](int saida, int espera) {
        const pid_t p = ::fork();
        if (p != 0) return p;
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        DefineTratadorMensagem(nullptr);
        char c = Inicia_NF_Paulista(pasta.c_str(), Entrada().c_str()) == 0 ? 'i' : 'x';
        if (::write(saida, &c, 1) != 1) ::_exit(2);
        if (espera >= 0 && ::read(espera, &c, 1) != 1) ::_exit(2);
        Finaliza_NF_Paulista();
        ::_exit(0);
    };
    int pronto[2], vai[2], segundo[2];
    ASSERT_EQ(0, ::pipe(pronto));
    ASSERT_EQ(0, ::pipe(vai));
    ASSERT_EQ(0, ::pipe(segundo));
    const pid_t primeiro = processo(pronto[1], vai[0]);
    char c = 0;
    ASSERT_EQ(1, ::read(pronto[0], &c, 1));
    EXPECT_EQ('i', c);
    const pid_t outro = processo(segundo[1], -1);
    ASSERT_EQ(1, ::read(segundo[0], &c, 1));
    EXPECT_EQ('x', c);  // refused: the first run holds the folder
    ASSERT_EQ(1, ::write(vai[1], "v", 1));
    int status = 0;
    ::waitpid(primeiro, &status, 0);
    ::waitpid(outro, &status, 0);
    for (int fd : {pronto[0], pronto[1], vai[0], vai[1], segundo[0], segundo[1]}) ::close(fd);
    fs::permissions(pasta, fs::perms::owner_all);
}

// A folder of a path of 4,079 bytes holds a run: its files are reached
// through the folder, whatever the length of their paths; a path the system
// cannot open for its length is said so.
TEST_F(Hospedeiros, PathsOfAnyLengthTheSystemCanOpen) {
    fs::path pasta = raiz;
    while (pasta.string().size() < 4079 - 201) pasta /= std::string(200, 'p');
    pasta /= std::string(4079 - pasta.string().size() - 1, 'q');
    ASSERT_EQ(4079u, pasta.string().size());
    fs::create_directories(pasta);
    ASSERT_EQ(0, Inicia_NF_Paulista(pasta.c_str(), Entrada().c_str()));
    EXPECT_EQ(0, Envia22({{1, "1,00"}, {2, "12/02/2008"}}));
    EXPECT_EQ(-1, Envia22({{1, ""}, {2, ""}}));
    Finaliza_NF_Paulista();
    EXPECT_TRUE(mensagens.empty()) << mensagens.at(0);
    std::set<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta)) nomes.insert(e.path().filename().string());
    EXPECT_EQ((std::set<std::string>{"VIZorudude.txt", "erro_VIZorudude.txt", "log_VIZorudude.txt"}), nomes);

    const std::string longa = pasta.string() + "/" + std::string(200, 'r');
    EXPECT_EQ(-1, Inicia_NF_Paulista(longa.c_str(), Entrada().c_str()));
    EXPECT_EQ(std::vector<std::string>{"Erro. Caminho longo demais: " + longa + "/"}, mensagens);
}

// The run holds its folder: a change of working directory after a relative
// start, the folder renamed and made again, or swapped for a link, never
// sends its records elsewhere.
TEST_F(Hospedeiros, TheRunHoldsItsFolder) {
    const fs::path atual = fs::current_path();
    fs::current_path(raiz);
    ASSERT_EQ(0, Inicia_NF_Paulista("saida", "entrada"));
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    fs::create_directories(raiz / "outra" / "saida");
    fs::current_path(raiz / "outra");  // a file dialog does this
    EXPECT_EQ(0, Envia22({{1, "1,00"}, {2, "12/02/2008"}}));
    EXPECT_EQ(1, vCOD_NCM("22060090"));  // the lists of the input folder given, relative to where the run started
    EXPECT_TRUE(fs::is_empty(raiz / "outra" / "saida"));
    fs::current_path(atual);
    EXPECT_EQ(2u, LinhasInteiras(LeArquivo(Arquivo("VIZorudude.txt"))).size());

    // Renamed, and a folder made again at its name: the run goes on in its
    // own folder, under its new name; the new one gets nothing.
    fs::rename(raiz / "saida", raiz / "renomeada");
    fs::create_directories(raiz / "saida");
    EXPECT_EQ(0, Envia22({{1, "2,00"}, {2, "12/02/2008"}}));
    EXPECT_TRUE(fs::is_empty(raiz / "saida"));
    fs::remove(raiz / "saida");
    // Swapped for a link to another folder: the same.
    fs::create_directories(raiz / "alheia");
    fs::create_directory_symlink(raiz / "alheia", raiz / "saida");
    EXPECT_EQ(0, Envia22({{1, "3,00"}, {2, "12/02/2008"}}));
    EXPECT_TRUE(fs::is_empty(raiz / "alheia"));
    Finaliza_NF_Paulista();
    EXPECT_EQ(4u, LinhasInteiras(LeArquivo((raiz / "renomeada" / "VIZorudude.txt").string())).size());
    EXPECT_TRUE(fs::exists(raiz / "renomeada" / "log_VIZorudude.txt"));
    fs::remove(raiz / "saida");
    fs::create_directories(raiz / "saida");
}

// The run's files have their names for as long as they are written: the
// output file removed mid-run rejects the records after it (nothing goes
// to a file without a name, nor to a new one without the earlier lines); a
// hard link planted at a name before its file is made is never written.
TEST_F(Hospedeiros, TheRunsFilesKeepTheirNames) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    const fs::path alheio = raiz / "alheio.txt";
    std::ofstream(alheio) << "intocado";
    fs::create_hard_link(alheio, Arquivo("erro_VIZorudude.txt"));
    mensagens.clear();
    EXPECT_EQ(-1, Envia22({{1, ""}, {2, ""}}));  // its block finds the name taken
    EXPECT_EQ(std::vector<std::string>{"Erro ao tentar escrever no arquivo " + Arquivo("erro_VIZorudude.txt")},
              mensagens);
    EXPECT_EQ("intocado", LeArquivo(alheio.string()));

    fs::remove(Arquivo("VIZorudude.txt"));
    mensagens.clear();
    const std::string k97 =
        "-97   Registro n\xE3o gravado: erro ao escrever no arquivo de sa\xED"
        "da";
    fs::remove(Arquivo("erro_VIZorudude.txt"));
    EXPECT_EQ(-1, Envia22({{1, "1,00"}, {2, "12/02/2008"}}));
    EXPECT_EQ("Erro ao tentar escrever no arquivo " + Arquivo("VIZorudude.txt"), mensagens.at(0));
    EXPECT_NE(std::string::npos, LeArquivo(Arquivo("erro_VIZorudude.txt")).find(k97));
    EXPECT_EQ(-1, Envia22({{1, "2,00"}, {2, "12/02/2008"}}));
    EXPECT_FALSE(fs::exists(Arquivo("VIZorudude.txt")));
}

// The run checks, before each append, that the name still stands for its
// file with the bytes it wrote: the output file cut, renamed away, or
// renamed away with a new empty file at its name rejects every later
// record with -97; the error file renamed away gets a new one at its name,
// with a message, and the renamed one is left alone.
TEST_F(Hospedeiros, FilesAreCheckedAtTheirNames) {
    const std::string k97 =
        "-97   Registro n\xE3o gravado: erro ao escrever no arquivo de sa\xED"
        "da";
    const struct {
        const char* caso;
        void (*estraga)(const fs::path& saida);
    } casos[] = {
        {"cut", [](const fs::path& s) { fs::resize_file(s / "VIZorudude.txt", 0); }},
        {"renamed away", [](const fs::path& s) { fs::rename(s / "VIZorudude.txt", s / "VIZorudude.old"); }},
        {"renamed away, a new file at its name",
         [](const fs::path& s) {
             fs::rename(s / "VIZorudude.txt", s / "VIZorudude.old");
             std::ofstream(s / "VIZorudude.txt");
         }},
    };
    for (const auto& c : casos) {
        Finaliza_NF_Paulista();
        for (const char* n : {"VIZorudude.txt", "VIZorudude.old", "erro_VIZorudude.txt", "log_VIZorudude.txt"})
            fs::remove(raiz / "saida" / n);
        Inicia();
        ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}})) << c.caso;
        ASSERT_EQ(0, Envia22({{1, "1,00"}, {2, "12/02/2008"}})) << c.caso;
        c.estraga(raiz / "saida");
        const auto antes = LeArquivo(Arquivo("VIZorudude.txt"));
        EXPECT_EQ(-1, Envia22({{1, "2,00"}, {2, "12/02/2008"}})) << c.caso;
        EXPECT_EQ(-1, Envia22({{1, "3,00"}, {2, "12/02/2008"}})) << c.caso;
        EXPECT_EQ(-1, Registro90_CAT9807()) << c.caso;
        EXPECT_EQ(antes, LeArquivo(Arquivo("VIZorudude.txt"))) << c.caso;
        const std::string erro = LeArquivo(Arquivo("erro_VIZorudude.txt"));
        std::size_t n = 0;
        for (std::size_t p = 0; (p = erro.find(k97, p)) != std::string::npos; ++p) ++n;
        EXPECT_EQ(3u, n) << c.caso;
        if (fs::exists(raiz / "saida" / "VIZorudude.old")) {
            EXPECT_EQ(2u, LinhasInteiras(LeArquivo((raiz / "saida" / "VIZorudude.old").string())).size()) << c.caso;
        }
    }

    // The error file renamed away: a new one at its name, and a message.
    Finaliza_NF_Paulista();
    for (const char* n : {"VIZorudude.txt", "erro_VIZorudude.txt", "erro.old", "log_VIZorudude.txt"})
        fs::remove(raiz / "saida" / n);
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    EXPECT_EQ(-1, Envia22({{1, ""}, {2, "12/02/2008"}}));
    fs::rename(Arquivo("erro_VIZorudude.txt"), (raiz / "saida" / "erro.old").string());
    const auto velho = LeArquivo((raiz / "saida" / "erro.old").string());
    mensagens.clear();
    EXPECT_EQ(-1, Envia22({{1, ""}, {2, "13/02/2008"}}));
    EXPECT_EQ(std::vector<std::string>{"Erro. O arquivo foi removido ou substitu\xED"
                                       "do durante a execu\xE7\xE3o; um novo foi "
                                       "criado: " +
                                       Arquivo("erro_VIZorudude.txt")},
              mensagens);
    EXPECT_EQ(velho, LeArquivo((raiz / "saida" / "erro.old").string()));
    EXPECT_NE(std::string::npos, LeArquivo(Arquivo("erro_VIZorudude.txt")).find("13/02/2008"));
    Finaliza_NF_Paulista();
}

// A loop of records with no cancellation point of its own is cancelled at
// its next call: the cancellation asked for during a call acts once the
// call has given the library back.
TEST_F(Hospedeiros, ACancelledLoopOfRecordsStops) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    pthread_t fio;
    ASSERT_EQ(0, ::pthread_create(
                     &fio, nullptr,
                     [](void*) -> void* {
                         for (;;) Envia22({{1, "1,00"}, {2, "12/02/2008"}});
                     },
                     nullptr));
    ::usleep(5000);
    ASSERT_EQ(0, ::pthread_cancel(fio));
    timespec limite{};
    ::clock_gettime(CLOCK_REALTIME, &limite);
    limite.tv_sec += 1;
    void* fim = nullptr;
    ASSERT_EQ(0, ::pthread_timedjoin_np(fio, &fim, &limite)) << "the cancelled loop went on";
    EXPECT_EQ(PTHREAD_CANCELED, fim);
    EXPECT_EQ(0, Envia22({{1, "1,00"}, {2, "12/02/2008"}}));  // the lock was given back
    ASSERT_EQ(0, Registro90_CAT9807());
    Finaliza_NF_Paulista();
    const auto linhas = LinhasInteiras(LeArquivo(Arquivo("VIZorudude.txt")));
    EXPECT_TRUE(linhas.back().starts_with("90|")) << linhas.back();
}

// Every export works while a thread ends: from a pthread key destructor and
// from a C++ thread_local destructor, in 50 threads, list checks and
// records alike (the thread's kept lists outlive every call it makes).
TEST_F(Hospedeiros, ExportsFromThreadExitDestructors) {
    Inicia();
    ASSERT_EQ(0, Envia10({{1, "1,00"}, {2, "11222333000181"}, {3, "01/01/2008"}, {4, "31/01/2008"}}));
    static std::atomic<int> certas{0};
    certas = 0;
    static pthread_key_t chave;
    ASSERT_EQ(0, ::pthread_key_create(&chave, [](void*) {
                  if (vCOD_NCM("22060090") == 1 && Envia22({{1, "1,00"}, {2, "12/02/2008"}}) == 0) ++certas;
              }));
    struct AoFim {
        ~AoFim() {
            if (vCOD_NCM("22060090") == 1 && Envia22({{1, "2,00"}, {2, "12/02/2008"}}) == 0) ++certas;
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 50; ++i)
        threads.emplace_back([] {
            thread_local AoFim aoFim;
            (void)aoFim;
            ::pthread_setspecific(chave, &chave);
            vCOD_NCM("22060090");  // the thread's lists are made before its destructors run
        });
    for (auto& t : threads) t.join();
    ::pthread_key_delete(chave);
    EXPECT_EQ(100, certas.load());
    ASSERT_EQ(0, Registro90_CAT9807());
    Finaliza_NF_Paulista();
    EXPECT_EQ(102u, LinhasInteiras(LeArquivo(Arquivo("VIZorudude.txt"))).size());  // 10, 100 records 22, 90
}

// A folder that is there but cannot be opened (here: no descriptor left) is
// told so, with the system's reason, never called absent.
TEST_F(Hospedeiros, AFolderThatCannotBeOpenedIsNotCalledAbsent) {
#if defined(TAVRO_SANEADO)
    GTEST_SKIP() << "the sanitizers need descriptors of their own, and this test leaves none";
#endif
    const std::string saida = (raiz / "saida").string(), entrada = (raiz / "entrada").string();
    const pid_t filho = ::fork();
    if (filho == 0) {
        static std::string visto;
        DefineTratadorMensagem([](const char* t) { visto = t; });
        rlimit limite{64, 64};
        ::setrlimit(RLIMIT_NOFILE, &limite);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        const bool recusada = Inicia_NF_Paulista(saida.c_str(), entrada.c_str()) == -1;
        const std::string esperado =
            "Erro. N\xE3o foi poss\xEDvel abrir o diret\xF3rio de sa\xED"
            "da: " +
            saida + "/ (limite de arquivos abertos atingido)";
        ::_exit(recusada && visto == esperado ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(filho, ::waitpid(filho, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
