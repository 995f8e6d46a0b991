// Paths in tavro are UTF-8 on every system, as the library's runs and
// checker take them: on Windows the command line is read as UTF-16 and
// converted, so that a folder of any name works; on POSIX they are the
// bytes the file system names them by.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::cli {

// A path of the file system from its UTF-8 name, and back.
std::filesystem::path Caminho(std::string_view utf8);
std::string Utf8(const std::filesystem::path& caminho);

// The program's arguments, UTF-8.
#if defined(_WIN32)
std::vector<std::string> Argumentos(int argc, wchar_t** argv);
#else
std::vector<std::string> Argumentos(int argc, char** argv);
#endif

// An environment variable, UTF-8 ("" when unset).
std::string VariavelDeAmbiente(const char* nome);

// The file at `caminho` opened to read (a descriptor, -1 with errno set).
int AbreParaLer(const std::string& caminho);

}  // namespace tavro::cli
