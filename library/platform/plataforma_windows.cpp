// Windows implementation of the platform layer: the UTF-16 Win32 calls
// (the library holds paths in UTF-8, so a folder of any name can be
// reached), MessageBoxW, the user's regional settings, and the COM task
// allocator, which .NET's marshaller releases.
#include <windows.h>
#include <objbase.h>

#include <optional>
#include <string>

#include "plataforma.h"

namespace tavro::plataforma {
namespace {

// Between a code page's bytes and UTF-16 (what does not convert becomes the
// code page's default character).
std::wstring Largo(std::string_view texto, UINT pagina = CP_UTF8) {
    // Two passes: the first call, with no buffer, returns how many UTF-16 units the input needs,
    // and the second fills a string of exactly that size. For example, "aé" is 3 UTF-8 bytes and
    // gives 2 units. Only texto.size() bytes are converted, so no terminator is added. Empty
    // input, or a count of 0 or less on failure, gives an empty string.
    const int n = ::MultiByteToWideChar(pagina, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0);
    std::wstring r(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(pagina, 0, texto.data(), static_cast<int>(texto.size()), r.data(), n);
    return r;
}
// The same two-pass conversion in the other direction, from UTF-16 to the code page's bytes. A
// failed or empty conversion returns an empty string.
std::string Estreito(std::wstring_view texto, UINT pagina = CP_UTF8) {
    const int n =
        ::WideCharToMultiByte(pagina, 0, texto.data(), static_cast<int>(texto.size()), nullptr, 0, nullptr, nullptr);
    std::string r(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        ::WideCharToMultiByte(pagina, 0, texto.data(), static_cast<int>(texto.size()), r.data(), n, nullptr, nullptr);
    return r;
}

// Returns INVALID_FILE_ATTRIBUTES when the path cannot be reached, and callers test for that value
// before reading any bits.
DWORD Atributos(const std::string& caminho) { return ::GetFileAttributesW(Largo(caminho).c_str()); }

// WriteFile takes a DWORD count and may write less than asked, so this loops in pieces of at most
// 1 GiB. A 3 GiB buffer takes three calls. escritos grows as each call succeeds, so after a
// failure the caller still knows how many bytes got through. A zero-byte write counts as failure,
// which keeps the loop from spinning.
bool EscreveTudo(HANDLE h, std::string_view bytes, std::size_t& escritos) {
    while (!bytes.empty()) {
        const DWORD pedaco = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
        DWORD n = 0;
        if (!::WriteFile(h, bytes.data(), pedaco, &n, nullptr) || n == 0) return false;
        bytes.remove_prefix(n);
        escritos += n;
    }
    return true;
}

// Windows keeps no inode change time: the size, the last write time and
// the attributes (read-only among them) make the version.
VersaoArquivo VersaoDosAtributos(DWORD alto, DWORD baixo, FILETIME escrita, DWORD atributos) {
    VersaoArquivo v;
    // The two 32-bit halves make one size. For example, alto=1 and baixo=5 give 4294967301.
    v.tamanho = (static_cast<std::uint64_t>(alto) << 32) | baixo;
    v.modificado =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(escrita.dwHighDateTime) << 32) | escrita.dwLowDateTime);
    // Because alterado holds the attribute bits, a change to the read-only flag alone already
    // yields a different version.
    v.alterado = static_cast<std::int64_t>(atributos);
    return v;
}

// A plain file on disk: not a link or other reparse point, not a pipe or a device.
bool ArquivoComum(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    // FILE_TYPE_DISK rules out pipes and character devices, and the attribute test rules out links
    // and folders. A failed information query also counts as not plain.
    return ::GetFileType(h) == FILE_TYPE_DISK && ::GetFileInformationByHandle(h, &info) &&
           (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// A held folder: a handle opened without FILE_SHARE_DELETE, which keeps the
// folder from being renamed or removed while the run holds it, and its full
// path, through which its files are reached.
struct PastaAberta {
    HANDLE h;
    // Because caminho ends in the separator, files are reached by plain concatenation, as caminho
    // + nome.
    std::string caminho;  // ends in the separator
};
// A folder's Arquivo is a pointer to the PastaAberta that AbrePasta allocated. It is valid only
// for values AbrePasta returned and not yet passed to FechaPasta.
PastaAberta& DaPasta(Arquivo pasta) { return *reinterpret_cast<PastaAberta*>(pasta); }

// The volume serial plus the 64-bit file index identify a file whatever name reaches it. The
// result is nullopt when the query fails.
std::optional<Identidade> IdentidadeDoHandle(HANDLE h) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return std::nullopt;
    return Identidade{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

class PlataformaWindows final : public Plataforma {
public:
    Arquivo AbrePasta(const std::string& caminho, FalhaDePasta& falha, std::string& razao) override {
        falha = FalhaDePasta::Nenhuma;
        wchar_t cheio[MAX_PATH];
        // The return value is the length written, or the buffer size needed when it does not fit.
        // So 0 means the path could not be resolved, and MAX_PATH or more means it is too long.
        const DWORD n = ::GetFullPathNameW(Largo(caminho).c_str(), MAX_PATH, cheio, nullptr);
        if (n == 0 || n >= MAX_PATH) {
            falha = n >= MAX_PATH ? FalhaDePasta::LongoDemais : FalhaDePasta::Inexistente;
            return kSemArquivo;
        }
        // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder. FILE_LIST_DIRECTORY
        // asks only to list it.
        HANDLE h = ::CreateFileW(cheio, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD e = ::GetLastError();
            // Not-found, not-a-folder and bad-name errors all count as an absent folder.
            falha = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_DIRECTORY ||
                            e == ERROR_INVALID_NAME
                        ? FalhaDePasta::Inexistente
                    : e == ERROR_FILENAME_EXCED_RANGE ? FalhaDePasta::LongoDemais
                                                      : FalhaDePasta::Outra;
            // razao is filled only when CreateFileW fails. The path-resolution failures above set
            // falha alone.
            razao = e == ERROR_ACCESS_DENIED         ? "permiss\xE3o negada"
                    : e == ERROR_TOO_MANY_OPEN_FILES ? "limite de arquivos abertos atingido"
                    : e == ERROR_NOT_ENOUGH_MEMORY   ? "mem\xF3ria insuficiente"
                                                     : "erro " + std::to_string(e) + " do sistema";
            return kSemArquivo;
        }
        // n excludes the terminator, so the view holds exactly the resolved path.
        std::string pasta = Estreito(std::wstring_view(cheio, n));
        // The separator is added only when missing. So "C:\dados" becomes "C:\dados\", while "C:\"
        // keeps its single backslash.
        if (pasta.back() != '\\') pasta.push_back('\\');
        // The caller owns this allocation and must release it through FechaPasta.
        return reinterpret_cast<Arquivo>(new PastaAberta{h, pasta});
    }

    void FechaPasta(Arquivo pasta) override {
        if (pasta == kSemArquivo) return;
        ::CloseHandle(DaPasta(pasta).h);
        delete &DaPasta(pasta);
    }

    Tipo TipoNaPasta(Arquivo pasta, const std::string& nome) override {
        // This goes by path, through the folder's stored name, not relative to the held handle.
        const DWORD a = Atributos(DaPasta(pasta).caminho + nome);
        if (a == INVALID_FILE_ATTRIBUTES) return Tipo::Nada;
        // Reparse points are tested before the folder bit, so a junction to a folder counts as
        // Outro and not as Pasta.
        if ((a & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) return Tipo::Outro;
        return (a & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Tipo::Pasta : Tipo::Arquivo;
    }
    bool ApagaNaPasta(Arquivo pasta, const std::string& nome) override {
        return ApagaArquivo(DaPasta(pasta).caminho + nome);
    }

    Arquivo CriaNaPasta(Arquivo pasta, const std::string& nome) override {
        // Without FILE_SHARE_DELETE: the file keeps its name while the run holds it.
        HANDLE h = ::CreateFileW(Largo(DaPasta(pasta).caminho + nome).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        return h == INVALID_HANDLE_VALUE ? kSemArquivo : reinterpret_cast<Arquivo>(h);
    }

    std::optional<Identidade> IdentidadeDoArquivo(Arquivo arquivo) override {
        return IdentidadeDoHandle(reinterpret_cast<HANDLE>(arquivo));
    }

    // Opened without FILE_SHARE_DELETE, nor sharing writes, a file of the
    // run can neither lose its name nor be cut by another.
    bool AindaNaPasta(Arquivo, const std::string&, const Identidade&, std::uint64_t) override { return true; }

    std::optional<VersaoArquivo> VersaoNaPasta(Arquivo pasta, const std::string& nome) override {
        return VersaoDe(DaPasta(pasta).caminho + nome);
    }
    bool LeNaPasta(Arquivo pasta, const std::string& nome, Buffer& destino, VersaoArquivo* versao) override {
        return LeArquivo(DaPasta(pasta).caminho + nome, destino, versao);
    }

    bool ArquivoExiste(const std::string& caminho) override {
        const DWORD a = Atributos(caminho);
        // Anything that is not a folder or a device counts as existing, reparse points included.
        return a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    }

    bool ApagaArquivo(const std::string& caminho) override { return ::DeleteFileW(Largo(caminho).c_str()) != 0; }

    Arquivo AbreParaAcrescentar(const std::string& caminho, bool& criado) override {
        // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then
        // refused, as is anything but a file on disk.
        constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
        criado = false;
        // The file is first opened as an existing one. It is created only when that fails with
        // ERROR_FILE_NOT_FOUND; a missing parent folder gives ERROR_PATH_NOT_FOUND and skips
        // creation. If another process creates the name between the two calls, CREATE_NEW fails
        // and kSemArquivo is returned. criado is true only when this call made the file.
        HANDLE h = ::CreateFileW(Largo(caminho).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, kFlags,
                                 nullptr);
        if (h == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
            h = ::CreateFileW(Largo(caminho).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, kFlags,
                              nullptr);
            criado = h != INVALID_HANDLE_VALUE;
        }
        if (h == INVALID_HANDLE_VALUE) return kSemArquivo;
        // A file that opened but is not a plain disk file is closed here, so no handle leaks.
        if (!ArquivoComum(h)) {
            ::CloseHandle(h);
            return kSemArquivo;
        }
        return reinterpret_cast<Arquivo>(h);
    }

    std::size_t Escreve(Arquivo arquivo, std::string_view bytes) override {
        HANDLE h = reinterpret_cast<HANDLE>(arquivo);
        LARGE_INTEGER zero{};
        // The pointer is moved to the end before every write, so bytes land after any truncation.
        // For example, "abc\nde\n" cut to 5 bytes, then "f\n", gives "abc\ndf\n". The return is 0
        // if the seek fails, and a count below bytes.size() if a write fails partway.
        if (!::SetFilePointerEx(h, zero, nullptr, FILE_END)) return 0;
        std::size_t escritos = 0;
        EscreveTudo(h, bytes, escritos);
        return escritos;
    }

    std::int64_t Tamanho(Arquivo arquivo) override {
        LARGE_INTEGER t{};
        // -1 means the size could not be read.
        return ::GetFileSizeEx(reinterpret_cast<HANDLE>(arquivo), &t) ? static_cast<std::int64_t>(t.QuadPart) : -1;
    }

    bool Trunca(Arquivo arquivo, std::int64_t tamanho) override {
        HANDLE h = reinterpret_cast<HANDLE>(arquivo);
        LARGE_INTEGER t{};
        t.QuadPart = tamanho;
        // The pointer is left at the new end, but Escreve seeks again before writing anyway.
        return ::SetFilePointerEx(h, t, nullptr, FILE_BEGIN) && ::SetEndOfFile(h);
    }

    bool Fecha(Arquivo arquivo) override { return ::CloseHandle(reinterpret_cast<HANDLE>(arquivo)) != 0; }

    std::optional<VersaoArquivo> VersaoDe(const std::string& caminho) override {
        WIN32_FILE_ATTRIBUTE_DATA d{};
        // This reads by path without opening the file. Missing paths, folders and devices give
        // nullopt.
        if (!::GetFileAttributesExW(Largo(caminho).c_str(), GetFileExInfoStandard, &d) ||
            (d.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
            return std::nullopt;
        return VersaoDosAtributos(d.nFileSizeHigh, d.nFileSizeLow, d.ftLastWriteTime, d.dwFileAttributes);
    }

    bool LeArquivo(const std::string& caminho, Buffer& destino, VersaoArquivo* versao) override {
        // tamanho is cleared first, so any failure leaves the buffer empty.
        destino.tamanho = 0;
        // FILE_SHARE_WRITE lets this read a file that another handle is still appending to.
        HANDLE h = ::CreateFileW(Largo(caminho).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        if (::GetFileType(h) != FILE_TYPE_DISK) {
            ::CloseHandle(h);
            return false;
        }
        if (versao != nullptr) {
            BY_HANDLE_FILE_INFORMATION info{};
            // The version comes from the open handle before reading. If the query fails, *versao
            // is left as it was.
            if (::GetFileInformationByHandle(h, &info))
                *versao = VersaoDosAtributos(info.nFileSizeHigh, info.nFileSizeLow, info.ftLastWriteTime,
                                             info.dwFileAttributes);
        }
        destino.Reserva(64 * 1024);
        bool ok = true;
        for (;;) {
            // The buffer starts at 64 KiB and doubles whenever it is full, going 64 KiB, 128 KiB,
            // 256 KiB and so on. Each read asks for at most 1 GiB of the free space.
            if (destino.tamanho == destino.capacidade) destino.Reserva(destino.capacidade * 2);
            const std::size_t livre = destino.capacidade - destino.tamanho;
            const DWORD pedir = livre > 0x40000000u ? 0x40000000u : static_cast<DWORD>(livre);
            DWORD n = 0;
            if (!::ReadFile(h, destino.dados.get() + destino.tamanho, pedir, &n, nullptr)) {
                ok = false;
                break;
            }
            // A successful read of 0 bytes is the end of the file.
            if (n == 0) break;
            destino.tamanho += n;
        }
        ::CloseHandle(h);
        // On a read error the partial bytes are dropped, matching the empty result of the other
        // failures.
        if (!ok) destino.tamanho = 0;
        return ok;
    }

    Arquivo AbreParaLer(const std::string& caminho) override {
        HANDLE h = ::CreateFileW(Largo(caminho).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h == INVALID_HANDLE_VALUE) return kSemArquivo;
        if (::GetFileType(h) != FILE_TYPE_DISK) {
            ::CloseHandle(h);
            return kSemArquivo;
        }
        return reinterpret_cast<Arquivo>(h);
    }

    bool VoltaAoInicio(Arquivo arquivo) override {
        LARGE_INTEGER zero{};
        return ::SetFilePointerEx(reinterpret_cast<HANDLE>(arquivo), zero, nullptr, FILE_BEGIN) != 0;
    }

    std::int64_t Le(Arquivo arquivo, char* destino, std::size_t n) override {
        const DWORD pedir = n > 0x40000000u ? 0x40000000u : static_cast<DWORD>(n);
        DWORD lidos = 0;
        // The return may be fewer than n bytes: 0 at the end of the file, -1 on error.
        if (!::ReadFile(reinterpret_cast<HANDLE>(arquivo), destino, pedir, &lidos, nullptr)) return -1;
        return lidos;
    }

    std::optional<Identidade> IdentidadeDe(const std::string& caminho) override {
        // Access 0 opens the file only to query metadata. Full sharing lets this succeed even
        // while other handles hold the file, and backup semantics lets folders be identified too.
        HANDLE h = ::CreateFileW(Largo(caminho).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE) return std::nullopt;
        const auto r = IdentidadeDoHandle(h);
        ::CloseHandle(h);
        return r;
    }

    Arquivo CriaTemporarioAoLado(const std::string& caminho, std::string& temporario) override {
        // A name no one else uses: the process and a counter every thread shares.
        static volatile LONG contador = 0;
        // The names look like "dados.txt.4120.7.123456.tmp". A collision, ERROR_FILE_EXISTS,
        // retries with the next counter value, up to 100 tries. Any other error stops at once.
        // Share mode 0 keeps anyone else from opening the file while it is held.
        for (int tentativa = 0; tentativa < 100; ++tentativa) {
            temporario = caminho + "." + std::to_string(::GetCurrentProcessId()) + "." +
                         std::to_string(::InterlockedIncrement(&contador)) + "." + std::to_string(::GetTickCount64()) +
                         ".tmp";
            HANDLE h = ::CreateFileW(Largo(temporario).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h != INVALID_HANDLE_VALUE) return reinterpret_cast<Arquivo>(h);
            if (::GetLastError() != ERROR_FILE_EXISTS) break;
        }
        // temporario is cleared on failure, so the caller never sees a name that was not created.
        temporario.clear();
        return kSemArquivo;
    }

    bool Renomeia(const std::string& origem, const std::string& destino) override {
        // REPLACE_EXISTING overwrites the destination. WRITE_THROUGH makes the call return only
        // once the move has been flushed.
        return ::MoveFileExW(Largo(origem).c_str(), Largo(destino).c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }

    Travamento TravaPasta(Arquivo pasta, Arquivo& trava) override {
        // A hidden file opened without sharing and deleted on close: the
        // system closes it when the process ends, however it ends.
        trava = kSemArquivo;
        const std::string caminho = DaPasta(pasta).caminho + ".VIZorudude.trava";
        HANDLE h = ::CreateFileW(Largo(caminho).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            trava = reinterpret_cast<Arquivo>(h);
            return Travamento::Tomada;
        }
        // A sharing violation means another holder has the lock file open. Any other error means
        // the lock cannot be taken at all.
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? Travamento::Ocupada : Travamento::Impossivel;
    }

    void LiberaPasta(Arquivo trava) override {
        // Closing the last handle removes the file, through FILE_FLAG_DELETE_ON_CLOSE.
        if (trava != kSemArquivo) ::CloseHandle(reinterpret_cast<HANDLE>(trava));
    }

    void MostraMensagem(std::string_view texto) override {
        // UTF-8 in, UTF-16 to the box: shown right whatever the system's code page.
        ::MessageBoxW(nullptr, Largo(texto).c_str(), L"Tavrolib", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    }

    Separadores SeparadoresRegionais() override {
        Separadores s;
        char b[8] = {};
        // The count includes the terminator, so 2 means a one-character separator. Any other
        // length leaves the field at the value Separadores starts with. These come from the user's
        // settings, never from the environment.
        if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, b, sizeof b) == 2) s.decimal = b[0];
        if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, b, sizeof b) == 2) s.grupo = b[0];
        return s;
    }
};

}  // namespace

// Trava keeps its SRWLOCK in the bytes of dados_, and this bounds the lock's size at compile time.
static_assert(sizeof(SRWLOCK) <= 64);
Trava::Trava() { ::InitializeSRWLock(reinterpret_cast<SRWLOCK*>(dados_)); }
Trava::~Trava() = default;  // an SRWLOCK needs no cleaning up
// SRW locks are not recursive, so taking a Trava twice on one thread blocks forever.
void Trava::Tranca() { ::AcquireSRWLockExclusive(reinterpret_cast<SRWLOCK*>(dados_)); }
void Trava::Destranca() { ::ReleaseSRWLockExclusive(reinterpret_cast<SRWLOCK*>(dados_)); }

// Never destroyed: threads may still call the library while the process
// exits and its static objects are being destroyed.
Plataforma& DoSistema() {
    // Initialised once, even when threads race to the first call. The object is never deleted.
    static Plataforma& instancia = *new PlataformaWindows;
    return instancia;
}

SemCancelamento::SemCancelamento() = default;
SemCancelamento::~SemCancelamento() = default;

void AtendeCancelamento() {}

bool GuardaNaThread(void* dado, void (*devolve)(void*)) {
    // A fiber-local slot, whose callback runs when the thread ends.
    static const DWORD indice = ::FlsAlloc(reinterpret_cast<PFLS_CALLBACK_FUNCTION>(devolve));
    // false when no slot could be allocated or the value could not be stored.
    return indice != FLS_OUT_OF_INDEXES && ::FlsSetValue(indice, dado) != 0;
}

void AoBifurcar(void (*)(), void (*)(), void (*)()) {}

void FicaCarregada() {
    // Pinned: FreeLibrary no longer unloads the DLL.
    HMODULE modulo = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                         reinterpret_cast<LPCWSTR>(&FicaCarregada), &modulo);
}

void AoSair(void (*)()) {}

char SeparadorCaminho() { return '\\'; }

std::string CaminhoErroSemExecucao() { return "c:\\Erro_VIZorudude.txt"; }

// Bytes in the system's ANSI code page pass through UTF-16 and come out as UTF-8.
std::string CaminhoDoCodigoAnsi(std::string_view caminho) { return Estreito(Largo(caminho, CP_ACP)); }

// UTF-8 goes to the ANSI code page. Characters that the code page lacks become its default
// character.
std::string CaminhoNaMensagem(std::string_view caminho) { return Estreito(Largo(caminho), CP_ACP); }

// The memory comes from the COM task allocator, so it must go back through LiberaTexto or
// CoTaskMemFree. A failed allocation gives null.
char* AlocaTexto(std::size_t bytes) { return static_cast<char*>(::CoTaskMemAlloc(bytes)); }

void LiberaTexto(char* texto) { ::CoTaskMemFree(texto); }

}  // namespace tavro::plataforma
