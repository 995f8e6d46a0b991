// The record types the tool sends, with their export and field count.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavro::cli {

// A file's layout; Ambos when it is not known yet (record 10 belongs to both).
enum class Leiaute : std::uint8_t { Ambos, CAT10207, CAT9807 };
// From the header's numbers (TAVRO_CAT10207, TAVRO_CAT9807; 0: none).
Leiaute LeiauteDoNumero(int numero);

struct TipoRegistro {
    std::string_view tipo;
    Leiaute leiaute;  // Ambos: both layouts (record 10)
    int campos;
    std::int32_t (*envia)(const std::vector<const char*>& campos);
};

// The export for a type, layout and field count, or nullptr.
const TipoRegistro* Procura(std::string_view tipo, Leiaute leiaute, int campos);
// Whether the type exists at all in the layout (any field count).
bool TipoExiste(std::string_view tipo, Leiaute leiaute);
// The field counts a line of the type may have in the layout: "8", "0 ou 4".
std::string CamposEsperados(std::string_view tipo, Leiaute leiaute);
// The layout a record line implies by itself, if any.
Leiaute LeiauteImplicito(std::string_view tipo, int campos);

std::string_view Nome(Leiaute l);

}  // namespace tavro::cli
