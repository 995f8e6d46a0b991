// The checker of finished files: the records' own field tables and checks,
// run over the lines of a file that is already written (by this library or
// any other program), with no run and nothing of the library's state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "validation/validadores.h"

namespace tavro {

// What a finding is about, for the summaries.
enum class Natureza : std::uint8_t {
    Arquivo,   // the bytes: mark, UTF-8, line ends, empty lines, size
    Leiaute,   // the layout, the order of the records, the number of fields
    Campo,     // a field's form: length, characters, digits and decimals
    Registro,  // a record's checks, with the error file's messages
    Trailer,   // the counts and the sum of record 90
};
std::string_view NomeDaNatureza(Natureza n);

struct Achado {
    std::size_t linha = 0;  // from 1; the byte-order mark belongs to line 1
    std::string tipo;       // the record type, empty when the line has none
    int campo = 0;          // from 1; 0 when no field is concerned
    std::string rotulo;     // the field's label, without padding
    Natureza natureza = Natureza::Arquivo;
    std::string mensagem;  // Windows-1252, no control characters
};

// The findings of a file's bytes, in line order, those of one line in field
// order (line-wide ones first). The lists may be null: their codes are then
// not looked up.
std::vector<Achado> ConfereConteudo(std::string_view bytes, const FonteLista* cfop, const FonteLista* ncm);

// One line of the report (Windows-1252, without its line end), tab between
// the parts: line, type, field, label, kind, message.
std::string LinhaDoRelatorio(const Achado& a);

}  // namespace tavro
