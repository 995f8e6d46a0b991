/*
 * Reads a record file's bytes and splits them into lines and fields. LeEntrada loads a whole file
 * or standard input. DivideLinhas then drops a UTF-8 mark, splits the lines, decides each line's
 * encoding and converts it to Windows-1252, marking a line it cannot take with an error instead of
 * dropping it. DivideCampos breaks one line at its bars.
 */
#include "entrada.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "biblioteca.h"
#include "caminho.h"

namespace tavro::cli {

// Common errno values become short Portuguese phrases; any other shows its number.
std::string ErroDoSistema(int codigo) {
    switch (codigo) {
        case ENOENT:
            return "não existe";
        case EACCES:
        case EPERM:
            return "sem permissão";
        case EISDIR:
            return "é uma pasta, não um arquivo";
        case ENOTDIR:
            return "um nome do caminho não é uma pasta";
        case ENOSPC:
            return "disco cheio";
        case EROFS:
            return "o disco é somente leitura";
        case ENAMETOOLONG:
            return "nome longo demais";
        default:
            return "erro do sistema " + std::to_string(codigo);
    }
}

bool LeEntrada(const std::string& caminho, std::string& bytes, std::string& erro) {
    // Standard input is read to its end and never reported as failing here.
    if (caminho == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    const int fd = AbreParaLer(caminho);
    if (fd < 0) {
        erro = "não foi possível abrir " + caminho + ": " + ErroDoSistema(errno);
        return false;
    }
    struct stat st;
    // Opening a folder can succeed, so fstat catches it. If fstat itself fails, the read loop
    // reports the error.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        erro = "não foi possível ler " + caminho + ": " + ErroDoSistema(EISDIR);
        return false;
    }
    bytes.clear();
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            erro = "erro ao ler " + caminho + ": " + ErroDoSistema(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

std::vector<Linha> DivideLinhas(std::string_view bytes, Codificacao codificacao, Codificacoes* vistas) {
    // The mark is dropped only at the start of the input, not at the start of each line.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::vector<Linha> linhas;
    int numero = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // LF, CR LF and a lone CR each end a line.
        std::size_t fim = bytes.find_first_of("\r\n", i);
        if (fim == std::string_view::npos) fim = bytes.size();
        const std::string_view t = bytes.substr(i, fim - i);
        // Empty lines are counted before being skipped, so numbers match the file's own line
        // numbers.
        ++numero;
        i = fim + (bytes.substr(fim).starts_with("\r\n") ? 2 : 1);
        if (t.empty()) continue;
        Linha l{numero, {}, {}};
        // A C string would end at the NUL: the rest of the value would be
        // dropped without a word.
        if (const auto nul = t.find('\0'); nul != std::string_view::npos) {
            l.erro = "byte NUL na coluna " + std::to_string(nul + 1);
            linhas.push_back(std::move(l));
            continue;
        }
        bool utf8 = codificacao == Codificacao::Utf8;
        if (codificacao == Codificacao::Auto) {
            bool ascii = true;
            // A line that is all ASCII reads the same either way: it is copied as it is and
            // recorded in neither list of `vistas`.
            for (char c : t) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            utf8 = !ascii && EhUtf8Valido(t);
            if (!ascii && vistas != nullptr) (utf8 ? vistas->utf8 : vistas->cp1252).push_back(numero);
        }
        if (utf8) {
            std::size_t pos = 0;
            // `pos` is the byte offset in the line as read, so the column shown is pos + 1.
            if (!ConverteDeUtf8(t, l.texto, &pos))
                l.erro = "caractere fora do Windows-1252 (ou UTF-8 inválido) na coluna " + std::to_string(pos + 1);
        } else {
            l.texto.assign(t);
        }
        linhas.push_back(std::move(l));
    }
    return linhas;
}

void DivideCampos(std::string_view linha, std::string& tipo, std::vector<std::string>& campos) {
    campos.clear();
    // With no bar the whole line is the type and there are no fields. "20|" gives one empty field,
    // and a trailing bar gives an empty last field.
    const std::size_t barra = linha.find('|');
    tipo.assign(linha.substr(0, barra));
    if (barra == std::string_view::npos) return;
    std::size_t i = barra + 1;
    for (;;) {
        const std::size_t f = linha.find('|', i);
        campos.emplace_back(linha.substr(i, f == std::string_view::npos ? std::string_view::npos : f - i));
        if (f == std::string_view::npos) break;
        i = f + 1;
    }
}

}  // namespace tavro::cli
