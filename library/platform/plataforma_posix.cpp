// POSIX implementation of the platform layer.
#include "plataforma.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <fcntl.h>
#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TAVRO_COM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVRO_COM_ASAN 1
#endif
#endif
#if defined(TAVRO_COM_ASAN)
extern "C" void __asan_handle_no_return(void);
#endif

namespace tavro::plataforma {
namespace {

// Writes all of `bytes`, adding to `escritos` what reached the file. With
// `soArquivoComum` it writes only to a regular file: on Linux pwrite to a
// file opened with O_APPEND appends wherever the offset points (a
// documented and stable behaviour of Linux), and a pipe or a socket refuses
// pwrite, so a FIFO planted at the name, even one with a reader, gets
// nothing, at no extra system call per line.
bool EscreveTudo(int fd, std::string_view bytes, std::size_t& escritos, bool soArquivoComum = false) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        ssize_t w = soArquivoComum ? ::pwrite(fd, p, n, 0) : ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
        escritos += static_cast<std::size_t>(w);
    }
    return true;
}

VersaoArquivo VersaoDoStat(const struct stat& st) {
    const auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return VersaoArquivo{Identidade{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                         static_cast<std::uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

int Abre(const char* caminho, int flags, mode_t modo = 0) {
    int fd;
    do {
        fd = ::open(caminho, flags | O_CLOEXEC, modo);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads the regular file open at `fd` whole into `destino`, and closes it.
bool LeDescritor(int fd, Buffer& destino, VersaoArquivo* versao) {
    if (fd < 0) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    if (versao != nullptr) *versao = VersaoDoStat(st);
    // Room for the whole file and a byte more: a read that returns less
    // than it was asked found the end of this regular file, so a list
    // takes one read. A file that grew meanwhile is read on to its end.
    const auto tamanho = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0);
    destino.Reserva(tamanho + 1 > 64 * 1024 ? tamanho + 1 : 64 * 1024);
    bool ok = true;
    for (;;) {
        if (destino.tamanho == destino.capacidade) destino.Reserva(destino.capacidade * 2);
        const std::size_t pedido = destino.capacidade - destino.tamanho;
        ssize_t r = ::read(fd, destino.dados.get() + destino.tamanho, pedido);
        if (r < 0) {
            if (errno == EINTR) continue;
            ok = false;  // a device error...
            break;
        }
        destino.tamanho += static_cast<std::size_t>(r);
        if (static_cast<std::size_t>(r) < pedido) break;
    }
    ::close(fd);
    if (!ok) destino.tamanho = 0;
    return ok;
}

// flock on `fd` (the folder, or a lock file inside it): the system releases
// it when the process ends, however it ends.
Plataforma::Travamento Trava(int fd, Arquivo& trava) {
    using T = Plataforma::Travamento;
    if (fd < 0) return T::Impossivel;
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r == 0) {
        trava = fd;
        return T::Tomada;
    }
    const int erro = errno;
    ::close(fd);
    if (erro == EWOULDBLOCK) return T::Ocupada;
    return erro == ENOLCK || erro == EOPNOTSUPP || erro == EINVAL ? T::SemSuporte : T::Impossivel;
}

// A system error in words, for the user's messages (Windows-1252).
std::string RazaoDoSistema(int e) {
    switch (e) {
        case EMFILE:
        case ENFILE:
            return "limite de arquivos abertos atingido";
        case EACCES:
        case EPERM:
            return "permiss\xE3o negada";
        case ELOOP:
            return "links demais no caminho";
        case EIO:
            return "erro de entrada e sa\xED"
                   "da";
        case ENOMEM:
            return "mem\xF3ria insuficiente";
        default:
            return "erro " + std::to_string(e) + " do sistema";
    }
}

class PlataformaPosix final : public Plataforma {
public:
    bool ArquivoExiste(const std::string& caminho) override {
        struct stat st;
        return ::stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    bool ApagaArquivo(const std::string& caminho) override { return ::unlink(caminho.c_str()) == 0; }

    Arquivo AbreParaAcrescentar(const std::string& caminho, bool& criado) override {
        // The usual case, a file that exists, costs one open; only a missing
        // file is created (exclusively, so that only one caller is told it
        // created the file and writes what a new file begins with). No link
        // at the name is followed, and nothing but a regular file is kept
        // open: O_NONBLOCK makes a FIFO there fail instead of waiting.
        constexpr int kModo = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK;
        criado = false;
        int fd = Abre(caminho.c_str(), kModo);
        if (fd < 0 && errno == ENOENT) {
            fd = Abre(caminho.c_str(), kModo | O_CREAT | O_EXCL, 0666);
            if (fd >= 0)
                criado = true;
            else if (errno == EEXIST)  // created meanwhile by someone else
                fd = Abre(caminho.c_str(), kModo);
        }
        if (fd < 0) return kSemArquivo;
#if !defined(__linux__)
        // Elsewhere pwrite may ignore O_APPEND: the file's type is asked.
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return kSemArquivo;
        }
#endif
        return fd;
    }

    std::size_t Escreve(Arquivo arquivo, std::string_view bytes) override {
        std::size_t escritos = 0;
#if defined(__linux__)
        EscreveTudo(static_cast<int>(arquivo), bytes, escritos, true);
#else
        EscreveTudo(static_cast<int>(arquivo), bytes, escritos);
#endif
        return escritos;
    }

    std::int64_t Tamanho(Arquivo arquivo) override {
        struct stat st;
        return ::fstat(static_cast<int>(arquivo), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
    }

    bool Trunca(Arquivo arquivo, std::int64_t tamanho) override {
        return ::ftruncate(static_cast<int>(arquivo), static_cast<off_t>(tamanho)) == 0;
    }

    bool Fecha(Arquivo arquivo) override { return ::close(static_cast<int>(arquivo)) == 0; }

    std::optional<VersaoArquivo> VersaoDe(const std::string& caminho) override {
        struct stat st;
        if (::stat(caminho.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        return VersaoDoStat(st);
    }

    bool LeArquivo(const std::string& caminho, Buffer& destino, VersaoArquivo* versao) override {
        destino.tamanho = 0;
        return LeDescritor(Abre(caminho.c_str(), O_RDONLY | O_NONBLOCK), destino, versao);  // a FIFO must not block
    }

    // Held folders: a descriptor opened with O_PATH (a folder the host may
    // write but not read is held too), every name reached through it.
    Arquivo AbrePasta(const std::string& caminho, FalhaDePasta& falha, std::string& razao) override {
        const int fd = Abre(caminho.c_str(), O_PATH | O_DIRECTORY);
        falha = FalhaDePasta::Nenhuma;
        if (fd >= 0) return fd;
        const int e = errno;
        falha = e == ENOENT || e == ENOTDIR ? FalhaDePasta::Inexistente
                : e == ENAMETOOLONG         ? FalhaDePasta::LongoDemais
                                            : FalhaDePasta::Outra;
        razao = RazaoDoSistema(e);
        return kSemArquivo;
    }

    void FechaPasta(Arquivo pasta) override {
        if (pasta != kSemArquivo) ::close(static_cast<int>(pasta));
    }

    Tipo TipoNaPasta(Arquivo pasta, const std::string& nome) override {
        struct stat st;
        if (::fstatat(static_cast<int>(pasta), nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Tipo::Nada;
        if (S_ISREG(st.st_mode)) return Tipo::Arquivo;
        return S_ISDIR(st.st_mode) ? Tipo::Pasta : Tipo::Outro;
    }

    bool ApagaNaPasta(Arquivo pasta, const std::string& nome) override {
        return ::unlinkat(static_cast<int>(pasta), nome.c_str(), 0) == 0;
    }

    Arquivo CriaNaPasta(Arquivo pasta, const std::string& nome) override {
        int fd;
        do {
            fd = ::openat(static_cast<int>(pasta), nome.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        return fd < 0 ? kSemArquivo : fd;
    }

    std::optional<Identidade> IdentidadeDoArquivo(Arquivo arquivo) override {
        struct stat st;
        if (::fstat(static_cast<int>(arquivo), &st) != 0) return std::nullopt;
        return Identidade{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }

    bool AindaNaPasta(Arquivo pasta, const std::string& nome, const Identidade& identidade,
                      std::uint64_t tamanho) override {
        struct stat st;
        return ::fstatat(static_cast<int>(pasta), nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
               static_cast<std::uint64_t>(st.st_dev) == identidade.dispositivo &&
               static_cast<std::uint64_t>(st.st_ino) == identidade.numero &&
               static_cast<std::uint64_t>(st.st_size) == tamanho;
    }

    std::optional<VersaoArquivo> VersaoNaPasta(Arquivo pasta, const std::string& nome) override {
        struct stat st;
        if (::fstatat(static_cast<int>(pasta), nome.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        return VersaoDoStat(st);
    }

    bool LeNaPasta(Arquivo pasta, const std::string& nome, Buffer& destino, VersaoArquivo* versao) override {
        destino.tamanho = 0;
        int fd;
        do {
            fd = ::openat(static_cast<int>(pasta), nome.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        return LeDescritor(fd, destino, versao);
    }

    // flock on the folder itself: no file is left behind. A folder the host
    // may write but not read is locked through a file of its own inside it.
    Travamento TravaPasta(Arquivo pasta, Arquivo& trava) override {
        trava = kSemArquivo;
        int fd = ::openat(static_cast<int>(pasta), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(static_cast<int>(pasta), ".VIZorudude.trava",
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        return Trava(fd, trava);
    }

    Arquivo AbreParaLer(const std::string& caminho) override {
        const int fd = Abre(caminho.c_str(), O_RDONLY | O_NONBLOCK);  // a FIFO must not block the host
        if (fd < 0) return kSemArquivo;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return kSemArquivo;
        }
        return fd;
    }

    bool VoltaAoInicio(Arquivo arquivo) override { return ::lseek(static_cast<int>(arquivo), 0, SEEK_SET) == 0; }

    std::int64_t Le(Arquivo arquivo, char* destino, std::size_t n) override {
        for (;;) {
            const ssize_t r = ::read(static_cast<int>(arquivo), destino, n);
            if (r >= 0 || errno != EINTR) return r;
        }
    }

    std::optional<Identidade> IdentidadeDe(const std::string& caminho) override {
        struct stat st;
        if (::stat(caminho.c_str(), &st) != 0) return std::nullopt;
        return Identidade{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }

    Arquivo CriaTemporarioAoLado(const std::string& caminho, std::string& temporario) override {
        // A name no one else uses: the process, a counter and the clock;
        // created exclusively, with the permissions a new file gets.
        static std::atomic<unsigned> contador{0};
        for (int tentativa = 0; tentativa < 100; ++tentativa) {
            const auto relogio =
                static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
            char sufixo[64];
            std::snprintf(sufixo, sizeof sufixo, ".%ld.%u.%llx.tmp", static_cast<long>(::getpid()), contador++,
                          relogio);
            temporario = caminho + sufixo;
            const int fd = Abre(temporario.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
            if (fd >= 0) return fd;
            if (errno != EEXIST) break;
        }
        temporario.clear();
        return kSemArquivo;
    }

    bool Renomeia(const std::string& origem, const std::string& destino) override {
        return ::rename(origem.c_str(), destino.c_str()) == 0;
    }

    void LiberaPasta(Arquivo trava) override {
        if (trava != kSemArquivo) ::close(static_cast<int>(trava));  // closing releases the lock
    }

    void MostraMensagem(std::string_view texto) override {
        std::string linha(texto);
        linha.push_back('\n');
        // A closed pipe on stderr must not kill the host: SIGPIPE is blocked
        // for the write, and one the write raised is taken off again.
        sigset_t pipe, antes;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &antes);
        sigset_t pendentes;
        sigpending(&pendentes);
        const bool jaPendente = sigismember(&pendentes, SIGPIPE) == 1;
        std::size_t escritos = 0;
        if (!EscreveTudo(STDERR_FILENO, linha, escritos) && errno == EPIPE && !jaPendente) {
            const timespec zero{0, 0};
            while (sigtimedwait(&pipe, nullptr, &zero) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &antes, nullptr);
    }

    // A server's locale says nothing about how the host writes its numbers,
    // and the files want the decimal comma: Brazilian separators always.
    Separadores SeparadoresRegionais() override { return Separadores{',', '.'}; }
};

}  // namespace

static_assert(sizeof(std::mutex) <= 64);
Trava::Trava() { new (dados_) std::mutex; }
Trava::~Trava() { std::launder(reinterpret_cast<std::mutex*>(dados_))->~mutex(); }
void Trava::Tranca() { std::launder(reinterpret_cast<std::mutex*>(dados_))->lock(); }
void Trava::Destranca() { std::launder(reinterpret_cast<std::mutex*>(dados_))->unlock(); }

// Never destroyed: threads may still call the library while the process
// exits and its static objects are being destroyed.
Plataforma& DoSistema() {
    static Plataforma& instancia = *new PlataformaPosix;
    return instancia;
}

SemCancelamento::SemCancelamento() { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &anterior_); }
SemCancelamento::~SemCancelamento() { pthread_setcancelstate(anterior_, nullptr); }

void AtendeCancelamento() {
#if defined(TAVRO_COM_ASAN)
    // A cancellation unwinds the stack without AddressSanitizer being told,
    // leaving the redzones of the unwound frames poisoned for whatever the
    // thread runs next on that stack: the stack is made clean first, as
    // before any call that does not return.
    __asan_handle_no_return();
#endif
    pthread_testcancel();
}

bool GuardaNaThread(void* dado, void (*devolve)(void*)) {
    // A pthread key: its destructor runs after the thread's C++ thread_local
    // destructors, and again when one of the key destructors set it anew.
    static pthread_key_t chave;
    static const bool criada = pthread_key_create(&chave, devolve) == 0;
    return criada && pthread_setspecific(chave, dado) == 0;
}

void AoBifurcar(void (*antes)(), void (*pai)(), void (*filho)()) { pthread_atfork(antes, pai, filho); }

void FicaCarregada() {
#if !defined(__EMSCRIPTEN__)
    // The object that holds this function, opened again with RTLD_NODELETE:
    // its later dlclose leaves it loaded. (A program linked with the
    // library statically is never unloaded anyway.)
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&FicaCarregada), &info) != 0 && info.dli_fname != nullptr)
        ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

void AoSair(void (*f)()) { std::atexit(f); }

char SeparadorCaminho() { return '/'; }

std::string CaminhoErroSemExecucao() { return "Erro_VIZorudude.txt"; }

// Paths are bytes here, whatever the code page of texts.
std::string CaminhoDoCodigoAnsi(std::string_view caminho) { return std::string(caminho); }
std::string CaminhoNaMensagem(std::string_view caminho) { return std::string(caminho); }

char* AlocaTexto(std::size_t bytes) { return static_cast<char*>(std::malloc(bytes)); }

void LiberaTexto(char* texto) { std::free(texto); }

}  // namespace tavro::plataforma
