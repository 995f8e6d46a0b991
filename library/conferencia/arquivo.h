// The checker over the file system: the file to check, the code lists and
// the report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/plataforma.h"

namespace tavro {

// Checks `arquivo` against the lists of `listas` (empty: none) and writes
// the report to `relatorio` (empty: none). Returns the number of findings,
// or -1 with the message for the user in `falha`.
std::int32_t ConfereArquivo(plataforma::Plataforma& so, const std::string& arquivo, std::string_view listas,
                            const std::string& relatorio, std::string& falha);

}  // namespace tavro
