// The checker of finished files: the records' own field tables and checks,
// run over the lines of a file that is already written (by this library or
// any other program), with no run and nothing of the library's state.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formas.h"
#include "linhas.h"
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
    std::string mensagem;     // Windows-1252, no control characters
    std::int32_t codigo = 0;  // the code of the record's check that finds it, as a run would give it; 0: none
};

// What a checked file is, told with its findings: its lines, who and when
// it is about (its first record 10's CNPJ and dates, as written), its
// layout, and whether it is a file of a layout at all (a record 10, or a
// line that tells a layout); its findings by kind.
struct ResumoDoArquivo {
    std::uint64_t linhas = 0;
    std::string cnpj, inicio, fim;     // empty: no record 10
    Leiaute leiaute = Leiaute::Ambos;  // Ambos: no line tells it
    bool reconhecido = false;
    std::array<std::uint64_t, 5> porNatureza{};  // by Natureza
    std::uint64_t Achados() const {
        std::uint64_t n = 0;
        for (std::uint64_t k : porNatureza) n += k;
        return n;
    }
};

// Checks the file a line at a time, with memory that does not grow with
// it, and hands each finding to `achou` as soon as it is made: lines in
// order, the findings of one line in field order (line-wide ones first),
// then what only the whole file tells. The lists may be null: their codes
// are then not looked up. False when the source could not be read. The
// file's summary goes to `resumo` when there is one.
bool ConfereFonte(FonteDeBytes& fonte, const FonteLista* cfop, const FonteLista* ncm,
                  const std::function<void(const Achado&)>& achou, ResumoDoArquivo* resumo = nullptr);

// The same over bytes in memory, the findings in a list.
std::vector<Achado> ConfereConteudo(std::string_view bytes, const FonteLista* cfop, const FonteLista* ncm);

// Kinds of byte findings reported on at most this many lines each; the
// rest are counted in one summary finding.
inline constexpr std::size_t kMaximoPorFalhaDeBytes = 100;

// One line of the report (Windows-1252, without its line end), tab between
// the parts: line, type, field, label, kind, message.
std::string LinhaDoRelatorio(const Achado& a);

}  // namespace tavro
