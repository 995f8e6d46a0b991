// The catalogue of records: every record export of the one export list
// (library/exportacoes.txt), with its type, layout, argument count, record
// (field table and checks) and whether a file must hold one of its type.
// The run's start, the checker and tavro read the records through it; a
// record export without its record, or a type of the run without its
// record, fails the build.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "core/vocabulario.h"
#include "core/pipeline.h"

namespace tavro {

struct EntradaDoCatalogo {
    std::string_view exportacao;  // "Registro20_CAT9807"
    std::string_view tipo;        // "20"
    Leiaute leiaute;              // Ambos: record 10, the same in both layouts
    int argumentos;               // the export's; 0 for a trailer, whose fields are computed
    const DefRegistro* def;
};

// Every record export, in the order of the export list.
std::span<const EntradaDoCatalogo> Catalogo();

// The record of a type in a layout (record 10 in either); nullptr when the
// layout has no such type.
const DefRegistro* DefDe(std::string_view tipo, Leiaute leiaute);

// The types a file must hold (10, 20 and 90: a header, an invoice and a
// trailer), as TabRegistros is ordered.
std::array<bool, kNumTipos> TiposObrigatorios();

// A field of a record as the layouts describe it, for hosts and tools that
// build records: its label (Windows-1252, no padding), what it holds
// ("texto", "numero", "identificador", "data", "data e hora"), its maximum
// length, its decimals (amounts: 2 to 4; 0 otherwise) and whether it must
// be filled.
struct CampoDescrito {
    std::string_view rotulo;
    std::string_view especie;
    int maximo = 0;
    int decimais = 0;
    bool obrigatorio = false;
};
// The fields the export of `e` takes, in order (none for a trailer, whose
// fields are computed).
std::vector<CampoDescrito> CamposDe(const EntradaDoCatalogo& e);

// The messages a record's checks give, by their code (the leading "-N" of
// the error file's line), with the field each concerns (0: the record as a
// whole), whether it is the message of a blank field, and what it says (its
// text without the code and without what the record adds after it, the
// value or the rule's detail after " :: "): a host can point at the field
// a rejection is about and word it without reading the error file's text.
struct MensagemDescrita {
    std::int32_t codigo = 0;
    int campo = 0;
    bool naoPreenchido = false;
    std::string_view descricao;
};
std::vector<MensagemDescrita> MensagensDe(const EntradaDoCatalogo& e);

// The layout one line implies by itself, given its type and its number of
// fields after the type: the layout of its type when only one layout has
// that type; else the layout of the only record of the type with that many
// fields; Ambos when neither tells (record 10, a "90" with no field).
Leiaute LeiauteDaLinha(std::string_view tipo, std::size_t campos);

// The layout of a whole file, from its lines in order: the first line of a
// type only one layout has; else the first record 20 whose field count
// tells; else the first record 90 whose field count tells; else CAT 102/07.
class LeiauteDoArquivo {
public:
    void Linha(std::string_view tipo, std::size_t campos);
    Leiaute Resultado() const;
    // Whether some line told the layout (else Resultado() is the default).
    bool Decidido() const;

private:
    Leiaute porTipo_ = Leiaute::Ambos, por20_ = Leiaute::Ambos, por90_ = Leiaute::Ambos;
};

}  // namespace tavro
