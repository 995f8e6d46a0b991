// The checker over the file system: the file to check, the code lists and
// the report.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "conferencia.h"
#include "platform/plataforma.h"

namespace tavro {

// Checks `arquivo` against the lists of `listas` (empty: none, read once),
// handing each finding to `achou` as it is made. Returns the number of
// findings, or -1 with the message for the user in `falha`.
std::int64_t ConfereArquivo(plataforma::Plataforma& so, const std::string& arquivo, std::string_view listas,
                            const std::function<void(const Achado&)>& achou, std::string& falha);

// The same over bytes in memory.
std::int64_t ConfereBytes(plataforma::Plataforma& so, std::string_view bytes, std::string_view listas,
                          const std::function<void(const Achado&)>& achou, std::string& falha);

// The same, writing the report to `relatorio` (empty: none), which may not
// be the checked file; the count is at most INT32_MAX.
std::int32_t ConfereArquivo(plataforma::Plataforma& so, const std::string& arquivo, std::string_view listas,
                            const std::string& relatorio, std::string& falha);

}  // namespace tavro
