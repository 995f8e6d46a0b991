// What the library needs from the operating system: files, the user's message
// box, the regional number separators and the allocator shared with the host.
// One implementation per platform (plataforma_posix.cpp, plataforma_windows.cpp);
// CMake picks the file. This layer includes nothing else of the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Clang's thread-safety analysis (-Wthread-safety): which lock guards what,
// and which functions need it held. Nothing for other compilers.
#if defined(__clang__)
#define TAVRO_CAPACIDADE(x) __attribute__((capability(x)))
#define TAVRO_COM_ESCOPO __attribute__((scoped_lockable))
#define TAVRO_TRANCA(...) __attribute__((acquire_capability(__VA_ARGS__)))
#define TAVRO_DESTRANCA(...) __attribute__((release_capability(__VA_ARGS__)))
#define TAVRO_AFIRMA_TRANCADA(...) __attribute__((assert_capability(__VA_ARGS__)))
#define TAVRO_EXIGE(...) __attribute__((requires_capability(__VA_ARGS__)))
#define TAVRO_GUARDADO_POR(x) __attribute__((guarded_by(x)))
#define TAVRO_SEM_ANALISE __attribute__((no_thread_safety_analysis))
#else
#define TAVRO_CAPACIDADE(x)
#define TAVRO_COM_ESCOPO
#define TAVRO_TRANCA(...)
#define TAVRO_DESTRANCA(...)
#define TAVRO_AFIRMA_TRANCADA(...)
#define TAVRO_EXIGE(...)
#define TAVRO_GUARDADO_POR(x)
#define TAVRO_SEM_ANALISE
#endif

namespace tavro::plataforma {

// A read buffer whose memory is reused from call to call (never zero-filled).
struct Buffer {
    std::unique_ptr<char[]> dados;
    std::size_t capacidade = 0;
    std::size_t tamanho = 0;

    std::string_view Conteudo() const { return {dados.get(), tamanho}; }
    // Makes room for at least `n` bytes, keeping the first `tamanho`.
    void Reserva(std::size_t n) {
        if (n <= capacidade) return;
        std::size_t nova = capacidade * 2 > n ? capacidade * 2 : n;
        std::unique_ptr<char[]> novos(new char[nova]);  // not zero-filled: the bytes are written before read
        if (tamanho > 0) std::memcpy(novos.get(), dados.get(), tamanho);
        dados = std::move(novos);
        capacidade = nova;
    }
};

struct Separadores {
    char decimal = ',';
    char grupo = '.';
};

// What names a file whatever the path that reaches it (a link, "./", a
// hard link): its device and number; on Windows the volume's serial and the
// file's index.
struct Identidade {
    std::uint64_t dispositivo = 0, numero = 0;
    bool operator==(const Identidade&) const = default;
};

// What a file is now: its identity, size and times of change (to the
// nanosecond where the system keeps them). Equal versions: the same bytes.
struct VersaoArquivo {
    Identidade identidade;
    std::uint64_t tamanho = 0;
    std::int64_t modificado = 0, alterado = 0;  // content; inode (permissions, links, content)
    bool operator==(const VersaoArquivo&) const = default;
};

// An open file of the platform: a descriptor or a handle; kSemArquivo when
// it could not be opened.
using Arquivo = std::intptr_t;
inline constexpr Arquivo kSemArquivo = -1;

class Plataforma {
public:
    virtual ~Plataforma() = default;

    // What stands at a name, a link not followed.
    enum class Tipo { Nada, Arquivo, Pasta, Outro };  // Outro: a link, a FIFO, a socket, a device
    // A regular file (a link to one counts; a FIFO or a device does not).
    virtual bool ArquivoExiste(const std::string& caminho) = 0;
    virtual bool ApagaArquivo(const std::string& caminho) = 0;

    // Appending, in the steps the writers need to leave no half line behind:
    // open for appending (creating the file when missing, and then saying
    // so in `criado`), write, learn the size, cut back, close. Only a regular
    // file is opened, and never through a link at its name: anything else
    // there cannot be opened.
    virtual Arquivo AbreParaAcrescentar(const std::string& caminho, bool& criado) = 0;
    // Writes what it can of `bytes` at the end of the file; returns how many
    // bytes reached it (fewer than asked: the disk refused the rest).
    virtual std::size_t Escreve(Arquivo arquivo, std::string_view bytes) = 0;
    // The file's size now, or -1.
    virtual std::int64_t Tamanho(Arquivo arquivo) = 0;
    virtual bool Trunca(Arquivo arquivo, std::int64_t tamanho) = 0;
    // False when the data may not have reached the file.
    virtual bool Fecha(Arquivo arquivo) = 0;

    // Reads the whole file into `destino`. False when it is not a regular
    // file (a FIFO or a device is never opened in a way that could block) or
    // cannot be read to its end.
    // `versao`, when given, gets the version of the file that was read.
    virtual bool LeArquivo(const std::string& caminho, Buffer& destino, VersaoArquivo* versao = nullptr) = 0;
    // The version of the regular file at the path (a link followed), or
    // nullopt when there is none: one status call.
    virtual std::optional<VersaoArquivo> VersaoDe(const std::string& caminho) = 0;
    // The same file as a stream: opened only when it is a regular file
    // (never blocking on a FIFO), read in pieces; Le returns how many bytes
    // it read (0 at the end) or -1. Closed with Fecha.
    virtual Arquivo AbreParaLer(const std::string& caminho) = 0;
    virtual std::int64_t Le(Arquivo arquivo, char* destino, std::size_t n) = 0;
    // Back to the first byte of a file opened to be read, to read it again.
    virtual bool VoltaAoInicio(Arquivo arquivo) = 0;
    // The identity of what the path names now, or nullopt when nothing does.
    virtual std::optional<Identidade> IdentidadeDe(const std::string& caminho) = 0;

    // Replacing a file in one step: a new file beside `caminho` (same
    // folder, a name of its own given in `temporario`, created exclusively,
    // written with Escreve and closed with Fecha), then Renomeia puts it at
    // `caminho`, replacing what was there, so a reader sees the old file or
    // the whole new one.
    virtual Arquivo CriaTemporarioAoLado(const std::string& caminho, std::string& temporario) = 0;
    virtual bool Renomeia(const std::string& origem, const std::string& destino) = 0;

    // A folder held for a run: its files are reached through it, so that no
    // later change of working directory, rename, link or swap of its path
    // can redirect the run, and a path of any length the system can open
    // works (POSIX: a descriptor of the folder itself, the links in the path
    // followed once; Windows: a handle that keeps the folder from being
    // renamed or removed, and its full path). kSemArquivo when it cannot be
    // opened, `falha` then saying why: there is no such folder, its path is
    // too long, or another reason of the system (no descriptor left, no
    // permission...), told in words in `razao` (Windows-1252).
    enum class FalhaDePasta { Nenhuma, Inexistente, LongoDemais, Outra };
    virtual Arquivo AbrePasta(const std::string& caminho, FalhaDePasta& falha, std::string& razao) = 0;
    virtual void FechaPasta(Arquivo pasta) = 0;
    // At a name of a held folder: what stands there (a link not followed),
    // and its removal.
    virtual Tipo TipoNaPasta(Arquivo pasta, const std::string& nome) = 0;
    virtual bool ApagaNaPasta(Arquivo pasta, const std::string& nome) = 0;
    // A new regular file at the name, created exclusively (nothing that
    // stands there is ever opened, a link or a hard link planted there
    // included), open for appending with Escreve.
    virtual Arquivo CriaNaPasta(Arquivo pasta, const std::string& nome) = 0;
    // The identity of an open file (one status call), taken when a run's
    // file is created.
    virtual std::optional<Identidade> IdentidadeDoArquivo(Arquivo arquivo) = 0;
    // Whether the name in the held folder still stands for the file of
    // identity `identidade` with `tamanho` bytes: removed, renamed away,
    // replaced or truncated, it does not. One status call of the name.
    virtual bool AindaNaPasta(Arquivo pasta, const std::string& nome, const Identidade& identidade,
                              std::uint64_t tamanho) = 0;
    // The regular file at the name (a link followed): its version, its bytes.
    virtual std::optional<VersaoArquivo> VersaoNaPasta(Arquivo pasta, const std::string& nome) = 0;
    virtual bool LeNaPasta(Arquivo pasta, const std::string& nome, Buffer& destino, VersaoArquivo* versao) = 0;

    // An exclusive lock on a folder for as long as a run writes there:
    // released by LiberaPasta or by the end of the process, crash included.
    // `trava` is kSemArquivo unless the answer is Tomada. SemSuporte: the
    // file system has no locks; Impossivel: no lock could be had otherwise.
    enum class Travamento { Tomada, Ocupada, SemSuporte, Impossivel };
    // The folder is a held one (AbrePasta), reached through it whatever its path.
    virtual Travamento TravaPasta(Arquivo pasta, Arquivo& trava) = 0;
    virtual void LiberaPasta(Arquivo trava) = 0;

    // Shows a text (UTF-8) to the user and returns when it was seen.
    virtual void MostraMensagem(std::string_view texto) = 0;

    virtual Separadores SeparadoresRegionais() = 0;
};

// A platform that forwards every call to another one: a test double derives
// from it and overrides only what it fails.
class PlataformaEncaminhada : public Plataforma {
public:
    explicit PlataformaEncaminhada(Plataforma& alvo) : alvo_(alvo) {}

    bool ArquivoExiste(const std::string& c) override { return alvo_.ArquivoExiste(c); }
    bool ApagaArquivo(const std::string& c) override { return alvo_.ApagaArquivo(c); }
    Arquivo AbreParaAcrescentar(const std::string& c, bool& criado) override {
        return alvo_.AbreParaAcrescentar(c, criado);
    }
    std::size_t Escreve(Arquivo a, std::string_view b) override { return alvo_.Escreve(a, b); }
    std::int64_t Tamanho(Arquivo a) override { return alvo_.Tamanho(a); }
    bool Trunca(Arquivo a, std::int64_t t) override { return alvo_.Trunca(a, t); }
    bool Fecha(Arquivo a) override { return alvo_.Fecha(a); }
    bool LeArquivo(const std::string& c, Buffer& d, VersaoArquivo* v = nullptr) override {
        return alvo_.LeArquivo(c, d, v);
    }
    std::optional<VersaoArquivo> VersaoDe(const std::string& c) override { return alvo_.VersaoDe(c); }
    Arquivo AbreParaLer(const std::string& c) override { return alvo_.AbreParaLer(c); }
    bool VoltaAoInicio(Arquivo a) override { return alvo_.VoltaAoInicio(a); }
    std::int64_t Le(Arquivo a, char* d, std::size_t n) override { return alvo_.Le(a, d, n); }
    std::optional<Identidade> IdentidadeDe(const std::string& c) override { return alvo_.IdentidadeDe(c); }
    Arquivo CriaTemporarioAoLado(const std::string& c, std::string& t) override {
        return alvo_.CriaTemporarioAoLado(c, t);
    }
    bool Renomeia(const std::string& o, const std::string& d) override { return alvo_.Renomeia(o, d); }
    Travamento TravaPasta(Arquivo p, Arquivo& t) override { return alvo_.TravaPasta(p, t); }
    Arquivo AbrePasta(const std::string& c, FalhaDePasta& f, std::string& r) override {
        return alvo_.AbrePasta(c, f, r);
    }
    void FechaPasta(Arquivo p) override { alvo_.FechaPasta(p); }
    Tipo TipoNaPasta(Arquivo p, const std::string& n) override { return alvo_.TipoNaPasta(p, n); }
    bool ApagaNaPasta(Arquivo p, const std::string& n) override { return alvo_.ApagaNaPasta(p, n); }
    Arquivo CriaNaPasta(Arquivo p, const std::string& n) override { return alvo_.CriaNaPasta(p, n); }
    std::optional<Identidade> IdentidadeDoArquivo(Arquivo a) override { return alvo_.IdentidadeDoArquivo(a); }
    bool AindaNaPasta(Arquivo p, const std::string& n, const Identidade& i, std::uint64_t t) override {
        return alvo_.AindaNaPasta(p, n, i, t);
    }
    std::optional<VersaoArquivo> VersaoNaPasta(Arquivo p, const std::string& n) override {
        return alvo_.VersaoNaPasta(p, n);
    }
    bool LeNaPasta(Arquivo p, const std::string& n, Buffer& d, VersaoArquivo* v) override {
        return alvo_.LeNaPasta(p, n, d, v);
    }
    void LiberaPasta(Arquivo t) override { alvo_.LiberaPasta(t); }
    void MostraMensagem(std::string_view t) override { alvo_.MostraMensagem(t); }
    Separadores SeparadoresRegionais() override { return alvo_.SeparadoresRegionais(); }

private:
    Plataforma& alvo_;
};

// A lock between the threads of one process (std::mutex is not on every
// Windows tool chain; SRWLOCK is on every Windows).
inline constexpr std::size_t kAlinhamentoDaTrava = 8;
inline constexpr std::size_t kTamanhoDaTrava = 64;
class TAVRO_CAPACIDADE("trava") Trava {
public:
    Trava();
    ~Trava();
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;
    void Tranca() TAVRO_TRANCA();
    void Destranca() TAVRO_DESTRANCA();
    // Tells the analysis that the caller holds it (a turn's body, which
    // runs in a lambda the analysis looks at on its own). Checks nothing.
    void AfirmaTrancada() const TAVRO_AFIRMA_TRANCADA() {}

private:
    // The system's lock lives in these bytes. Their alignment is a fixed
    // figure, never std::max_align_t: 32-bit MinGW's headers give that type
    // 8 or 16 bytes by which of <cstddef> and <cstdint> came first, so one
    // DLL held two layouts of every object with a Trava in it (a lock made
    // at one offset and taken at another, a hang). The implementations
    // check that their lock fits.
    alignas(kAlinhamentoDaTrava) unsigned char dados_[kTamanhoDaTrava];
};
static_assert(alignof(Trava) == kAlinhamentoDaTrava && sizeof(Trava) == kTamanhoDaTrava,
              "a Trava has one layout in every file of a build");

// Holds a lock for its lifetime.
class TAVRO_COM_ESCOPO Trancada {
public:
    explicit Trancada(Trava& t) TAVRO_TRANCA(t) : t_(t) { t_.Tranca(); }
    ~Trancada() TAVRO_DESTRANCA() { t_.Destranca(); }
    Trancada(const Trancada&) = delete;
    Trancada& operator=(const Trancada&) = delete;

private:
    Trava& t_;
};

// For the life of the object the calling thread cannot be cancelled
// (pthread_cancel): a record is written whole or not at all, and the
// cancellation takes effect once the library has been left. Nothing to do
// where threads are not cancelled so (Windows).
class SemCancelamento {
public:
    SemCancelamento();
    ~SemCancelamento();
    SemCancelamento(const SemCancelamento&) = delete;
    SemCancelamento& operator=(const SemCancelamento&) = delete;

private:
    int anterior_ = 0;
};

// Keeps `dado` as the calling thread's one datum of the library, given to
// `devolve` when the thread ends (every caller passes the same `devolve`);
// false when it cannot be kept.
bool GuardaNaThread(void* dado, void (*devolve)(void*));

// Where the calling thread may be cancelled (pthread_testcancel): a
// cancellation that came while the library kept it off acts here, once the
// library has been left. Nothing on Windows.
void AtendeCancelamento();

// Runs `antes` in the thread that forks, before the fork, and `pai` and
// `filho` after it in each process (pthread_atfork). Nothing where there is
// no fork (Windows).
void AoBifurcar(void (*antes)(), void (*pai)(), void (*filho)());

// Keeps the library's code in the process until it ends, whatever the host
// unloads (dlclose, FreeLibrary): a run left open would otherwise be lost
// with its folder's lock still held, and the handlers registered with
// AoBifurcar and AoSair would point at code no longer there. Nothing where
// code is never unloaded (a static build, WebAssembly).
void FicaCarregada();

// Runs `f` when the process exits through exit() (atexit). Nothing on
// Windows, where the other threads are gone before a DLL hears of it.
void AoSair(void (*f)());

// The system's instance. (Which instance the library uses is part of its
// state: tests put a double there.)
Plataforma& DoSistema();

// Path joining: the directory exactly as given, the separator, the name.
char SeparadorCaminho();
std::string Junta(std::string_view diretorio, std::string_view nome);
// Where the stand-alone error block goes before any run was ever started.
std::string CaminhoErroSemExecucao();

// The library holds paths as the system names them: bytes on POSIX, UTF-8
// on Windows (reached through its UTF-16 calls, so any folder can be
// named). A path the plain exports receive is in the ANSI code page on
// Windows, and converted; a message shows a path in that code page.
std::string CaminhoDoCodigoAnsi(std::string_view caminho);
std::string CaminhoNaMensagem(std::string_view caminho);

// Allocator shared with the host for the filters' results.
char* AlocaTexto(std::size_t bytes);
void LiberaTexto(char* texto);

}  // namespace tavro::plataforma
