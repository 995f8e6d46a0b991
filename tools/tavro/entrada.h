// Reading a record file: encoding, lines and fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavro::cli {

enum class Codificacao { Auto, Utf8, Cp1252 };

struct Linha {
    int numero;         // from 1
    std::string texto;  // Windows-1252, without its line end
    std::string erro;   // set when the line could not be decoded
};

// A system error in the user's words ("não existe", "sem permissão", ...).
std::string ErroDoSistema(int codigo);

// Reads the whole file ("-": standard input). False with `erro` set (in
// Portuguese) when it cannot be read: missing, a folder, no permission...
bool LeEntrada(const std::string& caminho, std::string& bytes, std::string& erro);

// How the lines of a file were decoded, when left to detection.
struct Codificacoes {
    std::vector<int> utf8, cp1252;  // line numbers of each kind (non-ASCII lines only)
};

// Splits into lines (LF or CR LF), skipping a byte-order mark at the start and
// empty lines, and converts each to Windows-1252. Detected line by line: a
// line that is valid UTF-8 and not ASCII is UTF-8, any other Windows-1252.
std::vector<Linha> DivideLinhas(std::string_view bytes, Codificacao codificacao, Codificacoes* vistas = nullptr);

// "20|a||b" -> type "20", fields {"a", "", "b"}.
void DivideCampos(std::string_view linha, std::string& tipo, std::vector<std::string>& campos);

}  // namespace tavro::cli
