// Whole runs of both layouts beside their floor: a plain loop that makes the
// file operations the library is obliged to make for the same run (for every
// accepted record: open the output file, append its line, close; for every
// block of the error file: open, append, close; for every CFOP or NCM check:
// open the list, read it whole, close), with the same byte counts, and
// nothing else.
//
//   tavro_bench_execucoes [--notas-a 2000] [--notas-b 1200] [--vezes 5] [--biblioteca NOME=CAMINHO]...
//
// Each library is loaded with dlopen and its exports resolved once; the
// libraries and the floor run in turn, in a rotating order. With no
// --biblioteca, the library of this build. Given another build (such as an
// earlier commit's, see bench/compara.sh), the user-space time per record of
// each is set against the first's.
//
// A: CAT 102/07, per invoice records 20, 5 x 30 (NCM from the real list), 40, 50, 60; then 90.
// B: CAT 98/07, per invoice records 20, 3 x 21, 2 x 22; then 90.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "carga.h"
#include "tavrolib/tavrolib.h"

namespace fs = std::filesystem;

namespace {

// A library's exports, resolved once.
struct Api {
    std::string nome;
#define TAVRO_EXPORTACAO(exportacao, argumentos) decltype(&::exportacao) exportacao = nullptr;
#include "exportacoes.inc"
#undef TAVRO_EXPORTACAO
};

Api Carrega(const std::string& nome, const std::string& caminho) {
    void* h = ::dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
        std::fprintf(stderr, "%s: %s\n", caminho.c_str(), ::dlerror());
        std::exit(2);
    }
    Api a;
    a.nome = nome;
#define TAVRO_EXPORTACAO(exportacao, argumentos) \
    a.exportacao = reinterpret_cast<decltype(a.exportacao)>(::dlsym(h, #exportacao));
#include "exportacoes.inc"
#undef TAVRO_EXPORTACAO
    // An earlier build may lack the newer extensions; what the runs call it has.
    for (void* f : {reinterpret_cast<void*>(a.Inicia_NF_Paulista), reinterpret_cast<void*>(a.Registro90_CAT9807),
                    reinterpret_cast<void*>(a.DefineTratadorMensagem)})
        if (f == nullptr) {
            std::fprintf(stderr, "%s: exportação ausente\n", caminho.c_str());
            std::exit(2);
        }
    return a;
}

// One library call and what the floor must do for it.
struct Passo {
    std::function<std::int32_t(const Api&)> chamada;
    int leiturasCFOP = 0, leiturasNCM = 0;
    std::size_t bytesSaida = 0, bytesErro = 0;  // filled by the measuring pass
};

std::vector<std::string> CodigosNCM(const fs::path& ncm) {
    std::vector<std::string> r;
    FILE* f = std::fopen(ncm.c_str(), "rb");
    char linha[4096];
    while (f && std::fgets(linha, sizeof linha, f))
        if (std::strlen(linha) >= 8) r.emplace_back(linha, 8);
    if (f) std::fclose(f);
    return r;
}

// The steps of one invoice of run A, its NCM codes drawn with `g` from the
// list (the codes are the list's own strings, which outlive the steps).
void NotaA(std::vector<Passo>& r, const std::vector<std::string>& ncm, std::mt19937& g) {
    using namespace tavro::carga;
    r.push_back({[c = Registro20A()](const Api& a) { return std::apply(a.Registro20_CAT10207, c); }, 1, 0});
    for (int i = 0; i < kItensA; ++i) {
        const char* codigo = ncm[std::uniform_int_distribution<std::size_t>(0, ncm.size() - 1)(g)].c_str();
        r.push_back({[c = Registro30A(codigo)](const Api& a) { return std::apply(a.Registro30_CAT10207, c); }, 0, 1});
    }
    r.push_back({[c = Amostra40()](const Api& a) { return std::apply(a.Registro40_CAT10207, c); }});
    r.push_back({[c = Amostra50()](const Api& a) { return std::apply(a.Registro50_CAT10207, c); }});
    r.push_back({[c = Amostra60()](const Api& a) { return std::apply(a.Registro60_CAT10207, c); }});
}

Passo Cabecalho() {
    return {[c = tavro::carga::Registro10()](const Api& a) { return std::apply(a.Registro10_CAT10207, c); }};
}

std::vector<Passo> ExecucaoA(int notas, const std::vector<std::string>& ncm) {
    std::mt19937 g(2026);
    std::vector<Passo> r{Cabecalho()};
    for (int n = 0; n < notas; ++n) NotaA(r, ncm, g);
    r.push_back({[](const Api& a) { return a.Registro90_CAT10207(); }});
    return r;
}

// Run A in a process of its own that keeps nothing but the library's state:
// one invoice's steps at a time. Its peak resident memory is the library's.
int SoExecucaoA(int notas, const fs::path& dir, const std::string& biblioteca) {
    const Api a = Carrega("", biblioteca);
    const auto ncm = CodigosNCM(dir / "ncm.res");
    std::mt19937 g(2026);
    fs::create_directories(dir / "memoria");
    a.Inicia_NF_Paulista((dir / "memoria").c_str(), dir.c_str());
    Cabecalho().chamada(a);
    std::vector<Passo> nota;
    for (int n = 0; n < notas; ++n) {
        nota.clear();
        NotaA(nota, ncm, g);
        for (auto& p : nota) p.chamada(a);
    }
    a.Registro90_CAT10207();
    a.Finaliza_NF_Paulista();
    return 0;
}

double MemoriaDaExecucaoA(int notas, const fs::path& dir, const std::string& biblioteca) {
    const pid_t filho = ::fork();
    if (filho == 0) {
        const std::string n = std::to_string(notas);
        ::execl("/proc/self/exe", "tavro_bench_execucoes", "--so-execucao-a", n.c_str(), dir.c_str(),
                biblioteca.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage uso;
    ::wait4(filho, &status, 0, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0;
}

std::vector<Passo> ExecucaoB(int notas) {
    using namespace tavro::carga;
    std::vector<Passo> r{Cabecalho()};
    for (int n = 0; n < notas; ++n) {
        r.push_back({[c = Registro20B()](const Api& a) { return std::apply(a.Registro20_CAT9807, c); }});
        for (int i = 0; i < kItensB; ++i)
            r.push_back({[c = Registro21B()](const Api& a) { return std::apply(a.Registro21_CAT9807, c); }});
        for (int i = 0; i < kParcelasB; ++i)
            r.push_back({[c = Registro22B()](const Api& a) { return std::apply(a.Registro22_CAT9807, c); }});
    }
    r.push_back({[](const Api& a) { return a.Registro90_CAT9807(); }});
    return r;
}

std::size_t Tamanho(const fs::path& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

void TAVRO_CALL Silencio(const char*) {}

double Biblioteca(const Api& a, std::vector<Passo>& passos, const fs::path& dir, bool medeBytes) {
    fs::remove_all(dir / "saida");
    fs::create_directories(dir / "saida");
    const auto inicio = std::chrono::steady_clock::now();
    a.Inicia_NF_Paulista((dir / "saida").c_str(), dir.c_str());
    std::size_t saida = 0, erro = 0;
    for (auto& p : passos) {
        p.chamada(a);
        if (medeBytes) {
            const std::size_t s = Tamanho(dir / "saida" / "VIZorudude.txt");
            const std::size_t e = Tamanho(dir / "saida" / "erro_VIZorudude.txt");
            p.bytesSaida = s - saida;
            p.bytesErro = e - erro;
            saida = s, erro = e;
        }
    }
    a.Finaliza_NF_Paulista();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

void Acrescenta(const fs::path& p, const std::vector<char>& bytes, std::size_t n) {
    int fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (::write(fd, bytes.data(), n) < 0) std::perror("write");
    ::close(fd);
}

void LeTudo(const fs::path& p, std::vector<char>& buf) {
    int fd = ::open(p.c_str(), O_RDONLY);
    for (ssize_t n, total = 0; (n = ::read(fd, buf.data() + total, buf.size() - static_cast<std::size_t>(total))) > 0;)
        total += n;
    ::close(fd);
}

double Piso(const std::vector<Passo>& passos, const fs::path& dir) {
    fs::remove_all(dir / "piso");
    fs::create_directories(dir / "piso");
    const fs::path saida = dir / "piso" / "VIZorudude.txt", erro = dir / "piso" / "erro_VIZorudude.txt";
    const fs::path cfop = dir / "cfop.res", ncm = dir / "ncm.res";
    std::vector<char> bytes(1 << 20, 'x'), leitura(1 << 20);
    const auto inicio = std::chrono::steady_clock::now();
    for (const auto& p : passos) {
        for (int i = 0; i < p.leiturasCFOP; ++i) LeTudo(cfop, leitura);
        for (int i = 0; i < p.leiturasNCM; ++i) LeTudo(ncm, leitura);
        if (p.bytesSaida > 0) Acrescenta(saida, bytes, p.bytesSaida);
        if (p.bytesErro > 0) Acrescenta(erro, bytes, p.bytesErro);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// The physical floor: what the same run needs at the least once the run
// holds its files and lists: each list read once, each line and block one
// write through a descriptor opened once. With `verifica`, it also makes the
// status calls a held run owes its files: one of the file's name before
// each write (the name still stands for the file, with the bytes written)
// and one per list check (the list is still the one read). What a library takes beyond that floor is its own work.
double PisoFisico(const std::vector<Passo>& passos, const fs::path& dir, bool verifica) {
    fs::remove_all(dir / "piso");
    fs::create_directories(dir / "piso");
    std::vector<char> bytes(1 << 20, 'x'), leitura(1 << 20);
    const auto inicio = std::chrono::steady_clock::now();
    LeTudo(dir / "cfop.res", leitura);
    LeTudo(dir / "ncm.res", leitura);
    const int pasta = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    const int piso = ::open((dir / "piso").c_str(), O_RDONLY | O_DIRECTORY);
    const int saida = ::open((dir / "piso" / "VIZorudude.txt").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    const int erro = ::open((dir / "piso" / "erro_VIZorudude.txt").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
    struct stat st;
    // A held run checks, before each write, that the file's name in its
    // folder still stands for it: one status call of the name.
    const auto escreve = [&](int fd, const char* nome, std::size_t n) {
        if (verifica && ::fstatat(piso, nome, &st, AT_SYMLINK_NOFOLLOW) != 0) std::perror("fstatat");
        if (::write(fd, bytes.data(), n) < 0) std::perror("write");
    };
    for (const auto& p : passos) {
        if (verifica) {
            for (int i = 0; i < p.leiturasCFOP; ++i) ::fstatat(pasta, "cfop.res", &st, 0);
            for (int i = 0; i < p.leiturasNCM; ++i) ::fstatat(pasta, "ncm.res", &st, 0);
        }
        if (p.bytesSaida > 0) escreve(saida, "VIZorudude.txt", p.bytesSaida);
        if (p.bytesErro > 0) escreve(erro, "erro_VIZorudude.txt", p.bytesErro);
    }
    ::close(saida);
    ::close(erro);
    ::close(piso);
    ::close(pasta);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

double Mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The process's user-space CPU time so far, in seconds: what the code does
// besides its system calls, whatever those cost on the machine.
double TempoDeUsuario() {
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return static_cast<double>(r.ru_utime.tv_sec) + static_cast<double>(r.ru_utime.tv_usec) / 1e6;
}

void Mede(const char* nome, std::vector<Passo> passos, const std::vector<Api>& bibliotecas, const fs::path& dir,
          int vezes) {
    Biblioteca(bibliotecas[0], passos, dir, true);  // measuring pass: the bytes each call wrote
    // One series per library, then the floor's, the physical floor's and
    // the physical floor's with its status calls.
    const std::size_t nSeries = bibliotecas.size() + 3;
    std::vector<std::vector<double>> tempos(nSeries), usuario(nSeries);
    const auto roda = [&](std::size_t serie) {
        const double u = TempoDeUsuario();
        tempos[serie].push_back(serie < bibliotecas.size() ? Biblioteca(bibliotecas[serie], passos, dir, false)
                                : serie == bibliotecas.size()
                                    ? Piso(passos, dir)
                                    : PisoFisico(passos, dir, serie == bibliotecas.size() + 2));
        usuario[serie].push_back(TempoDeUsuario() - u);
    };
    // Each round starts with another series, so that none always inherits
    // another's pending disk work.
    for (int i = 0; i < vezes; ++i)
        for (std::size_t k = 0; k < nSeries; ++k) roda((static_cast<std::size_t>(i) + k) % nSeries);
    const double n = static_cast<double>(passos.size());
    const std::size_t kPiso = bibliotecas.size();
    const double piso = Mediana(tempos[kPiso]), usuarioPiso = Mediana(usuario[kPiso]) / n * 1e6;
    const double fisico = Mediana(tempos[kPiso + 1]), verificado = Mediana(tempos[kPiso + 2]);
    std::printf(
        "%s: %zu registros | piso %.3f s, %.0f registros/s, usuário %.2f µs/registro | piso físico %.3f s, "
        "%.0f registros/s | físico com verificações %.3f s\n",
        nome, passos.size(), piso, n / piso, usuarioPiso, fisico, n / fisico, verificado);
    // Where a system call's entry and exit are counted as user time (virtual
    // machines), the floor's user time is mostly that: what a library spends
    // beyond it is its own work.
    const double usuarioPrimeira = Mediana(usuario[0]) / n * 1e6;
    for (std::size_t k = 0; k < bibliotecas.size(); ++k) {
        const double t = Mediana(tempos[k]), u = Mediana(usuario[k]) / n * 1e6;
        std::printf(
            "  %-10s %.3f s, %.0f registros/s, razão %.2f (física %.2f, com verificações %.2f) | usuário %.2f "
            "µs/registro, %.2f além do piso",
            bibliotecas[k].nome.c_str(), t, n / t, t / piso, t / fisico, t / verificado, u, u - usuarioPiso);
        if (k > 0)
            std::printf(" (%s/%s: %.2f; além do piso %.2f)", bibliotecas[0].nome.c_str(), bibliotecas[k].nome.c_str(),
                        usuarioPrimeira / u, (usuarioPrimeira - usuarioPiso) / (u - usuarioPiso));
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::string(argv[1]) == "--so-execucao-a")
        return SoExecucaoA(std::atoi(argv[2]), argv[3], argv[4]);
    // Run B: 1,200 invoices, about the most a CAT 98/07 file of 500,000 bytes holds.
    int notasA = 2000, notasB = 1200, vezes = 5;
    std::vector<std::pair<std::string, std::string>> caminhos;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--notas-a") notasA = std::atoi(argv[i + 1]);
        if (a == "--notas-b") notasB = std::atoi(argv[i + 1]);
        if (a == "--vezes") vezes = std::atoi(argv[i + 1]);
        if (a == "--biblioteca") {
            const std::string v = argv[i + 1];
            const std::size_t igual = v.find('=');
            caminhos.emplace_back(v.substr(0, igual), igual == std::string::npos ? v : v.substr(igual + 1));
        }
    }
    if (caminhos.empty()) caminhos.emplace_back("atual", TAVRO_BIBLIOTECA);
    std::vector<Api> bibliotecas;
    for (const auto& [nome, caminho] : caminhos) {
        bibliotecas.push_back(Carrega(nome, caminho));
        bibliotecas.back().DefineTratadorMensagem(Silencio);
    }
    const fs::path dir = fs::temp_directory_path() / ("tavro_execucoes_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(TAVRO_DADOS "/cfop.res", dir / "cfop.res", fs::copy_options::overwrite_existing);
    fs::copy_file(TAVRO_DADOS "/ncm.res", dir / "ncm.res", fs::copy_options::overwrite_existing);

    std::printf("mediana de %d execuções de cada, em turnos\n", vezes);
    Mede("A (CAT 102/07)", ExecucaoA(notasA, CodigosNCM(dir / "ncm.res")), bibliotecas, dir, vezes);
    Mede("B (CAT 98/07) ", ExecucaoB(notasB), bibliotecas, dir, vezes);
    for (const auto& [nome, caminho] : caminhos)
        for (int notas : {notasA, notasA * 10})
            std::printf("pico de memória residente de um processo que faz a execução A com %d notas (%s): %.1f MB\n",
                        notas, nome.c_str(), MemoriaDaExecucaoA(notas, dir, caminho));
    fs::remove_all(dir);
    return 0;
}
