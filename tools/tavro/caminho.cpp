/*
 * Converts between the UTF-8 strings tavro works in and the system's own form of paths, arguments
 * and environment variables. On Windows each crossing goes through UTF-16 with the Win32
 * conversion calls; on POSIX the bytes pass through unchanged.
 */
#include "caminho.h"

#include <fcntl.h>

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tavro::cli {

#if defined(_WIN32)
namespace {

std::wstring Largo(std::string_view utf8) {
    // The first call, with no buffer, returns the length in UTF-16 units; the string is sized to
    // it and the second call fills it. An empty input gives an empty string.
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring r(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), r.data(), n);
    return r;
}

// The same two passes in the other direction: measure the UTF-8 bytes, then write them.
std::string DeLargo(std::wstring_view largo) {
    const int n =
        ::WideCharToMultiByte(CP_UTF8, 0, largo.data(), static_cast<int>(largo.size()), nullptr, 0, nullptr, nullptr);
    std::string r(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, largo.data(), static_cast<int>(largo.size()), r.data(), n, nullptr, nullptr);
    return r;
}

}  // namespace

std::filesystem::path Caminho(std::string_view utf8) { return std::filesystem::path(Largo(utf8)); }
std::string Utf8(const std::filesystem::path& caminho) { return DeLargo(caminho.native()); }

std::vector<std::string> Argumentos(int argc, wchar_t** argv) {
    std::vector<std::string> r;
    for (int i = 0; i < argc; ++i) r.push_back(DeLargo(argv[i]));
    return r;
}

std::string VariavelDeAmbiente(const char* nome) {
    const wchar_t* v = ::_wgetenv(Largo(nome).c_str());
    return v != nullptr ? DeLargo(v) : std::string();
}

// _O_BINARY makes reads return the file's bytes as they are, with no CR LF translation.
int AbreParaLer(const std::string& caminho) { return ::_wopen(Largo(caminho).c_str(), _O_RDONLY | _O_BINARY); }

#else

std::filesystem::path Caminho(std::string_view utf8) { return std::filesystem::path(utf8); }
std::string Utf8(const std::filesystem::path& caminho) { return caminho.string(); }

std::vector<std::string> Argumentos(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string VariavelDeAmbiente(const char* nome) {
    const char* v = std::getenv(nome);
    return v != nullptr ? v : std::string();
}

// O_CLOEXEC keeps the descriptor from passing to any process this one starts.
int AbreParaLer(const std::string& caminho) { return ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC); }

#endif

}  // namespace tavro::cli
