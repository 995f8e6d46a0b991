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

#include "core/estado.h"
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

private:
    Leiaute porTipo_ = Leiaute::Ambos, por20_ = Leiaute::Ambos, por90_ = Leiaute::Ambos;
};

}  // namespace tavro
