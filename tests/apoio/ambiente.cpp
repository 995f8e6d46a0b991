/*
 * Test support for the library's own tests. Ambiente resets the default library state and forces
 * Brazilian separators around each test, and reads the run's output and error files, splitting
 * them into CR LF lines and into the messages of error or observation sections. GaranteLocale and
 * LocaleDoAmbiente let a test run under a real system locale. The destructor restores the "C"
 * locale and the same forced separators that SetUp sets.
 */
#include "ambiente.h"

#include <locale.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>

#include <fstream>
#include <sstream>

#include "core/costuras.h"
#include "core/estado.h"
#include "exports/padrao.h"
#include "platform/plataforma.h"
#include "tavrolib/tavrolib.h"

namespace tavro::teste {

EstadoBiblioteca& EstadoPadrao() { return Padrao(); }
void SubstituiPlataforma(plataforma::Plataforma* so) { tavro::SubstituiPlataforma(so); }
void ForcaSeparadoresParaTeste(const plataforma::Separadores* s) { ForcaSeparadores(OProcesso(), s); }

void EscreveArquivo(const std::filesystem::path& p, std::string_view bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> Linhas(const std::string& bytes) {
    std::vector<std::string> r;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t f = bytes.find("\r\n", i);
        if (f == std::string::npos) {
            // The unterminated tail is kept with "<sem CR LF>" appended, so a missing final line
            // end shows in comparisons. Empty input gives an empty vector.
            r.push_back(bytes.substr(i) + "<sem CR LF>");
            break;
        }
        r.push_back(bytes.substr(i, f - i));
        i = f + 2;
    }
    return r;
}

bool GaranteLocale(const std::string& nome) {
    // Only loads and frees the locale, so the process's current locale is untouched.
    const auto existe = [&] {
        locale_t l = ::newlocale(LC_ALL_MASK, nome.c_str(), static_cast<locale_t>(0));
        if (l == static_cast<locale_t>(0)) return false;
        ::freelocale(l);
        return true;
    };
    if (existe()) return true;
    // Example: "en_US.UTF-8" splits at its first dot into -i en_US -f UTF-8, built at
    // tavro_locales/en_US.UTF-8. The build is skipped when that path already exists.
    const std::size_t ponto = nome.find('.');
    if (ponto == std::string::npos) return false;
    const auto pasta = std::filesystem::temp_directory_path() / "tavro_locales";
    std::filesystem::create_directories(pasta);
    if (!std::filesystem::exists(pasta / nome)) {
        const std::string comando = "localedef -i " + nome.substr(0, ponto) + " -f " + nome.substr(ponto + 1) + " " +
                                    (pasta / nome).string() + " >/dev/null 2>&1";
        if (std::system(comando.c_str()) != 0) return false;
    }
    ::setenv("LOCPATH", pasta.c_str(), 1);
    // Checked again, so a locale that was built but still cannot be loaded gives false.
    return existe();
}

LocaleDoAmbiente::LocaleDoAmbiente(const char* nome) {
    ::setenv("LANG", nome, 1);
    ::setenv("LC_ALL", nome, 1);
    // The empty name makes the process adopt the locale from LC_ALL and LANG, set just above.
    std::setlocale(LC_ALL, "");
    ForcaSeparadoresParaTeste(nullptr);
}

LocaleDoAmbiente::~LocaleDoAmbiente() {
    ::unsetenv("LANG");
    ::unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "C");
    plataforma::Separadores brasil{',', '.'};
    ForcaSeparadoresParaTeste(&brasil);
}

void Ambiente::SetUp() {
    // The state is reset and separators forced before the folder is made and the message handler
    // installed.
    ReiniciaPadrao();
    plataforma::Separadores brasil{',', '.'};
    ForcaSeparadoresParaTeste(&brasil);
    ComPasta::SetUp();
}

void Ambiente::TearDown() {
    ComPasta::TearDown();
    // Runs after ComPasta::TearDown has ended the run, so the next test starts from a clean state.
    ReiniciaPadrao();
}

// Gives 0 while the error file is absent, so ErroDesde(0) later returns the whole file.
std::size_t Ambiente::TamanhoErro() const { return Existe("erro_VIZorudude.txt") ? ArquivoErro().size() : 0; }

namespace {
std::vector<std::string> Secao(const std::string& bloco, const std::string& titulo) {
    std::vector<std::string> r;
    std::size_t p = bloco.find("\r\n" + titulo + "\r\n");
    if (p == std::string::npos) return r;
    // Skips the title and its two CR LFs. Each following line that starts with a tab and two
    // spaces is a message, and the first line without that prefix ends the section.
    p += titulo.size() + 4;
    while (bloco.compare(p, 3, "\t  ") == 0) {
        const std::size_t f = bloco.find("\r\n", p);
        r.push_back(bloco.substr(p + 3, f - p - 3));
        p = f + 2;
    }
    return r;
}
}  // namespace

std::vector<std::string> Ambiente::Erros(const std::string& bloco) { return Secao(bloco, "\tErro(s) do Registro:"); }

std::vector<std::string> Ambiente::Observacoes(const std::string& bloco) {
    return Secao(bloco, "\tObserva\xE7\xE3o do Registro:");
}

std::string Ambiente::UltimaLinha() const {
    std::string s = ArquivoSaida();
    // The byte-order mark is dropped so it cannot stick to the first line.
    if (s.compare(0, 3, "\xEF\xBB\xBF") == 0) s.erase(0, 3);
    const auto linhas = Linhas(s);
    return linhas.empty() ? std::string() : linhas.back();
}

}  // namespace tavro::teste

// glibc keeps the LOCPATH list it parsed for setlocale in memory it never
// frees; LeakSanitizer, in the sanitizer build, is told so.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}
